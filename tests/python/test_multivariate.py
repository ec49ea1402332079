# SPDX-License-Identifier: GPL-3.0-or-later

"""Correspondence analysis and hierarchical clustering of veldane-cli and veldane.Corpus: the
two front ends give the same tables; the table of each analysis is rebuilt here from the
documents' own keyword counts (Corpus.per_file) and analysed again with numpy's SVD and
scipy's linkage; the Newick tree is read back; the bad inputs fail as they should."""

import json
import random
import subprocess

import pytest

import veldane
from conftest import import_or_skip

np = import_or_skip("numpy")
hierarchy = import_or_skip("scipy.cluster.hierarchy")
distance = import_or_skip("scipy.spatial.distance")

RELATIVE = 1e-9


# Words of three topics; each document mostly draws on one, so the tables have structure.
TOPICS = [
    ["図書館", "美術館", "博物館", "公園", "駅前", "学校", "病院", "映画"],
    ["コーヒー", "カフェ", "ケーキ", "ミルク", "パン", "紅茶", "音楽", "映画"],
    ["電車", "自転車", "東京", "大阪", "京都", "名古屋", "札幌", "天気"],
]


@pytest.fixture(scope="module")
def documents(tmp_path_factory):
    """Thirty seeded documents of words separated by 、, lines ended by 。."""
    folder = tmp_path_factory.mktemp("documents")
    chooser = random.Random(7)
    every = sorted({word for topic in TOPICS for word in topic})
    paths = []
    for d in range(30):
        topic = TOPICS[d % 3]
        lines = []
        for _ in range(chooser.randint(3, 8)):
            words = [chooser.choice(topic if chooser.random() < 0.7 else every)
                     for _ in range(chooser.randint(2, 6))]
            lines.append("、".join(words) + "。")
        path = folder / f"{d:02}.txt"
        path.write_text("\n".join(lines) + "\n", encoding="utf-8")
        paths.append(str(path))
    return paths


@pytest.fixture(scope="module")
def corpus(documents):
    return veldane.analyze_files(documents, per_file=True)


def counts_by_document(corpus, documents):
    """{text: count per document} from each document's own keyword counts."""
    frame = corpus.per_file()
    place = {path: i for i, path in enumerate(documents)}
    table = {}
    for path, text, frequency in zip(frame["path"], frame["text"], frame["frequency"]):
        table.setdefault(text, [0] * len(documents))[place[str(path)]] += int(frequency)
    return table


def run(cli, *args):
    return subprocess.run([cli, *args], capture_output=True)


def test_ca_against_numpy_and_the_cli(cli, corpus, documents):
    result = corpus.ca(rows=15, dimensions=3)
    assert len(result.inertia) >= 3
    counts = counts_by_document(corpus, documents)
    texts = list(result.rows["text"])
    names = list(result.columns["name"])
    assert names == [p for p in documents if any(counts[t][documents.index(p)] for t in texts)]
    n = np.array([[counts[t][documents.index(p)] for p in names] for t in texts], dtype=float)
    # The rows are those of highest chi-square against the column totals of every token.
    every = np.array([counts[t] for t in counts], dtype=float)
    totals = every.sum(axis=0)
    expected = np.outer(every.sum(axis=1), totals) / every.sum()
    with np.errstate(invalid="ignore", divide="ignore"):
        chi2 = np.nansum(np.where(expected > 0, (every - expected) ** 2 / expected, 0), axis=1)
    by_text = dict(zip(counts, chi2))
    chosen = {by_text[t] for t in texts}
    left = [by_text[t] for t in counts if t not in set(texts)]
    assert min(chosen) >= max(left) - 1e-9
    p = n / n.sum()
    r, c = p.sum(axis=1), p.sum(axis=0)
    s = (p - np.outer(r, c)) / np.sqrt(np.outer(r, c))
    u, d, vt = np.linalg.svd(s, full_matrices=False)
    rank = len(result.inertia)
    np.testing.assert_allclose(result.inertia["singular_value"], d[:rank], rtol=RELATIVE)
    np.testing.assert_allclose(result.rows["mass"], r, rtol=RELATIVE)
    np.testing.assert_allclose(result.columns["inertia"], (s ** 2).sum(axis=0), rtol=RELATIVE,
                               atol=1e-15)
    for k in range(3):
        want_rows = u[:, k] / np.sqrt(r)
        want_columns = vt[k] / np.sqrt(c)
        got_columns = result.columns[f"dim{k + 1}"].to_numpy()
        sign = np.sign(got_columns[np.argmax(np.abs(got_columns))] *
                       want_columns[np.argmax(np.abs(got_columns))])
        np.testing.assert_allclose(result.rows[f"dim{k + 1}"], sign * want_rows, rtol=RELATIVE,
                                   atol=1e-12)
        np.testing.assert_allclose(got_columns, sign * want_columns, rtol=RELATIVE, atol=1e-12)
    # veldane-cli ca writes the same numbers.
    out = run(cli, "ca", "--rows", "15", "--dimensions", "3", "--format", "json", *documents)
    assert out.returncode == 0
    written = json.loads(out.stdout)
    assert [row["text"] for row in written["rows"]] == texts
    assert [row["dim2"] for row in written["rows"]] == list(result.rows["dim2"])
    assert [row["singular_value"] for row in written["inertia"]] == list(
        result.inertia["singular_value"])
    tsv = run(cli, "ca", "--rows", "15", *documents).stdout.decode().splitlines()
    types = [line.split("\t")[0] for line in tsv]
    assert types == ["inertia"] * rank + ["row"] * len(texts) + ["column"] * len(names)


