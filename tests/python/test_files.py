# SPDX-License-Identifier: GPL-3.0-or-later

"""veldane.analyze_files and read_text as a new user calls them: one path given as a path,
keep_going and the failures beside the result, each file's rows as veldane-cli --per-file
writes them, the encoding read_text found, and the checks of jobs and normalize."""

import errno
import os
import pathlib
import subprocess

import pytest

import veldane
from conftest import SAMPLES, import_or_skip


@pytest.fixture()
def files(tmp_path):
    """Two readable files (UTF-8, and CP932 that detection finds) and one that no encoding
    decodes."""
    good = tmp_path / "good.txt"
    good.write_bytes("東京タワーは高い。東京タワーの近くに店がある。".encode("utf-8"))
    legacy = tmp_path / "legacy.txt"
    legacy.write_bytes("大阪城は大きい。大阪城の公園。東京タワーは高い。".encode("cp932"))
    bad = tmp_path / "bad.txt"
    bad.write_bytes(b"\x81\x00\xff\xfe\xfd" * 4)
    return good, legacy, bad


def rows(corpus):
    return [tuple(keyword) for keyword in corpus]


@pytest.mark.parametrize("wrap", [str, pathlib.Path, os.fsencode], ids=["str", "Path", "bytes"])
def test_one_path_is_one_file_not_its_characters(files, wrap):
    good = files[0]
    corpus = veldane.analyze_files(wrap(good))
    assert corpus.documents == 1
    assert rows(corpus) == rows(veldane.analyze_files([good]))
    # A missing file named alone is reported by its name, not by its first character.
    with pytest.raises(FileNotFoundError) as caught:
        veldane.analyze_files(wrap(good.parent / "ls.txt"))
    assert caught.value.filename == wrap(good.parent / "ls.txt")


def test_other_paths_arguments_are_a_type_error():
    with pytest.raises(TypeError, match="paths"):
        veldane.analyze_files(3)


def test_keep_going_returns_the_failures_beside_the_counts(files):
    good, legacy, bad = files
    missing = good.parent / "missing.txt"
    given = [good, missing, legacy, bad]
    with pytest.raises(FileNotFoundError):
        veldane.analyze_files(given)
    corpus = veldane.analyze_files(given, keep_going=True)
    # The counts are those of the two readable files alone, in their order.
    assert corpus.documents == 2
    assert rows(corpus) == rows(veldane.analyze_files([good, legacy]))
    tower = next(k for k in corpus if k.text == "東京タワー")
    assert (tower.frequency, tower.documents) == (3, 2)
    failures = corpus.failures
    assert [path for path, _ in failures] == [missing, bad]
    (_, not_found), (_, undecodable) = failures
    assert isinstance(not_found, FileNotFoundError)
    assert (not_found.errno, not_found.filename) == (errno.ENOENT, missing)
    assert isinstance(undecodable, veldane.DecodeError)
    assert undecodable.filename == bad and str(bad) in str(undecodable)
    assert all(
        isinstance(getattr(undecodable, field), int) for field in ("offset", "line", "column")
    )
    # A new list each time; a run without failures has none.
    failures.clear()
    assert len(corpus.failures) == 2
    assert veldane.analyze_files([good]).failures == []


def test_per_file_has_the_rows_of_the_command_line(cli, files):
    pandas = import_or_skip("pandas")
    good, legacy, bad = files
    paths = [str(good), str(SAMPLES[0]), str(legacy), str(bad)]
    corpus = veldane.analyze_files(paths, keep_going=True, jobs=2)
    frame = corpus.per_file()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["path", "text", "kind", "kind_name", "length", "frequency"]
    run = subprocess.run(
        [cli, "analyze", "--per-file", "--keep-going", "--quiet", *paths], capture_output=True
    )
    assert run.returncode == 1
    expected = []
    for line in run.stdout.decode("utf-8").split("\n")[:-1]:
        path, text, kind_name, length, frequency = line.split("\t")
        expected.append((path, text, kind_name, int(length), int(frequency)))
    got = list(
        frame[["path", "text", "kind_name", "length", "frequency"]].itertuples(
            index=False, name=None
        )
    )
    assert got == expected
    # The first file's rows by hand: 東京タワー twice, then the rest once each.
    first = frame[frame.path == str(good)]
    assert first.iloc[0].tolist() == [str(good), "東京タワー", 11, "複合語", 5, 2]
    assert set(frame.path) == {str(good), str(SAMPLES[0]), str(legacy)}


def test_per_file_rows_only_where_they_were_kept(files):
    import_or_skip("pandas")
    good = files[0]
    for corpus in (
        veldane.analyze_files([good], per_file=False),
        veldane.analyze_texts(["東京"]),
        veldane.merge_corpora([veldane.analyze_files([good])]),
    ):
        with pytest.raises(ValueError, match="per_file"):
            corpus.per_file()


@pytest.mark.parametrize(
    "encoding, expected",
    [("utf-8", "utf-8"), ("cp932", "cp932"), ("euc-jp", "euc-jp"), ("utf-16-le", "utf-16le")],
)
def test_read_text_tells_the_encoding_it_read(tmp_path, encoding, expected):
    text = "図書館の利用カードは、毎週土曜日の午前に作れます。カタカナとひらがな。"
    path = tmp_path / "text.txt"
    data = text.encode(encoding)
    path.write_bytes(b"\xff\xfe" + data if encoding == "utf-16-le" else data)
    assert veldane.read_text(path, with_encoding=True) == (text, expected)
    assert veldane.read_text(path) == text
    named = veldane.read_text(path, expected, with_encoding=True)
    assert named == (text, expected)


@pytest.mark.parametrize(
    "jobs, error",
    [(-1, ValueError), (0, ValueError), (4097, ValueError), (2**70, ValueError),
     ("4", TypeError), (1.5, TypeError), (True, TypeError)],
)
def test_a_bad_jobs_names_jobs(files, jobs, error):
    with pytest.raises(error) as caught:
        veldane.analyze_files(files[0], jobs=jobs)
    message = str(caught.value)
    assert message.startswith("jobs must be") and "analyze_files(" not in message


def test_jobs_within_range_are_taken(files):
    good, legacy, _ = files
    assert rows(veldane.analyze_files([good, legacy], jobs=4096)) == rows(
        veldane.analyze_files([good, legacy], jobs=1)
    )


def test_case_folding_counts_latin_words_as_one(tmp_path):
    path = tmp_path / "cf.txt"
    path.write_bytes("Debianを使う。debianも。ＤＥＢＩＡＮだ。Straße と STRASSE。".encode("utf-8"))
    folded = {k.text: k.frequency for k in veldane.analyze_files(path, normalize="nfkc_cf")}
    assert folded == {"debian": 3, "strasse": 2, "使う": 1}
    nfkc = {k.text: k.frequency for k in veldane.analyze_files(path, normalize="nfkc")}
    assert nfkc["Debian"] == 1 and nfkc["DEBIAN"] == 1 and nfkc["debian"] == 1
    with pytest.raises(ValueError, match="nfkc_cf"):
        veldane.analyze_files(path, normalize="NFKC_CF")
