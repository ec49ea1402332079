# SPDX-License-Identifier: GPL-3.0-or-later

"""The n-grams of veldane-cli and of veldane.Corpus against a slow reference worked out here from
each document's keywords and their positions: a run of tokens ends where the text between two
tokens holds a line break or a sentence end."""

import random
import subprocess
from pathlib import Path

import pytest

import veldane
from conftest import SAMPLES, SOURCE_DIR, import_or_skip

CORPUS = sorted(str(path) for path in (SOURCE_DIR / "samples" / "corpus").rglob("*.txt"))
INPUTS = [pytest.param([str(path)], id=path.name) for path in SAMPLES] + [
    pytest.param(CORPUS, id="corpus")
]
PARTING = set("\n\r\u2028\u2029。．！？!?")


def utf16(text):
    return text.encode("utf-16-le", "surrogatepass")


def reference_ngrams(paths, low, high, tokens):
    """[(text, frequency, documents, n)] by frequency descending, ties by first occurrence."""
    found = {}
    for document, path in enumerate(paths):
        text = veldane.read_text(path)
        units = utf16(text)
        stream = sorted(
            (p, k.text, len(utf16(k.text)) // 2)
            for k in veldane.analyze(text, units="utf16", tokens=tokens)
            for p in k.positions
        )
        runs = [[]]
        for i, (position, token, length) in enumerate(stream):
            if i > 0:
                end = min(stream[i - 1][0] + stream[i - 1][2], position)
                gap = units[2 * end : 2 * position].decode("utf-16-le", "surrogatepass")
                if PARTING & set(gap):
                    runs.append([])
            runs[-1].append((position, token))
        for run in runs:
            for start in range(len(run)):
                for n in range(low, min(high, len(run) - start) + 1):
                    gram = " ".join(token for _, token in run[start : start + n])
                    entry = found.setdefault(gram, [0, set(), (document, run[start][0], n), n])
                    entry[0] += 1
                    entry[1].add(document)
    rows = sorted(found.items(), key=lambda item: (-item[1][0], item[1][2]))
    return [(gram, f, len(docs), n) for gram, (f, docs, _, n) in rows]


def cli_ngrams(cli, *args):
    out = subprocess.run([cli, "ngrams", *args], check=True, capture_output=True).stdout
    rows = []
    for line in out.decode("utf-8").split("\n")[:-1]:
        text, _, length, frequency, documents, n = line.split("\t")
        assert int(length) == len(utf16(text)) // 2
        rows.append((text, int(frequency), int(documents), int(n)))
    return rows


@pytest.mark.parametrize("paths", INPUTS)
@pytest.mark.parametrize("n", [1, 2, (2, 4)], ids=["1", "2", "2-4"])
@pytest.mark.parametrize("tokens", ["word", "keyword", "compound"])
def test_ngrams_agree_with_the_reference_through_both_front_ends(cli, paths, n, tokens):
    low, high = n if isinstance(n, tuple) else (n, n)
    expected = reference_ngrams(paths, low, high, tokens)
    assert expected
    got = cli_ngrams(cli, "--n", f"{low}-{high}", "--tokens", tokens, *paths)
    assert got == expected
    if tokens == "word":
        assert cli_ngrams(cli, "--n", f"{low}-{high}", *paths) == expected
    import_or_skip("pandas")
    frame = veldane.analyze_files(paths).ngrams(n, tokens=tokens)
    assert list(frame.columns) == [
        "text",
        "kind",
        "kind_name",
        "length",
        "frequency",
        "documents",
        "n",
    ]
    assert list(zip(frame["text"], frame["frequency"], frame["documents"], frame["n"])) == got
    assert all(kind == 11 for kind, n in zip(frame["kind"], frame["n"]) if n >= 2)


def test_ngrams_of_texts_and_bad_lengths():
    import_or_skip("pandas")
    corpus = veldane.analyze_texts(["東京タワーは高い。東京タワーの近くに", "東京タワーは高い"])
    frame = corpus.ngrams((1, 2), tokens="keyword")
    assert list(zip(frame["text"], frame["frequency"], frame["documents"])) == [
        ("東京タワー", 3, 2),
        ("東京タワー 高い", 2, 2),
        ("高い", 2, 2),
        ("東京タワー 近く", 1, 1),
        ("近く", 1, 1),
    ]
    # Words by default: 東京 タワー 高 | 東京 タワー 近 in the first, 東京 タワー 高 in the second.
    words = corpus.ngrams()
    assert list(zip(words["text"], words["frequency"])) == [
        ("東京 タワー", 3),
        ("タワー 高", 2),
        ("タワー 近", 1),
    ]
    for bad in [0, 11, (3, 2), (1, 2, 3), "2", True]:
        with pytest.raises(ValueError):
            corpus.ngrams(bad)
    with pytest.raises(ValueError):
        corpus.ngrams(tokens="letters")


@pytest.mark.parametrize("ascending", [False, True], ids=["descending", "ascending"])
def test_ngrams_of_a_long_text_agree_with_the_reference(cli, tmp_path, ascending):
    # Lines of the samples drawn at random into one text of over 2^18 words, so that its
    # analysis, its runs, the counting of its n-grams in their tables and their order are each
    # shared out among threads, with frequencies from 1 to thousands.
    import random

    lines = [
        line
        for path in SAMPLES + [Path(name) for name in CORPUS]
        for line in veldane.read_text(str(path)).splitlines()
        if line.strip()
    ]
    draw = random.Random(7)
    picked, units = [], 0
    while units < 1_600_000:
        line = draw.choice(lines)
        picked.append(line)
        units += len(line) + 1
    path = tmp_path / "long.txt"
    path.write_text("\n".join(picked) + "\n", encoding="utf-8")
    expected = reference_ngrams([str(path)], 2, 4, "word")
    words = sum(f for _, f, _, n in reference_ngrams([str(path)], 1, 1, "word"))
    assert words > 1 << 18
    if ascending:
        # Ties keep the order of their first occurrences, as descending: a stable sort.
        expected = sorted(expected, key=lambda row: row[1])
    args = ["--ascending"] if ascending else []
    assert cli_ngrams(cli, "--n", "2-4", *args, str(path)) == expected
    if not ascending:
        import_or_skip("pandas")
        frame = veldane.analyze_files([str(path)]).ngrams((2, 4))
        assert list(zip(frame["text"], frame["frequency"], frame["documents"], frame["n"])) == (
            expected
        )
