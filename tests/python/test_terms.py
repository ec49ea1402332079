# SPDX-License-Identifier: GPL-3.0-or-later

"""Term scores, collocates and the co-occurrence network of veldane-cli and of veldane.Corpus
against a slow reference worked out here from the definitions: units from the character classes,
windows from each document's occurrences, lines from the line feeds of the text. The graphs are
read back with networkx."""

import bisect
import csv
import io
import json
import math
import subprocess
import xml.etree.ElementTree as ElementTree

import pytest

import veldane
from conftest import SAMPLES, SOURCE_DIR, cli_tsv_rows, import_or_skip

CORPUS = sorted(str(path) for path in (SOURCE_DIR / "samples" / "corpus").rglob("*.txt"))
# A longer text of CR LF lines from the shared test corpus, when it is there.
SHARED = SOURCE_DIR.parent / "shared" / "corpus" / "ja-small-crlf.txt"
INPUTS = [pytest.param([str(path)], id=path.name) for path in SAMPLES] + [
    pytest.param(CORPUS, id="corpus"),
    pytest.param(
        [str(SHARED)],
        id="shared-crlf",
        marks=pytest.mark.skipif(not SHARED.exists(), reason=f"{SHARED} is absent"),
    ),
]

# The character classes that matter for units: each code unit's class as documented in
# engine/char_class.h (breaks, punctuation, spaces, digits and letters of both widths, hiragana,
# katakana, kanji, other).
BREAKS = set(
    "\r\n()\uff08\uff09[]\uff3b\uff3d{}\uff5d<>\u3008\u3009\uff1c\uff1e\u00ab\u00bb\u226a\u226b"
    "\u3014\u3015\u3011\u300c\u300d\u300e\u300f\"\u3017\u3019\u2046"
)
PUNCTUATION = set(",\u3001\uff0c.\u3002\uff0e")
SPACES = set(" \t\u3000|")


def char_class(unit):
    c = chr(unit)
    if c in BREAKS:
        return "break"
    if c in PUNCTUATION:
        return "punctuation"
    if c in SPACES:
        return "space"
    if "0" <= c <= "9":
        return "digit"
    if "A" <= c <= "Z" or "^" <= c <= "z" or c in "-'":
        return "letter"
    if 0xFF10 <= unit <= 0xFF19:
        return "fullwidth digit"
    if 0xFF21 <= unit <= 0xFF3A or 0xFF41 <= unit <= 0xFF5A:
        return "fullwidth letter"
    if 0x3040 <= unit <= 0x309F:
        return "hiragana"
    if 0x30A0 <= unit <= 0x30FF:
        return "katakana"
    if unit == 0x3005 or 0x4E00 <= unit <= 0x9FFF:
        return "kanji"
    return "other"


def utf16_units(text):
    data = text.encode("utf-16-le", "surrogatepass")
    return [int.from_bytes(data[i : i + 2], "little") for i in range(0, len(data), 2)]


def reference_units(text):
    """The units of a keyword as (text, joins the previous unit) pairs."""
    units = utf16_units(text)
    out = []
    joins = False
    i = 0
    while i < len(units):
        cls = char_class(units[i])
        j = i + 1
        while j < len(units) and char_class(units[j]) == cls:
            j += 1
        if cls == "hiragana":
            joins = False
        else:
            piece = b"".join(u.to_bytes(2, "little") for u in units[i:j])
            out.append((piece.decode("utf-16-le", "surrogatepass"), joins))
            joins = True
        i = j
    return out


def reference_terms(rows, lr_count):
    """{text: (units, lr, flr)} of analyze's rows (text, kind name, length, frequency)."""
    left = {}
    right = {}
    pairs = set()
    for text, _, _, frequency in rows:
        units = reference_units(text)
        for (x, _), (y, joins) in zip(units, units[1:]):
            if not joins:
                continue
            if lr_count == "token":
                right[x] = right.get(x, 0) + frequency
                left[y] = left.get(y, 0) + frequency
            elif (x, y) not in pairs:
                pairs.add((x, y))
                right[x] = right.get(x, 0) + 1
                left[y] = left.get(y, 0) + 1
    scores = {}
    for text, _, _, frequency in rows:
        units = [u for u, _ in reference_units(text)]
        product = 1
        for u in units:
            product *= (left.get(u, 0) + 1) * (right.get(u, 0) + 1)
        lr = product ** (1 / (2 * len(units))) if units else 1.0
        scores[text] = (" ".join(units), lr, frequency * lr)
    return scores