@pytest.mark.parametrize("method", ["ward", "average", "complete"])
def test_cluster_against_scipy_and_the_cli(cli, corpus, documents, method):
    result = corpus.cluster(words=20, distance="euclid", method=method, clusters=4)
    counts = counts_by_document(corpus, documents)
    texts = list(result.leaves["text"])
    x = np.array([counts[t] for t in texts], dtype=float)
    z = (x - x.mean(axis=1, keepdims=True)) / x.std(axis=1, ddof=1, keepdims=True)
    reference = hierarchy.linkage(distance.pdist(z), method=method)
    linkage = result.linkage()
    np.testing.assert_allclose(np.sort(linkage[:, 2]), np.sort(reference[:, 2]), rtol=RELATIVE)
    hierarchy.is_valid_linkage(linkage, throw=True)
    # The ids of the cut as scipy's fcluster gives them, up to their numbers.
    theirs = hierarchy.fcluster(reference, 4, criterion="maxclust")
    ours = list(result.leaves["cluster"])
    assert len({(a, b) for a, b in zip(ours, theirs)}) == len(set(ours)) == 4
    # veldane-cli cluster writes the leaves in dendrogram order.
    out = run(cli, "cluster", "--words", "20", "--distance", "euclid", "--method", method,
              "--clusters", "4", *documents)
    assert out.returncode == 0
    lines = [line.split("\t") for line in out.stdout.decode().splitlines()]
    by_order = result.leaves.sort_values("order")
    assert [line[0] for line in lines] == list(by_order["text"])
    assert [int(line[3]) for line in lines] == list(by_order["cluster"])
    assert [int(line[4]) for line in lines] == list(range(1, 21))


def parse_newick(text):
    """A Newick tree as nested (children or label, branch length) pairs."""
    at = 0

    def node():
        nonlocal at
        if text[at] == "(":
            at += 1
            children = [node()]
            while text[at] == ",":
                at += 1
                children.append(node())
            assert text[at] == ")"
            at += 1
            value = children
        else:
            assert text[at] == "'"
            at += 1
            label = []
            while True:
                if text[at] == "'" and text[at + 1 : at + 2] == "'":
                    label.append("'")
                    at += 2
                elif text[at] == "'":
                    at += 1
                    break
                else:
                    label.append(text[at])
                    at += 1
            value = "".join(label)
        length = 0.0
        if text[at] == ":":
            end = at + 1
            while text[end] not in ",);":
                end += 1
            length = float(text[at + 1 : end])
            at = end
        return value, length

    tree = node()
    assert text[at:] == ";\n"
    return tree


