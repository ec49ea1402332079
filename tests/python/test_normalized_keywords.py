# SPDX-License-Identifier: GPL-3.0-or-later

"""A keyword named to veldane.kwic or Corpus.collocates is normalised as the text it is looked
up in was: full-width ＡＢＣ finds the keyword ABC of a text read with normalize='nfkc', as
veldane-cli kwic and collocates --normalize nfkc find it."""

import pickle

import veldane
from conftest import import_or_skip

# NFKC makes ＡＢＣ and ABC one keyword ABC, which occurs five times.
TEXT = "ＡＢＣとABCとＡＢＣ。\nABCの本とＡＢＣ。\n"


def test_kwic_normalises_the_keyword_as_the_analysis_was():
    analysis = veldane.analyze(TEXT, normalize="nfkc")
    for keyword in ["ＡＢＣ", "ABC"]:
        lines = veldane.kwic(analysis, keyword)
        assert [line.keyword for line in lines] == ["ABC"] * 5, keyword
        assert len(veldane.kwic(analysis, keyword, substring=True)) == 5, keyword


def test_kwic_of_an_unpickled_analysis_keeps_its_normalisation():
    analysis = pickle.loads(pickle.dumps(veldane.analyze(TEXT, normalize="nfkc")))
    assert len(veldane.kwic(analysis, "ＡＢＣ")) == 5


def test_kwic_without_normalisation_takes_the_keyword_as_it_is():
    analysis = veldane.analyze(TEXT)
    assert len(veldane.kwic(analysis, "ＡＢＣ")) == 3
    assert len(veldane.kwic(analysis, "ABC")) == 2


def test_collocates_normalise_the_node_as_the_files_were(tmp_path):
    import_or_skip("pandas")
    path = tmp_path / "abc.txt"
    path.write_text(TEXT, encoding="utf-8")
    corpus = veldane.analyze_files([path], normalize="nfkc")
    full = corpus.collocates("ＡＢＣ")
    half = corpus.collocates("ABC")
    # The text's only keyword is ABC, five times: each stands in the others' windows.
    assert list(full["text"]) == list(half["text"]) == ["ABC"]
    assert list(full["cooccurrence"]) == list(half["cooccurrence"]) == [20]
