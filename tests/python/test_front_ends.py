# SPDX-License-Identifier: GPL-3.0-or-later

"""Every statistic through veldane-cli and through the Python module, under each reading
option, gives the same rows: both build one runner's request, so they cannot drift apart."""

import math
import subprocess

import pytest

import veldane
from conftest import import_or_skip

# Full-width and half-width forms, case, a node with neighbours on several lines, and a
# character that CP932 and UTF-8 both hold.
TEXTS = [
    "ＡＢＣとABCの設定ファイル。ｶﾀｶﾅのDebianとDEBIAN。\n設定ファイルを指定する。ＡＢＣの設定。\n",
    "設定を変える。ABCの設定ファイルとｶﾀｶﾅ。\nDebianの設定。東京タワーは高い。\n",
    "東京タワーの近くにＡＢＣという店がある。設定ファイル。\n設定を指定する。\n",
]
STOP_WORDS = "設定ファイル\nDebian\n"

READINGS = {
    "none": dict(cli=[], py={}),
    "nfkc": dict(cli=["--normalize", "nfkc"], py={"normalize": "nfkc"}),
    "nfkc_cf": dict(cli=["--normalize", "nfkc_cf"], py={"normalize": "nfkc_cf"}),
    "replace": dict(cli=["--invalid", "replace"], py={"errors": "replace"}),
    "stop_words": dict(cli=["--stop-words", "{stop}"], py={"stop_words": "{stop}"}),
}


@pytest.fixture(scope="module")
def corpus(tmp_path_factory):
    """The texts as files: CP932, UTF-8 and UTF-8 with an invalid byte at the end (read only
    with invalid bytes replaced); a reference corpus; a stop-word file."""
    folder = tmp_path_factory.mktemp("front-ends")
    (folder / "a.txt").write_bytes(TEXTS[0].encode("cp932"))
    (folder / "b.txt").write_bytes(TEXTS[1].encode("utf-8"))
    (folder / "c.txt").write_bytes(TEXTS[2].encode("utf-8") + b"\xff\n")
    (folder / "ref.txt").write_bytes(("設定を読む。ＡＢＣではない。Debian系。\n" * 3).encode("utf-8"))
    (folder / "stop.txt").write_bytes(STOP_WORDS.encode("utf-8"))
    return folder


def files_of(corpus, reading):
    names = ["a.txt", "b.txt"] + (["c.txt"] if reading == "replace" else [])
    return [str(corpus / name) for name in names]


def options_of(corpus, reading):
    cli = [arg.replace("{stop}", str(corpus / "stop.txt")) for arg in READINGS[reading]["cli"]]
    py = {k: v.replace("{stop}", str(corpus / "stop.txt")) for k, v in READINGS[reading]["py"].items()}
    return cli, py


def cli_table(cli, *args):
    """A command's TSV with --header as a list of dicts, numbers as int or float, an empty
    cell as NaN."""
    out = subprocess.run([cli, *args, "--header"], check=True, capture_output=True).stdout
    lines = out.decode("utf-8").split("\n")[:-1]
    names = lines[0].split("\t")
    rows = []
    for line in lines[1:]:
        row = {}
        for name, cell in zip(names, line.split("\t"), strict=True):
            row[name] = cell
        rows.append(row)
    return rows


def same_value(cell, value):
    if isinstance(value, str):
        return cell == value
    if cell == "":
        return isinstance(value, float) and math.isnan(value)
    if isinstance(value, float):
        return float(cell) == value or (math.isnan(value) and cell.lower() == "nan")
    return int(cell) == int(value)


def assert_same_rows(cli_rows, frame, kind_column="kind_name"):
    """The CLI's rows and the frame's, in order, column by column; the CLI's "kind" is the
    kind's name."""
    assert len(cli_rows) == len(frame)
    records = frame.to_dict("records")
    for cli_row, record in zip(cli_rows, records, strict=True):
        for name, cell in cli_row.items():
            if name == "kind":
                kind = record[kind_column]
                if kind_column == "kind":
                    kind = veldane.kind_name(int(kind))
                assert cell == kind, (cli_row, record)
                continue
            assert name in record, (name, list(record))
            assert same_value(cell, record[name]), (name, cli_row, record)


