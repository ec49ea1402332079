# SPDX-License-Identifier: GPL-3.0-or-later

"""Comparing groups: veldane-cli crosstab's counts, chi2, p, Cramér's V and adjusted residuals
against counts made here and scipy.stats.chi2_contingency (no continuity correction) on a
generated corpus of five folders; Corpus.crosstab against the CLI; Corpus.keyness(group_by)
against veldane.keyness of each group's files against the others'."""

import collections
import json
import math
import random
import subprocess

import pytest

import veldane
from conftest import import_or_skip

pandas = import_or_skip("pandas")
scipy_stats = import_or_skip("scipy.stats")

# Katakana words separated by "、", so that each word is one keyword and nothing else is.
WORDS = ["カメラ", "テレビ", "ラジオ", "パソコン", "マウス", "キーボード", "モニター", "スピーカー"]
FOLDERS = ["春", "夏", "秋", "冬", "年末"]


@pytest.fixture(scope="module")
def corpus(tmp_path_factory):
    """Five folders of six files each whose word weights differ; the words of each file."""
    root = tmp_path_factory.mktemp("groups")
    rng = random.Random(27)
    files = {}
    for g, name in enumerate(FOLDERS):
        (root / name).mkdir()
        weights = [1 + ((i * (g + 2)) % 5) for i in range(len(WORDS))]
        for k in range(6):
            words = rng.choices(WORDS, weights=weights, k=rng.randint(5, 40))
            path = root / name / f"{k}.txt"
            path.write_text("、".join(words), encoding="utf-8")
            files[path] = (name, words)
    return root, files


def run_json(cli, *args):
    out = subprocess.run([cli, *args], check=True, capture_output=True).stdout
    return json.loads(out.decode("utf-8"))


@pytest.mark.parametrize("by", ["frequency", "documents"])
def test_crosstab_against_scipy(cli, corpus, by):
    root, files = corpus
    doc = run_json(cli, "crosstab", "--group-by", "folder", "-r", str(root), "--by", by,
                   "--format", "json", "--top", "100")
    # The groups in order of first appearance: the folders sorted by their paths' bytes.
    order = sorted(FOLDERS, key=lambda name: name.encode("utf-8"))
    assert [g["group"] for g in doc["groups"]] == order
    counts = {name: collections.Counter() for name in FOLDERS}
    holding = {name: collections.Counter() for name in FOLDERS}
    documents = collections.Counter()
    for name, words in files.values():
        counts[name].update(words)
        holding[name].update(set(words))
        documents[name] += 1
    held = holding if by == "documents" else counts
    sizes = [documents[n] if by == "documents" else sum(counts[n].values()) for n in order]
    total, *rows = doc["keywords"]
    assert total["text"] == "(total)"
    assert [total["groups"][n]["count"] for n in order] == sizes
    assert sorted(r["text"] for r in rows) == sorted(WORDS)
    n = sum(sizes)
    for row in rows:
        observed = [held[name][row["text"]] for name in order]
        assert [row["groups"][name]["count"] for name in order] == observed, row["text"]
        table = [observed, [s - o for s, o in zip(sizes, observed)]]
        chi2, p, dof, expected = scipy_stats.chi2_contingency(table, correction=False)
        assert dof == len(order) - 1
        assert row["chi2"] == pytest.approx(chi2, rel=1e-9, abs=1e-12)
        assert row["p"] == pytest.approx(p, rel=1e-9, abs=1e-15)
        assert row["cramers_v"] == pytest.approx(math.sqrt(chi2 / n), rel=1e-9, abs=1e-12)
        row_total = sum(observed)
        for g, name in enumerate(order):
            e = expected[0][g]
            want = (observed[g] - e) / math.sqrt(e * (1 - row_total / n) * (1 - sizes[g] / n))
            assert row["groups"][name]["residual"] == pytest.approx(want, rel=1e-9, abs=1e-12)
            assert row["groups"][name]["percent"] == pytest.approx(100 * observed[g] / sizes[g])


def cli_tsv(cli, *args):
    out = subprocess.run([cli, *args, "--header"], check=True, capture_output=True).stdout
    lines = out.decode("utf-8").split("\n")[:-1]
    header = lines[0].split("\t")
    return header, [line.split("\t") for line in lines[1:]]


