# SPDX-License-Identifier: GPL-3.0-or-later

"""tokens= of veldane.analyze, analyze_texts, analyze_files and keyness: words and compounds in
place of keywords, the same counts as veldane-cli --tokens, kept by a Corpus for the statistics
that read its files again."""

import os
import pickle
import subprocess

import pytest

import veldane
from conftest import import_or_skip

# 設 0 定 1 フ 2 ァ 3 イ 4 ル 5 を 6 設 7 定 8 す 9 る 10, line feed 11, 設 12 定 13, line feed 14.
TEXT = "設定ファイルを設定する\n設定\n"

# Words: 設定 at 0, 7 and 12, ファイル at 2. Compounds: 設定ファイル at 0, 設定 at 7 and 12.
# The order is the keyword order: fewer than five distinct texts share one bucket, so they go by
# text (ファ U+30D5 before 設 U+8A2D; 設定 before its extension 設定ファイル).
WORDS = [("ファイル", 9, 1, (2,)), ("設定", 10, 3, (0, 7, 12))]
COMPOUNDS = [("設定", 10, 2, (7, 12)), ("設定ファイル", 11, 1, (0,))]


def keywords(analysis):
    return [(k.text, k.kind, k.frequency, tuple(k.positions)) for k in analysis]


@pytest.mark.parametrize(
    "tokens, expected", [("word", WORDS), ("compound", COMPOUNDS)], ids=["word", "compound"]
)
def test_analyze_cuts_the_tokens(tokens, expected):
    analysis = veldane.analyze(TEXT, tokens=tokens)
    assert keywords(analysis) == expected
    # The segmented text stays the keywords' one, and a pickle keeps what was counted.
    assert analysis.segmented == veldane.analyze(TEXT).segmented
    assert keywords(pickle.loads(pickle.dumps(analysis))) == expected


def test_one_character_and_digit_words_count():
    # 第 0, 3 at 1, 章 2: three words (by text: 3, then 章 U+7AE0 before 第 U+7B2C), one
    # compound; the keywords leave out the digit and the kanji of one character each.
    assert keywords(veldane.analyze("第3章", tokens="word")) == [
        ("3", 4, 1, (1,)),
        ("章", 10, 1, (2,)),
        ("第", 10, 1, (0,)),
    ]
    assert keywords(veldane.analyze("第3章", tokens="compound")) == [("第3章", 11, 1, (0,))]
    assert keywords(veldane.analyze("第3章")) == []


def test_unknown_tokens_raise():
    for call in (
        lambda: veldane.analyze(TEXT, tokens="words"),
        lambda: veldane.analyze_texts([TEXT], tokens="Word"),
        lambda: veldane.analyze_files([], tokens=""),
    ):
        with pytest.raises(ValueError, match="tokens must be 'keyword', 'word' or 'compound'"):
            call()


def corpus_rows(corpus):
    return [(k.text, k.kind, k.frequency, k.documents) for k in corpus]


def test_corpora_count_tokens_as_veldane_cli(tmp_path):
    paths = []
    for i, text in enumerate([TEXT, "設定"]):
        path = tmp_path / f"{i}.txt"
        path.write_bytes(text.encode("utf-8"))
        paths.append(path)
    # 設定: 3 + 1 occurrences in 2 documents; ファイル once in the first.
    expected = [("ファイル", 9, 1, 1), ("設定", 10, 4, 2)]
    assert corpus_rows(veldane.analyze_texts([TEXT, "設定"], tokens="word")) == expected
    files = veldane.analyze_files(paths, tokens="word")
    assert corpus_rows(files) == expected
    cli = os.environ.get("VELDANE_CLI")
    if cli:
        out = subprocess.run(
            [cli, "analyze", "--tokens", "word", "--documents", *map(str, paths)],
            check=True, capture_output=True, text=True,
        ).stdout
        assert out == "ファイル\tカタカナ\t4\t1\t1\n設定\t漢字\t2\t4\t2\n"
    # The statistics that read the files again count words too. Dispersion over the two files
    # (4 and 1 tokens): 設定 3 and 1 of 4, DP 0.5 (|3/4 - 4/5| + |1/4 - 1/5|) = 0.05; ファイル
    # 1 of 1 in the first, DP 0.5 (0.2 + 0.2) = 0.2.
    import_or_skip("pandas")
    frame = files.dispersion()
    assert list(frame["text"]) == ["ファイル", "設定"]
    assert list(frame["range"]) == [1, 2]
    assert list(frame["dp"]) == pytest.approx([0.2, 0.05])
    # Collocates of 設定, one token on each side, in the texts read again: the stream 設定
    # ファイル 設定 設定 | 設定 gives ファイル 2 (left 1, right 1) and 設定 2.
    for corpus in (files, veldane.analyze_texts([TEXT, "設定"], tokens="word")):
        frame = corpus.collocates("設定", left=1, right=1)
        assert list(zip(frame["text"], frame["cooccurrence"])) == [("ファイル", 2), ("設定", 2)]


def test_keyness_reads_paths_with_tokens(tmp_path):
    import_or_skip("pandas")
    target = tmp_path / "target.txt"
    target.write_bytes(("第3章 " * 20).encode("utf-8"))
    reference = tmp_path / "reference.txt"
    reference.write_bytes(("東京 " * 20).encode("utf-8"))
    frame = veldane.keyness([target], [reference], tokens="word", all=True)
    assert set(frame["text"]) == {"第", "3", "章", "東京"}
    # As keywords the target has none: 第 and 章 are one character each and 3 a digit.
    with pytest.raises(ValueError, match="the target corpus holds no keywords"):
        veldane.keyness([target], [reference], all=True)


def test_dask_passes_tokens_on(tmp_path):
    import_or_skip("dask.bag")
    import_or_skip("pandas")
    import veldane.dask

    paths = []
    for i, text in enumerate([TEXT, "設定"]):
        path = tmp_path / f"{i}.txt"
        path.write_bytes(text.encode("utf-8"))
        paths.append(str(path))
    frame = veldane.dask.keyword_counts(paths, tokens="compound", files_per_task=1)
    # 設定ファイル once; 設定 at 7 and 12 of the first file and once in the second.
    assert list(zip(frame["text"], frame["frequency"], frame["documents"])) == [
        ("設定", 3, 2),
        ("設定ファイル", 1, 1),
    ]
    bag = import_or_skip("dask.bag").from_sequence([TEXT, "設定"], npartitions=2)
    frame = veldane.dask.keyword_counts_from_bag(bag, tokens="compound")
    assert list(zip(frame["text"], frame["frequency"])) == [("設定", 3), ("設定ファイル", 1)]
