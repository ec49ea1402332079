# SPDX-License-Identifier: GPL-3.0-or-later

"""veldane.analyze_files, analyze_texts and merge_corpora: the merge of separate analyses
(frequencies summed, documents counted, the kind of the first document), the analyzer's order
for one document, veldane-cli's rows when it merges documents, pickling and errors."""

import collections
import pickle
import struct
import subprocess

import pytest

import veldane
from conftest import SAMPLES, import_or_skip

# "システム" is katakana (9) alone and a compound (11) before a particle.
KIND_TEXTS = ["システム。東京タワー", "システムを。東京タワー", "システム"]


def reference_merge(texts):
    """text -> (kind of the first document, frequency, documents) from separate analyses."""
    merged = {}
    for text in texts:
        for keyword in veldane.analyze(text, positions=False):
            kind, frequency, documents = merged.get(keyword.text, (keyword.kind, 0, 0))
            merged[keyword.text] = (kind, frequency + keyword.frequency, documents + 1)
    return merged


def rows(corpus):
    return [(k.text, k.kind, k.kind_name, k.length, k.frequency, k.documents) for k in corpus]


@pytest.fixture(scope="module")
def sample_files(tmp_path_factory):
    """The samples and parts of them as UTF-16LE and UTF-8 files, so that keywords recur."""
    folder = tmp_path_factory.mktemp("corpus")
    texts = [veldane.read_text(sample) for sample in SAMPLES]
    texts += [texts[0][: len(texts[0]) // 2], texts[1] + texts[0], *KIND_TEXTS]
    paths = []
    for i, text in enumerate(texts):
        path = folder / f"{i:02}.txt"
        if i % 2:
            path.write_bytes(text.encode("utf-8"))
        else:
            path.write_bytes(b"\xff\xfe" + text.encode("utf-16-le", "surrogatepass"))
        paths.append(path)
    return paths, texts


def test_one_document_keeps_the_analyzers_rows_and_order():
    text = veldane.read_text(SAMPLES[1])
    corpus = veldane.analyze_files([SAMPLES[1]])
    assert corpus.documents == 1
    assert [k[:5] for k in corpus] == [k[:5] for k in veldane.analyze(text)]
    assert all(k.documents == 1 for k in corpus)


def test_files_merge_as_separate_analyses(sample_files):
    paths, texts = sample_files
    corpus = veldane.analyze_files(paths)
    assert corpus.documents == len(paths)
    expected = reference_merge(texts)
    assert {k.text: (k.kind, k.frequency, k.documents) for k in corpus} == expected
    assert len(corpus) == len(expected)
    assert max(k.documents for k in corpus) >= 3


def test_kind_is_the_first_documents():
    for texts, kind in ((KIND_TEXTS, 9), (KIND_TEXTS[1:], 11), (KIND_TEXTS[::-1], 9)):
        corpus = veldane.analyze_texts(texts)
        keyword = next(k for k in corpus if k.text == "システム")
        assert (keyword.kind, keyword.documents) == (kind, len(texts)), texts


def test_texts_files_jobs_merges_and_pickles_agree(sample_files):
    paths, texts = sample_files
    whole = rows(veldane.analyze_files(paths, jobs=1))
    assert rows(veldane.analyze_files(paths, jobs=3)) == whole
    assert rows(veldane.analyze_texts(texts)) == whole
    for cut in (1, 3, len(paths) - 1):
        left, right = veldane.analyze_files(paths[:cut]), veldane.analyze_texts(texts[cut:])
        assert rows(veldane.merge_corpora([left, right])) == whole, cut
    parts = [veldane.analyze_texts([text]) for text in texts]
    nested = veldane.merge_corpora(
        [veldane.merge_corpora(parts[:2]), veldane.merge_corpora(parts[2:5]), *parts[5:]]
    )
    assert rows(nested) == whole and nested.documents == len(texts)
    copy = pickle.loads(pickle.dumps(nested))
    assert rows(copy) == whole and copy.documents == len(texts)
    assert rows(veldane.merge_corpora([copy])) == whole
    # Counts pickled before their order was made travel without it, and get it when asked.
    unordered = [pickle.loads(pickle.dumps(veldane.analyze_texts(texts[i : i + 3]))) for i in (0, 3, 6)]
    assert len(unordered[0]) == len(veldane.analyze_texts(texts[:3]))
    assert rows(veldane.merge_corpora(unordered)) == whole
    assert rows(pickle.loads(pickle.dumps(veldane.merge_corpora(unordered)))) == whole


def test_corpora_of_many_rows_merge_as_separate_analyses():
    # About 100,000 rows in all (the merge cuts that many into shards of the text's hash, each
    # merged on a thread of its own): six texts of 20,000 words drawn from 60,000 katakana
    # words, so that most words are in several texts, and "システム" of another kind in the
    # second text than in the first, whose kind the merge keeps.
    import random

    generator = random.Random(2027)
    katakana = [chr(c) for c in range(ord("ア"), ord("ン") + 1)]
    pool = sorted({"".join(generator.choices(katakana, k=4)) for _ in range(60000)})
    texts = ["。".join(generator.choices(pool, k=20000)) for _ in range(6)]
    texts[0] += "。システム"
    texts[1] += "。システムを"
    corpora = [
        veldane.analyze_texts(texts[:2]),
        veldane.analyze_texts(texts[2:3]),
        pickle.loads(pickle.dumps(veldane.analyze_texts(texts[3:]))),
    ]
    assert sum(len(corpus) for corpus in corpora) > 65536
    merged = veldane.merge_corpora(corpora)
    assert merged.documents == len(texts)
    assert {k.text: (k.kind, k.frequency, k.documents) for k in merged} == reference_merge(texts)
    assert next(k.kind for k in merged if k.text == "システム") == 9
    assert rows(merged) == rows(veldane.analyze_texts(texts))


@pytest.mark.parametrize(
    "state",
    [
        (1, b"", True),
        (1, b"\x01" + b"\x00" * 7, True),
        (1, "text", False),
        (1, b"\x00" * 8),
        (1, b"\x00" * 8 + b"\x00\x00", False),
    ],
)
def test_a_damaged_state_is_refused(state):
    corpus = veldane.Corpus.__new__(veldane.Corpus)
    with pytest.raises((ValueError, TypeError)):
        corpus.__setstate__(state)


def test_an_unordered_state_with_a_text_twice_is_counted_again():
    # Rows saved without their order are ordered as they are when their texts are distinct;
    # a text saved twice must still come out once, its counts added up.
    kanji = veldane.analyze("東京").keywords[0].kind
    texts = ["東京", "大阪", "東京"]
    fields = b"".join(
        struct.pack("=Iiqq", len(t), kanji, f, d) for t, f, d in zip(texts, (2, 1, 3), (1, 1, 2))
    )
    units = "".join(texts).encode("utf-16-le")
    corpus = veldane.Corpus.__new__(veldane.Corpus)
    corpus.__setstate__((3, struct.pack("=Q", len(texts)) + fields + units, False))
    assert sorted(rows(corpus)) == [
        ("大阪", kanji, "漢字", 2, 1, 1),
        ("東京", kanji, "漢字", 2, 5, 3),
    ]


def test_corpus_to_pandas_has_the_documents_column(sample_files):
    import_or_skip("pandas")
    paths, _ = sample_files
    corpus = veldane.analyze_files(paths)
    frame = corpus.to_pandas()
    assert list(frame.columns) == ["text", "kind", "kind_name", "length", "frequency", "documents"]
    assert [tuple(r) for r in frame.itertuples(index=False)] == rows(corpus)


def test_corpus_indexes_like_a_list(sample_files):
    paths, _ = sample_files
    corpus = veldane.analyze_files(paths)
    keywords = corpus.keywords
    assert corpus[0] == keywords[0] and corpus[-2:] == keywords[-2:]
    assert list(corpus) == keywords and isinstance(corpus[0], veldane.CorpusKeyword)


def test_the_first_failing_file_raises(tmp_path, sample_files):
    paths, _ = sample_files
    bad = tmp_path / "bad.txt"
    bad.write_bytes(b"\xe3\x81")
    missing = tmp_path / "missing.txt"
    with pytest.raises(veldane.DecodeError) as caught:
        veldane.analyze_files([paths[1], bad, missing], encoding="utf-8", jobs=3)
    assert caught.value.filename == bad
    with pytest.raises(FileNotFoundError) as caught:
        veldane.analyze_files([paths[0], missing, bad], jobs=3)
    assert caught.value.filename == missing
    assert veldane.analyze_files([]).documents == 0


def cli_documents_rows(cli, paths):
    """veldane-cli analyze --documents on the files, or a skip when it has no such option."""
    help_text = subprocess.run([cli, "--help"], capture_output=True, text=True).stdout
    if "--documents" not in help_text:
        pytest.skip("veldane-cli has no --documents")
    out = subprocess.run(
        [cli, "analyze", "--documents", *map(str, paths)], check=True, capture_output=True
    ).stdout.decode("utf-8")
    return [line.split("\t") for line in out.split("\n")[:-1]]


def test_rows_are_the_clis_merged_rows(cli, sample_files):
    paths, _ = sample_files
    corpus = veldane.analyze_files(paths)
    expected = [
        [k.text, k.kind_name, str(k.length), str(k.frequency), str(k.documents)] for k in corpus
    ]
    assert cli_documents_rows(cli, paths) == expected


def test_stop_words_leave_rows_out_of_the_frame_but_not_the_counts(tmp_path):
    import_or_skip("pandas")
    text = tmp_path / "a.txt"
    text.write_text("ＡＢＣの設定とABCの設定ファイル。", encoding="utf-8")
    stop = tmp_path / "stop.txt"
    stop.write_text("ABC\n", encoding="utf-8")
    # The stop word is normalised as the text is: ＡＢＣ and ABC are one keyword, left out.
    corpus = veldane.analyze_files([text], normalize="nfkc", stop_words=stop)
    assert "ABC" in [k.text for k in corpus]
    assert "ABC" not in list(corpus.to_pandas()["text"])
    assert len(corpus.to_pandas()) == len(corpus) - 1
    with pytest.raises(FileNotFoundError) as caught:
        veldane.analyze_files([text], stop_words=tmp_path / "missing.txt")
    assert caught.value.filename == tmp_path / "missing.txt"
