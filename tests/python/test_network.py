# SPDX-License-Identifier: GPL-3.0-or-later
"""The co-occurrence network's measures, of veldane-cli network and veldane.Corpus.network,
against networkx: communities (their modularity and, where the structure is clear, their
members), the minimum spanning forest, centralities, the coefficients worked out by hand, and
layouts that are the same on every run and lie in [0, 1]."""

import json
import math
import random
import subprocess

import pytest

import veldane
from conftest import import_or_skip

GROUPS = [
    ["apple", "apricot", "avocado", "almond", "anise", "acorn"],
    ["basil", "bean", "beet", "berry", "bran"],
    ["cumin", "chive", "corn", "cress"],
]


def run(cli, *args):
    done = subprocess.run([cli, *map(str, args)], capture_output=True)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


@pytest.fixture(scope="module")
def grouped(tmp_path_factory):
    """Lines of two or three words of one group, and a few lines that join two groups: three
    communities that every method finds. The words are parted by 、 so that each is a
    keyword."""
    rng = random.Random(7)
    lines = []
    for _ in range(400):
        group = rng.choice(GROUPS)
        lines.append("、".join(rng.sample(group, rng.choice((2, 3)))))
    for _ in range(6):
        first, second = rng.sample(GROUPS, 2)
        lines.append(rng.choice(first) + "、" + rng.choice(second))
    path = tmp_path_factory.mktemp("network") / "grouped.txt"
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")
    return path


def as_networkx(graph):
    """A plain networkx graph of the same nodes and weights, with lengths 1 - weight."""
    networkx = import_or_skip("networkx")
    plain = networkx.Graph()
    plain.add_nodes_from(graph.nodes)
    for s, t, d in graph.edges(data=True):
        plain.add_edge(s, t, weight=d["weight"], length=1 - d["weight"])
    return plain


def partition(graph):
    groups = {}
    for node, data in graph.nodes(data=True):
        if data["community"] is not None:
            groups.setdefault(data["community"], set()).add(node)
    return groups


EXPECTED_GROUPS = {frozenset(group) for group in GROUPS}


@pytest.mark.parametrize(
    "method", ["fast-greedy", "walktrap", "louvain", "leiden", "edge-betweenness"]
)
def test_communities_agree_with_networkx(grouped, method):
    networkx = import_or_skip("networkx")
    graph = veldane.analyze_files([grouped]).network(nodes=15, edges=60, communities=method)
    plain = as_networkx(graph)
    groups = partition(graph)
    # Numbered from 1 by size, the largest first; a tie goes to the group of the lowest node.
    order = list(graph.nodes)
    numbers = sorted(groups)
    assert numbers == list(range(1, len(groups) + 1))
    keys = [(-len(groups[n]), min(order.index(w) for w in groups[n])) for n in numbers]
    assert keys == sorted(keys)
    # The modularity is networkx's of the same partition (weighted, resolution 1).
    ours = networkx.community.modularity(plain, groups.values(), weight="weight")
    assert graph.graph["modularity"] == pytest.approx(ours, abs=1e-12)
    # The three groups are the one clear answer: greedy modularity (the same CNM algorithm)
    # and Louvain of networkx find them too.
    assert {frozenset(g) for g in groups.values()} == EXPECTED_GROUPS
    greedy = networkx.community.greedy_modularity_communities(plain, weight="weight")
    assert {frozenset(g) for g in greedy} == EXPECTED_GROUPS
    louvain = networkx.community.louvain_communities(plain, weight="weight", seed=1)
    assert {frozenset(g) for g in louvain} == EXPECTED_GROUPS
    if method == "fast-greedy":
        theirs = networkx.community.modularity(plain, greedy, weight="weight")
        assert graph.graph["modularity"] == pytest.approx(theirs, abs=1e-12)


def test_fast_greedy_matches_networkx_on_a_sparse_graph(grouped):
    # Fewer edges than pairs: the greedy merges of CNM reach the same modularity as networkx's.
    networkx = import_or_skip("networkx")
    graph = veldane.analyze_files([grouped]).network(nodes=15, edges=25)
    plain = as_networkx(graph)
    groups = partition(graph)
    greedy = networkx.community.greedy_modularity_communities(plain, weight="weight")
    # Nodes without an edge are in no community here and in their own set in networkx.
    theirs = {frozenset(g) for g in greedy if len(g) > 1 or plain.degree(next(iter(g))) > 0}
    assert {frozenset(g) for g in groups.values()} == theirs
    assert graph.graph["modularity"] == pytest.approx(
        networkx.community.modularity(plain, greedy, weight="weight"), abs=1e-12
    )