def run(cli, *args):
    return subprocess.run([cli, *args], check=True, capture_output=True).stdout.decode("utf-8")


def table(cli, *args):
    """A command's TSV with --header as a list of dicts."""
    lines = run(cli, *args, "--header").split("\n")[:-1]
    names = lines[0].split("\t")
    return [dict(zip(names, line.split("\t"))) for line in lines[1:]]


def assert_close(actual, expected, what):
    assert math.isclose(actual, expected, rel_tol=1e-9, abs_tol=1e-12), (what, actual, expected)


@pytest.mark.parametrize("paths", INPUTS)
@pytest.mark.parametrize("lr_count", ["token", "type"])
def test_terms_agree_with_the_definitions(cli, paths, lr_count):
    rows = cli_tsv_rows(cli, *paths)
    expected = reference_terms(rows, lr_count)
    got = table(cli, "terms", "--lr-count", lr_count, *paths)
    assert sorted(r["text"] for r in got) == sorted(expected)
    for r in got:
        units, lr, flr = expected[r["text"]]
        assert r["units"] == units
        assert_close(float(r["lr"]), lr, r["text"])
        assert_close(float(r["flr"]), flr, r["text"])
    # By flr descending, ties in analyze's order.
    order = {row[0]: i for i, row in enumerate(rows)}
    for a, b in zip(got, got[1:]):
        assert float(a["flr"]) >= float(b["flr"])
        if float(a["flr"]) == float(b["flr"]):
            assert order[a["text"]] < order[b["text"]]
    import_or_skip("pandas")
    frame = veldane.analyze_files(paths).terms(lr_count=lr_count)
    assert list(frame["text"]) == [r["text"] for r in got]
    assert list(frame["lr"]) == [float(r["lr"]) for r in got]
    assert list(frame["flr"]) == [float(r["flr"]) for r in got]
    assert list(frame["units"]) == [r["units"] for r in got]


def documents(texts):
    """Each document's text and its analysis."""
    return [(text, veldane.analyze(text)) for text in texts]


def read(paths):
    return [veldane.read_text(p) for p in paths]


def streams(texts):
    """Each document's tokens (keyword texts) in position order."""
    out = []
    for _, analysis in documents(texts):
        tokens = sorted((p, k.text) for k in analysis for p in k.positions)
        out.append([text for _, text in tokens])
    return out


def reference_collocates(texts, rows, node, left, right):
    frequency = {text: f for text, _, _, f in rows}
    size = sum(frequency.values())
    counts = {}
    for stream in streams(texts):
        for i, token in enumerate(stream):
            if token != node:
                continue
            for j in range(max(0, i - left), i):
                counts.setdefault(stream[j], [0, 0])[0] += 1
            for j in range(i + 1, min(len(stream), i + 1 + right)):
                counts.setdefault(stream[j], [0, 0])[1] += 1
    out = {}
    fn = frequency[node]
    for text, (l, r) in counts.items():
        o = l + r
        fc = frequency[text]
        e = fn * fc / size
        out[text] = {
            "cooccurrence": o,
            "left": l,
            "right": r,
            "mi": math.log2(o / e),
            "mi3": math.log2(o**3 / e),
            "t": (o - e) / math.sqrt(o),
            "log_dice": 14 + math.log2(2 * o / (fn + fc)),
        }
    return out