@pytest.mark.parametrize("reading", list(READINGS))
class TestEveryStatisticAgrees:
    def test_analyze(self, cli, corpus, reading):
        import_or_skip("pandas")
        cli_args, py = options_of(corpus, reading)
        paths = files_of(corpus, reading)
        rows = cli_table(cli, "analyze", "--documents", *cli_args, *paths)
        frame = veldane.analyze_files(paths, **py).to_pandas()
        assert_same_rows(rows, frame)

    def test_dispersion(self, cli, corpus, reading):
        import_or_skip("pandas")
        cli_args, py = options_of(corpus, reading)
        paths = files_of(corpus, reading)
        for parts in (None, 3):
            extra = ["--parts", "3"] if parts else []
            rows = cli_table(cli, "analyze", "--dispersion", "--documents", *extra, *cli_args, *paths)
            frame = veldane.analyze_files(paths, **py).dispersion(parts)
            assert_same_rows(rows, frame)

    def test_keyness(self, cli, corpus, reading):
        import_or_skip("pandas")
        cli_args, py = options_of(corpus, reading)
        paths = files_of(corpus, reading)
        reference = str(corpus / "ref.txt")
        rows = cli_table(cli, "keyness", "--all", *cli_args, *paths, "--reference", reference)
        frame = veldane.keyness(
            veldane.analyze_files(paths, **py), veldane.analyze_files([reference], **py), all=True
        )
        assert_same_rows(rows, frame, kind_column="kind")

    def test_terms(self, cli, corpus, reading):
        import_or_skip("pandas")
        cli_args, py = options_of(corpus, reading)
        paths = files_of(corpus, reading)
        rows = cli_table(cli, "terms", *cli_args, *paths)
        frame = veldane.analyze_files(paths, **py).terms()
        assert_same_rows(rows, frame)

    def test_collocates(self, cli, corpus, reading):
        import_or_skip("pandas")
        cli_args, py = options_of(corpus, reading)
        paths = files_of(corpus, reading)
        # The node as typed in full width: both front ends normalise it as the texts are.
        for node in ("設定", "ＡＢＣ"):
            rows = cli_table(cli, "collocates", *cli_args, node, *paths)
            frame = veldane.analyze_files(paths, **py).collocates(node)
            assert_same_rows(rows, frame)

    def test_ngrams(self, cli, corpus, reading):
        import_or_skip("pandas")
        cli_args, py = options_of(corpus, reading)
        paths = files_of(corpus, reading)
        for n, flag in ((2, "2"), ((1, 3), "1-3")):
            rows = cli_table(cli, "ngrams", "--n", flag, *cli_args, *paths)
            frame = veldane.analyze_files(paths, **py).ngrams(n)
            assert_same_rows(rows, frame)

    def test_network(self, cli, corpus, reading):
        networkx = import_or_skip("networkx")
        cli_args, py = options_of(corpus, reading)
        for paths in (files_of(corpus, reading)[:1], files_of(corpus, reading)):
            out = subprocess.run(
                [cli, "network", "--format", "csv", *cli_args, *paths],
                check=True,
                capture_output=True,
            ).stdout.decode("utf-8")
            cli_edges = {}
            for line in out.split("\r\n" if "\r\n" in out else "\n")[1:]:
                if line:
                    source, target, weight, both = line.split(",")
                    cli_edges[frozenset((source, target))] = (float(weight), int(both))
            graph = veldane.analyze_files(paths, **py).network()
            assert isinstance(graph, networkx.Graph)
            py_edges = {
                frozenset((u, v)): (data["weight"], data["cooccurrence"])
                for u, v, data in graph.edges(data=True)
            }
            assert py_edges == cli_edges

    def test_kwic(self, cli, corpus, reading):
        # Stop words filter lists; a keyword in context is found whatever they say.
        cli_args, py = options_of(corpus, reading) if reading != "stop_words" else ([], {})
        path = files_of(corpus, reading)[0]
        read = {"errors": py["errors"]} if "errors" in py else {}
        analysis = veldane.analyze(
            veldane.read_text(path, **read), normalize=py.get("normalize"), units="utf16"
        )
        for keyword in ("設定", "ＡＢＣ"):
            out = subprocess.run(
                [cli, "kwic", "--color", "never", *cli_args, keyword, path],
                check=True,
                capture_output=True,
            ).stdout.decode("utf-8")
            cli_lines = [tuple(line.split("\t")) for line in out.split("\n")[:-1]]
            py_lines = [(line.left, line.keyword, line.right) for line in veldane.kwic(analysis, keyword)]
            assert py_lines == cli_lines