def test_spanning_forest_agrees_with_networkx(grouped):
    networkx = import_or_skip("networkx")
    for edges, drop in ((60, False), (12, False), (12, True)):
        graph = veldane.analyze_files([grouped]).network(
            nodes=15, edges=edges, drop_isolated=drop
        )
        plain = as_networkx(graph)
        forest = networkx.minimum_spanning_tree(plain, weight="length")
        ours = [(s, t) for s, t, d in graph.edges(data=True) if d["mst"]]
        total = sum(plain.edges[e]["length"] for e in ours)
        assert total == pytest.approx(forest.size(weight="length"), abs=1e-12)
        assert len(ours) == forest.number_of_edges()
        lengths = [d["length"] for _, _, d in plain.edges(data=True)]
        if len(set(lengths)) == len(lengths):
            assert {frozenset(e) for e in ours} == {frozenset(e) for e in forest.edges}
        only = veldane.analyze_files([grouped]).network(
            nodes=15, edges=edges, drop_isolated=drop, mst_only=True
        )
        assert {frozenset(e) for e in only.edges} == {frozenset(e) for e in ours}
        if drop:
            assert all(graph.degree(n) > 0 for n in graph.nodes)


def test_spanning_tree_with_distinct_weights(tmp_path):
    # Units: a b (x3), a c (x1), b c (x2), c d (x1), a (x1), d (x2): the weights of the four
    # pairs differ, so the tree is unique.
    networkx = import_or_skip("networkx")
    text = "alpha、beta\n" * 3 + "alpha、gamma\nbeta、gamma\nbeta、gamma\ngamma、delta\nalpha\n"
    text += "delta\ndelta\n"
    path = tmp_path / "tree.txt"
    path.write_text(text, encoding="utf-8")
    graph = veldane.analyze_files([path]).network()
    plain = as_networkx(graph)
    lengths = [d["length"] for _, _, d in plain.edges(data=True)]
    assert len(set(lengths)) == len(lengths) == 4
    forest = networkx.minimum_spanning_tree(plain, weight="length")
    ours = {frozenset((s, t)) for s, t, d in graph.edges(data=True) if d["mst"]}
    assert ours == {frozenset(e) for e in forest.edges}


def test_centralities_agree_with_networkx(grouped):
    networkx = import_or_skip("networkx")
    import_or_skip("scipy")
    graph = veldane.analyze_files([grouped]).network(nodes=15, edges=40)
    plain = as_networkx(graph)
    betweenness = networkx.betweenness_centrality(plain, normalized=False)
    biggest = max(networkx.connected_components(plain), key=len)
    eigen = networkx.eigenvector_centrality_numpy(plain.subgraph(biggest), weight="weight")
    top = max(eigen.values())
    for node, data in graph.nodes(data=True):
        assert data["degree"] == plain.degree(node)
        assert data["betweenness"] == pytest.approx(betweenness[node], abs=1e-9)
        if networkx.is_connected(plain):
            assert data["eigenvector"] == pytest.approx(eigen[node] / top, abs=2e-6)
    assert max(d["eigenvector"] for _, d in graph.nodes(data=True)) == pytest.approx(1)


def test_coefficients_by_hand(cli, tmp_path):
    # Lines: alpha beta (x2), alpha (x2), beta gamma, gamma (x3): |alpha| = 4, |beta| = 3,
    # |gamma| = 4, alpha with beta in 2, beta with gamma in 1, alpha with gamma in none.
    path = tmp_path / "tiny.txt"
    path.write_text(
        "alpha、beta\nalpha、beta\nalpha\nalpha\nbeta、gamma\ngamma\ngamma\ngamma\n",
        encoding="utf-8",
    )
    expected = {
        "jaccard": (2 / 5, 1 / 6),  # 2 / (4 + 3 - 2), 1 / (3 + 4 - 1)
        "dice": (4 / 7, 2 / 7),  # 2 * 2 / (4 + 3), 2 * 1 / (3 + 4)
        "simpson": (2 / 3, 1 / 3),  # 2 / min(4, 3), 1 / min(3, 4)
        "cosine": (2 / math.sqrt(12), 1 / math.sqrt(12)),  # 2 / sqrt(4 * 3), 1 / sqrt(3 * 4)
    }
    for name, (strong, weak) in expected.items():
        status, out, _ = run(cli, "network", "--format", "csv", "--coefficient", name, path)
        assert status == 0
        rows = [line.split(",") for line in out.split("\r\n")[1:-1]]
        assert [set(r[:2]) for r in rows] == [{"alpha", "beta"}, {"beta", "gamma"}], name
        assert float(rows[0][2]) == pytest.approx(strong, rel=1e-15), name
        assert float(rows[1][2]) == pytest.approx(weak, rel=1e-15), name
        graph = veldane.analyze_files([path]).network(coefficient=name, min_weight=weak)
        assert graph.number_of_edges() == 2
        graph = veldane.analyze_files([path]).network(coefficient=name, min_weight=strong)
        assert graph.number_of_edges() == 1
        status, out, _ = run(
            cli, "network", "--format", "csv", "--coefficient", name, "--min-weight", weak * 1.01, path
        )
        assert out.count("\r\n") == 2