def cell(value):
    return "" if value is pandas.NA or (isinstance(value, float) and math.isnan(value)) else value


def test_corpus_crosstab_is_the_cli_table(cli, corpus):
    _, files = corpus
    paths = sorted(str(p) for p in files)[:9]
    frame = veldane.analyze_files(paths).crosstab("path", top=5)
    header, rows = cli_tsv(cli, "crosstab", "--group-by", "path", "--top", "5", *paths)
    assert list(frame.columns) == header
    assert len(frame) == len(rows) == 6
    assert [g["group"] for g in frame.attrs["groups"]] == paths
    for (_, got), want in zip(frame.iterrows(), rows):
        for column, expected in zip(header, want):
            value = cell(got[column])
            if column == "text":
                assert value == expected
            elif column == "kind":
                # The CLI names the kind, the frame numbers it; the total row has none.
                assert (value == "") == (expected == "")
            elif expected == "":
                assert value == ""
            else:
                assert float(value) == pytest.approx(float(expected), rel=1e-15), column


def test_group_keyness_is_keyness_of_each_file_against_the_others(corpus):
    _, files = corpus
    paths = sorted(str(p) for p in files)[:4]
    frame = veldane.analyze_files(paths).keyness("path", all=True)
    assert frame.columns[0] == "group"
    for path in paths:
        others = [p for p in paths if p != path]
        want = veldane.keyness([path], others, all=True)
        got = frame[frame["group"] == path].drop(columns="group").reset_index(drop=True)
        pandas.testing.assert_frame_equal(got, want.reset_index(drop=True), check_dtype=False)


def test_one_group_is_refused(cli, corpus):
    root, _ = corpus
    result = subprocess.run([cli, "keyness", "--group-by", "folder", "-r", str(root / "春")],
                            capture_output=True)
    assert result.returncode == 1
    assert b"folder: only one group (.); nothing to compare" in result.stderr
    with pytest.raises(ValueError, match="only one group"):
        veldane.analyze_files([str(next(iter(files_of(corpus))))]).crosstab("path")


def files_of(corpus):
    return corpus[1].keys()


def test_table_groups_in_python_and_the_cli(cli, tmp_path):
    """The groups of a table's column: Corpus.crosstab of read_table is the CLI's table."""
    rng = random.Random(5)
    lines = ["answer,gender"]
    for i in range(40):
        lines.append("、".join(rng.choices(WORDS, k=rng.randint(2, 8))) + "," + ("女性", "男性")[i % 2])
    path = tmp_path / "answers.csv"
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")
    frame = veldane.read_table(str(path), text="answer").crosstab("gender", top=4)
    header, rows = cli_tsv(cli, "crosstab", "--text-column", "answer", "--group-by", "gender",
                           "--top", "4", str(path))
    assert list(frame.columns) == header
    assert [row[0] for row in rows] == list(frame["text"])
    assert [int(row[header.index("count:女性")]) for row in rows] == list(frame["count:女性"])
    assert [g["documents"] for g in frame.attrs["groups"]] == [20, 20]
    with pytest.raises(ValueError, match="no variable age"):
        veldane.read_table(str(path), text="answer").crosstab("age")


def test_many_groups_are_allowed_with_a_note(cli, tmp_path):
    paths = []
    for i in range(101):
        path = tmp_path / f"{i:03}.txt"
        path.write_text("カメラ、" + WORDS[i % len(WORDS)], encoding="utf-8")
        paths.append(str(path))
    result = subprocess.run([cli, "crosstab", "--group-by", "path", "--top", "1", *paths],
                            capture_output=True)
    assert result.returncode == 0
    assert b"note: path has 101 values" in result.stderr
    quiet = subprocess.run([cli, "crosstab", "-q", "--group-by", "path", "--top", "1", *paths],
                           capture_output=True)
    assert quiet.stderr == b"" and quiet.stdout == result.stdout
    with pytest.warns(UserWarning, match="path has 101 values"):
        frame = veldane.analyze_files(paths).crosstab("path", top=1)
    assert len(frame.columns) == 4 + 3 * 101 + 3