@pytest.mark.parametrize("paths", INPUTS)
@pytest.mark.parametrize("left, right", [(5, 5), (0, 3), (2, 0), (1, 1)])
def test_collocates_agree_with_the_definitions(cli, paths, left, right):
    rows = cli_tsv_rows(cli, *paths)
    order = {row[0]: i for i, row in enumerate(rows)}
    node = max(rows, key=lambda row: row[3])[0]
    expected = reference_collocates(read(paths), rows, node, left, right)
    got = table(cli, "collocates", "--left", str(left), "--right", str(right), node, *paths)
    assert sorted(r["text"] for r in got) == sorted(expected)
    for r in got:
        e = expected[r["text"]]
        for count in ("cooccurrence", "left", "right"):
            assert int(r[count]) == e[count]
        for measure in ("mi", "mi3", "t", "log_dice"):
            assert_close(float(r[measure]), e[measure], (r["text"], measure))
    for a, b in zip(got, got[1:]):
        assert float(a["log_dice"]) >= float(b["log_dice"])
        if float(a["log_dice"]) == float(b["log_dice"]):
            assert order[a["text"]] < order[b["text"]]
    # A threshold keeps the rows with O at or above it, and every other option its own rows.
    least = table(cli, "collocates", "--min-cooccurrence", "2", "--left", str(left),
                  "--right", str(right), node, *paths)
    assert [r["text"] for r in least] == [r["text"] for r in got if int(r["cooccurrence"]) >= 2]
    import_or_skip("pandas")
    frame = veldane.analyze_files(paths).collocates(node, left=left, right=right)
    assert list(frame["text"]) == [r["text"] for r in got]
    assert list(frame["log_dice"]) == [float(r["log_dice"]) for r in got]
    assert list(frame["cooccurrence"]) == [int(r["cooccurrence"]) for r in got]


def test_collocates_of_texts():
    import_or_skip("pandas")
    texts = ["東京タワーは高い。東京タワーの近くに店がある。", "店の近くに東京タワー。", "東京タワー"]
    corpus = veldane.analyze_texts(texts)
    rows = [(k.text, k.kind_name, k.length, k.frequency) for k in corpus]
    expected = reference_collocates(texts, rows, "東京タワー", 1, 2)
    frame = corpus.collocates("東京タワー", left=1, right=2)
    assert sorted(frame["text"]) == sorted(expected)
    for _, row in frame.iterrows():
        e = expected[row["text"]]
        assert (row["cooccurrence"], row["left"], row["right"]) == (
            e["cooccurrence"],
            e["left"],
            e["right"],
        )
        for measure in ("mi", "mi3", "t", "log_dice"):
            assert_close(row[measure], e[measure], (row["text"], measure))
    with pytest.raises(ValueError, match="no keyword 京都 in the input"):
        corpus.collocates("京都")
    merged = veldane.merge_corpora([corpus])
    assert len(merged.terms()) == len(corpus)
    with pytest.raises(ValueError, match="holds no documents"):
        merged.collocates("東京タワー")


def reference_network(paths, rows, nodes, edges, unit):
    top = [row[0] for row in sorted(rows, key=lambda row: -row[3])[:nodes]]
    number = {text: n for n, text in enumerate(top)}
    held = []
    for text, analysis in documents(read(paths)):
        units = utf16_units(text)
        starts = [0] + [i + 1 for i, u in enumerate(units) if u == 0x0A]
        lines = {}
        for keyword in analysis:
            if keyword.text not in number:
                continue
            for position in keyword.positions:
                line = bisect.bisect_right(starts, position) - 1 if unit == "line" else 0
                lines.setdefault(line, set()).add(number[keyword.text])
        held.extend(lines.values())
    units_of = [sum(1 for h in held if n in h) for n in range(len(top))]
    pairs = []
    for a in range(len(top)):
        for b in range(a + 1, len(top)):
            both = sum(1 for h in held if a in h and b in h)
            if both:
                either = units_of[a] + units_of[b] - both
                pairs.append((a, b, both, either))
    pairs.sort(key=lambda p: (-p[2] / p[3], -p[2], p[0], p[1]))
    return top, [(top[a], top[b], both / either, both) for a, b, both, either in pairs[:edges]]


def edge_set(graph):
    return {
        frozenset((s, t)): (d["weight"], d["cooccurrence"]) for s, t, d in graph.edges(data=True)
    }


