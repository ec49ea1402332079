# SPDX-License-Identifier: GPL-3.0-or-later

"""The sizes of the corpora in DataFrame.attrs are those of veldane-cli's json, and the sums of
the lists worked out by hand."""

import json
import subprocess

import pytest

import veldane
from conftest import import_or_skip

# a.txt: 東京タワー 高い 東京タワー 近く ABC123 店がある (6 tokens, 5 types); b.txt: 東京の店
# ABC123 店がある 東京タワー (4, 4). Merged: 10 tokens in 6 types, 2 documents.
TEXTS = {
    "a.txt": "東京タワーは高い。東京タワーの近くに、ABC123という店がある。",
    "b.txt": "東京の店。ABC123は店がある。東京タワー",
}
CORPUS = {"corpus": {"tokens": 10, "types": 6, "documents": 2}, "N": 10}


@pytest.fixture(scope="module")
def paths(tmp_path_factory):
    folder = tmp_path_factory.mktemp("sizes")
    for name, text in TEXTS.items():
        (folder / name).write_text(text, encoding="utf-8")
    return [str(folder / name) for name in TEXTS]


def cli_json(cli, *args):
    out = subprocess.run([cli, *args, "--format", "json"], check=True, capture_output=True)
    return json.loads(out.stdout.decode("utf-8"))


def test_statistics_carry_the_cli_sizes(cli, paths):
    import_or_skip("pandas")
    corpus = veldane.analyze_files(paths)
    cases = {
        "analyze": (corpus.to_pandas(), ["analyze", *paths]),
        "dispersion": (corpus.dispersion(), ["analyze", "--dispersion", *paths]),
        "terms": (corpus.terms(), ["terms", *paths]),
        "collocates": (corpus.collocates("ABC123"), ["collocates", "ABC123", *paths]),
        # The n-grams of keywords: their tokens are the corpus's.
        "ngrams": (corpus.ngrams(tokens="keyword"), ["ngrams", "--tokens", "keyword", *paths]),
    }
    for name, (frame, args) in cases.items():
        assert frame.attrs["sizes"] == CORPUS, name
        assert cli_json(cli, *args)["sizes"] == CORPUS, name


def test_keyness_sizes(cli, paths):
    import_or_skip("pandas")
    a, b = paths
    frame = veldane.keyness([a], [b])
    # c = 6, d = 4, N = 10.
    expected = {
        "target": {"tokens": 6, "types": 5, "documents": 1},
        "reference": {"tokens": 4, "types": 4, "documents": 1},
        "N": 10,
    }
    assert frame.attrs["sizes"] == expected
    assert cli_json(cli, "keyness", a, "--reference", b)["sizes"] == expected
    # A frequency list without its number of documents: 東京 3 + 大阪 2 = 5 in 2 types.
    listed = veldane.keyness([a], {"東京": 3, "大阪": 2})
    assert listed.attrs["sizes"]["reference"] == {"tokens": 5, "types": 2, "documents": None}
    assert listed.attrs["sizes"]["N"] == 11


def test_network_sizes(cli, paths):
    networkx = import_or_skip("networkx")
    graph = veldane.analyze_files(paths).network()
    assert isinstance(graph, networkx.Graph)
    assert graph.graph["sizes"] == CORPUS
    assert cli_json(cli, "network", *paths)["graph"]["sizes"] == CORPUS


def test_one_input_json_carries_its_sizes(cli, paths):
    a, _ = paths
    # a.txt alone: 6 tokens in 5 types, 1 document; N = 6. "sizes" stands between "segmented"
    # and "keywords", as it stands after "files" for several inputs.
    document = cli_json(cli, "analyze", a)
    assert list(document) == ["segmented", "sizes", "keywords"]
    assert document["sizes"] == {"corpus": {"tokens": 6, "types": 5, "documents": 1}, "N": 6}
    # A filter leaves the sizes of the whole list, as --summary tells them.
    filtered = subprocess.run(
        [cli, "analyze", "--min-frequency", "2", "--summary", "--format", "json", a],
        check=True,
        capture_output=True,
    )
    assert json.loads(filtered.stdout)["sizes"] == document["sizes"]
    assert filtered.stderr == b"corpus: 6 tokens, 5 types, 1 document\n"