def test_newick_reads_back_as_the_merges(cli, corpus, documents):
    out = run(cli, "cluster", "--words", "12", "--format", "newick", *documents)
    assert out.returncode == 0
    tree = parse_newick(out.stdout.decode())
    result = corpus.cluster(words=12)
    texts = list(result.leaves["text"])
    merges = result.merges
    # Every clade of the tree is a merge's set of leaves, at the merge's height (the tree is
    # ultrametric: each leaf is as far below its clade as the clade's height).
    clades = {}

    def walk(node):
        value, _ = node
        if isinstance(value, str):
            return {value}, 0.0
        leaves, height = set(), None
        for child in value:
            child_leaves, child_height = walk(child)
            leaves |= child_leaves
            here = child_height + child[1]
            assert height is None or here == pytest.approx(height, rel=1e-12, abs=1e-12)
            height = here
        clades[frozenset(leaves)] = height
        return leaves, height

    walk(tree)
    members = []
    for first, second, height in zip(merges["first"], merges["second"], merges["height"]):
        leaves = set()
        for m in (first, second):
            leaves |= {texts[-m - 1]} if m < 0 else members[m - 1]
        members.append(leaves)
        assert clades[frozenset(leaves)] == pytest.approx(height, rel=1e-12, abs=1e-12)
    assert len(clades) == len(members)


@pytest.mark.parametrize(
    "args, status, message",
    [
        (["cluster", "--method", "single"], 2, "--method: use ward, average or complete"),
        (["cluster", "--distance", "manhattan"], 2, "use jaccard, dice, simpson, cosine or euclid"),
        (["cluster", "--words", "1"], 2, "--words: use an integer from 2"),
        (["ca", "--scaling", "row"], 2, "use standard, principal, symmetric or biplot"),
        (["ca", "--rows", "1"], 1, "needs at least two rows"),
    ],
    ids=["method", "distance", "words", "scaling", "one-row"],
)
def test_bad_inputs(cli, documents, args, status, message):
    out = run(cli, *args, *documents)
    assert out.returncode == status
    assert message in out.stderr.decode()


def test_one_document_has_too_few_columns(cli, documents):
    out = run(cli, "ca", documents[0])
    assert out.returncode == 1
    assert "needs at least two columns" in out.stderr.decode()


def test_python_names_its_bad_choices(corpus):
    with pytest.raises(ValueError, match="method must be 'ward', 'average' or 'complete'"):
        corpus.cluster(method="single")
    with pytest.raises(ValueError, match="words must be at least 2"):
        corpus.cluster(words=1)
    with pytest.raises(ValueError, match="needs at least two rows"):
        corpus.ca(rows=1)


def test_ca_by_a_variable_against_numpy(cli, corpus, documents, tmp_path):
    # The documents in three folders by topic: --group-by folder sums their columns.
    places = []
    for d, path in enumerate(documents):
        folder = tmp_path / f"topic{d % 3}"
        folder.mkdir(exist_ok=True)
        target = folder / f"{d:02}.txt"
        target.write_bytes(open(path, "rb").read())
        places.append(d % 3)
    out = run(cli, "ca", "--group-by", "folder", "--rows", "12", "--format", "json", "-r",
              str(tmp_path))
    assert out.returncode == 0, out.stderr
    written = json.loads(out.stdout)
    assert [column["name"] for column in written["columns"]] == ["topic0", "topic1", "topic2"]
    counts = counts_by_document(corpus, documents)
    texts = [row["text"] for row in written["rows"]]
    n = np.array([[sum(counts[t][d] for d in range(len(documents)) if places[d] == g)
                   for g in range(3)] for t in texts], dtype=float)
    p = n / n.sum()
    r, c = p.sum(axis=1), p.sum(axis=0)
    s = (p - np.outer(r, c)) / np.sqrt(np.outer(r, c))
    u, d, vt = np.linalg.svd(s, full_matrices=False)
    got = [row["singular_value"] for row in written["inertia"]]
    np.testing.assert_allclose(got, d[:2], rtol=RELATIVE)
    for k in range(2):
        want = vt[k] / np.sqrt(c)
        mine = np.array([column[f"dim{k + 1}"] for column in written["columns"]])
        widest = np.argmax(np.abs(mine))
        assert mine[widest] > 0
        np.testing.assert_allclose(mine, np.sign(mine[widest] / want[widest]) * want,
                                   rtol=RELATIVE)
    assert [column["size"] for column in written["columns"]] == [
        int(sum(counts[t][d] for t in counts for d in range(len(documents)) if places[d] == g))
        for g in range(3)]
    missing = run(cli, "ca", "--group-by", "topic", "-r", str(tmp_path))
    assert missing.returncode == 2
    assert "no variable topic" in missing.stderr.decode()