@pytest.mark.parametrize("layout", ["fr", "kk"])
def test_layouts_are_the_same_on_every_run_and_in_the_unit_square(cli, grouped, layout):
    options = ["network", "--nodes", 15, "--edges", 30, "--layout", layout, grouped]
    outputs = [run(cli, *options, "--format", "json")[1] for _ in range(2)]
    assert outputs[0] == outputs[1]
    nodes = json.loads(outputs[0])["nodes"]
    for axis in ("x", "y"):
        values = [node[axis] for node in nodes]
        assert all(0 <= v <= 1 for v in values)
        assert min(values) == 0 and max(values) == 1
    graph = veldane.analyze_files([grouped]).network(nodes=15, edges=30, layout=layout)
    assert {n["id"]: (n["x"], n["y"]) for n in nodes} == {
        n: (d["x"], d["y"]) for n, d in graph.nodes(data=True)
    }
    for name in ("graphml", "gexf", "dot"):
        assert run(cli, *options, "--format", name)[1] == run(cli, *options, "--format", name)[1]


def test_every_format_carries_the_measures(cli, grouped, tmp_path):
    networkx = import_or_skip("networkx")
    options = ["network", "--nodes", 15, "--edges", 30, "--mst", grouped]
    expected = json.loads(run(cli, *options, "--format", "json")[1])
    nodes = {n["id"]: n for n in expected["nodes"]}
    mst = {frozenset((l["source"], l["target"])): l["mst"] for l in expected["links"]}
    for name, reader in (("graphml", networkx.read_graphml), ("gexf", networkx.read_gexf)):
        path = tmp_path / f"graph.{name}"
        path.write_text(run(cli, *options, "--format", name)[1], encoding="utf-8")
        graph = reader(path)
        for node, data in graph.nodes(data=True):
            for key in ("community", "degree"):
                assert int(data[key]) == nodes[node][key], (name, key)
            for key in ("x", "y", "betweenness", "eigenvector"):
                assert float(data[key]) == pytest.approx(nodes[node][key]), (name, key)
            if name == "gexf":
                position = data["viz"]["position"]
                assert position["x"] == pytest.approx(nodes[node]["x"] * 1000)
        for s, t, data in graph.edges(data=True):
            wanted = (True, "true") if mst[frozenset((s, t))] else (False, "false")
            assert data["mst"] in wanted, name
    assert "modularity" in expected["graph"]
    nodes_csv = tmp_path / "nodes.csv"
    status, _, _ = run(cli, *options, "--format", "csv", "--nodes-output", nodes_csv)
    assert status == 0
    header, *rows = nodes_csv.read_bytes().decode("utf-8").split("\r\n")[:-1]
    assert header == "Id,Label,Kind,Frequency,Community,X,Y,Degree,Betweenness,Eigenvector"
    assert [row.split(",")[0] for row in rows] == list(nodes)
    edges_csv = run(cli, *options, "--format", "csv")[1]
    assert edges_csv.startswith("Source,Target,Weight,Cooccurrence,Mst\r\n")


def test_no_edge_and_bad_names(cli, tmp_path):
    path = tmp_path / "one.txt"
    path.write_text("alpha\nbeta\n", encoding="utf-8")
    status, out, err = run(cli, "network", "--format", "json", path)
    assert status == 0
    assert err == "veldane-cli: the network has no edge: no communities\n"
    graph = json.loads(out)
    assert "modularity" not in graph["graph"]
    assert [n["community"] for n in graph["nodes"]] == [None, None]
    assert run(cli, "network", "--format", "json", "--drop-isolated", path)[1].count('"id"') == 0
    for flag, value in (("--coefficient", "overlap"), ("--communities", "infomap"),
                        ("--layout", "circle"), ("--min-weight", "-1")):
        status, _, err = run(cli, "network", flag, value, path)
        assert status == 2, flag
    assert run(cli, "network", "--edges", 5, "--min-weight", 0.1, path)[0] == 2
    corpus = veldane.analyze_files([path])
    for keyword in ({"coefficient": "overlap"}, {"communities": "infomap"}, {"layout": "x"},
                    {"edges": 5, "min_weight": 0.1}):
        with pytest.raises(ValueError):
            corpus.network(**keyword)
    graph = corpus.network()
    assert [d["community"] for _, d in graph.nodes(data=True)] == [None, None]