@pytest.mark.parametrize("paths", INPUTS)
@pytest.mark.parametrize("nodes, edges, unit", [(100, 60, "line"), (12, 7, "document"), (1, 5, "line")])
def test_network_agrees_with_the_definitions_in_every_format(cli, tmp_path, paths, nodes, edges, unit):
    networkx = import_or_skip("networkx")
    rows = cli_tsv_rows(cli, *paths)
    top, expected = reference_network(paths, rows, nodes, edges, unit)
    options = ["--nodes", str(nodes), "--edges", str(edges), "--unit", unit, *paths]
    expected_edges = {frozenset((s, t)): (w, both) for s, t, w, both in expected}

    def check(graph):
        assert set(graph.nodes) == set(top)
        got = edge_set(graph)
        assert got.keys() == expected_edges.keys()
        for key, (weight, both) in expected_edges.items():
            assert_close(float(got[key][0]), weight, key)
            assert int(got[key][1]) == both
        frequency = {row[0]: row[3] for row in rows}
        for text, data in graph.nodes(data=True):
            assert data["label"] == text
            assert int(data["frequency"]) == frequency[text]

    for name, reader in (("graphml", networkx.read_graphml), ("gexf", networkx.read_gexf)):
        path = tmp_path / f"graph.{name}"
        path.write_text(run(cli, "network", "--format", name, *options), encoding="utf-8")
        check(reader(path))
    check(networkx.node_link_graph(json.loads(run(cli, "network", "--format", "json", *options))))
    edge_rows = list(csv.reader(io.StringIO(run(cli, "network", "--format", "csv", *options))))
    assert edge_rows[0] == ["Source", "Target", "Weight", "Cooccurrence"]
    assert [(s, t, float(w), int(c)) for s, t, w, c in edge_rows[1:]] == expected
    dot = run(cli, "network", "--format", "dot", *options)
    assert dot.startswith('graph "veldane" {\n') and dot.endswith("}\n")
    assert dot.count(" -- ") == len(expected)
    python_graph = veldane.analyze_files(paths).network(nodes=nodes, edges=edges, unit=unit)
    check(python_graph)
    assert list(python_graph.nodes) == top


def test_graphml_escapes_and_one_node(cli, tmp_path):
    networkx = import_or_skip("networkx")
    text = tmp_path / "amp.txt"
    text.write_text("AT&T<x>\n", encoding="utf-8")
    graphml = run(cli, "network", "--format", "graphml", str(text))
    ElementTree.fromstring(graphml)  # well-formed XML
    path = tmp_path / "one.graphml"
    path.write_text(graphml, encoding="utf-8")
    graph = networkx.read_graphml(path)
    assert set(graph.nodes) == {row[0] for row in cli_tsv_rows(cli, str(text))}
    single = tmp_path / "single.graphml"
    single.write_text(run(cli, "network", "--nodes", "1", str(text)), encoding="utf-8")
    one = networkx.read_graphml(single)
    assert one.number_of_nodes() == 1 and one.number_of_edges() == 0


def test_texts_on_many_workers_give_the_tables_of_their_files(tmp_path):
    # 300 texts, cut from the samples, are shared out among the workers as the same texts
    # written as files are: collocates, n-grams and the network must be those of the files.
    import_or_skip("pandas")
    import_or_skip("networkx")
    lines = [line for sample in SAMPLES for line in read([sample])[0].splitlines() if line]
    texts = [lines[i % len(lines)] + lines[(i * 7) % len(lines)] for i in range(300)]
    paths = []
    for i, text in enumerate(texts):
        path = tmp_path / f"{i:03}.txt"
        path.write_text(text, encoding="utf-8")
        paths.append(str(path))
    from_texts = veldane.analyze_texts(texts)
    from_files = veldane.analyze_files(paths)
    assert from_texts.to_pandas().equals(from_files.to_pandas())
    node = from_files.to_pandas()["text"][0]
    assert from_texts.collocates(node).equals(from_files.collocates(node))
    assert from_texts.ngrams().equals(from_files.ngrams())
    texts_graph, files_graph = from_texts.network(), from_files.network()
    assert list(texts_graph.nodes(data=True)) == list(files_graph.nodes(data=True))
    assert list(texts_graph.edges(data=True)) == list(files_graph.edges(data=True))
