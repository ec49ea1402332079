# SPDX-License-Identifier: GPL-3.0-or-later
"""Documents with variables in Python (read_table, analyze_frame, document_frame, where) against
veldane-cli's --text-column, --where and --per-file on the same tables, written with Python's csv
module in UTF-8 with its mark and in CP932."""

import csv
import subprocess

import pandas
import pytest

import veldane

ROWS = [
    ("1", "女性", "カメラが好きです"),
    ("2", "男性", "テレビとラジオ"),
    ("3", "女性", ""),
    ("4", "男性", "カメラ\nとテレビ"),
]


def write_csv(path, encoding):
    with open(path, "w", newline="", encoding=encoding) as out:
        writer = csv.writer(out)
        writer.writerow(["id", "gender", "answer"])
        writer.writerows(ROWS)
    return str(path)


def per_file(cli, *args):
    out = subprocess.run(
        [cli, "analyze", "--per-file", *args], check=True, capture_output=True
    ).stdout
    return sorted(tuple(line.split("\t")) for line in out.decode("utf-8").splitlines())


@pytest.mark.parametrize("encoding", ["utf-8-sig", "cp932"])
def test_read_table_gives_the_documents_and_rows_of_the_cli(cli, tmp_path, encoding):
    path = write_csv(tmp_path / "s.csv", encoding)
    corpus = veldane.read_table(path, text="answer")
    frame = corpus.document_frame()
    # Row 4 (the third answer) is empty and no document; rows are lines 2, 3 and 5 of the file.
    assert list(frame["label"]) == [f"{path}:2", f"{path}:3", f"{path}:5"]
    assert list(frame["gender"]) == ["女性", "男性", "男性"]
    assert list(frame["id"]) == ["1", "2", "4"]
    expected = per_file(cli, "--text-column", "answer", path)
    rows = corpus.per_file()
    got = sorted(
        (row.path, row.text, row.kind_name, str(row.length), str(row.frequency))
        for row in rows.itertuples()
    )
    assert got == expected

    men = corpus.where(gender="男性")
    assert list(men.document_frame()["label"]) == [f"{path}:3", f"{path}:5"]
    cli_men = per_file(cli, "--text-column", "answer", "--where", "gender=男性", path)
    assert sorted({row[0] for row in cli_men}) == [f"{path}:3", f"{path}:5"]
    assert men.documents == 2


def test_analyze_frame_counts_as_the_cli_counts_the_table(cli, tmp_path):
    path = write_csv(tmp_path / "s.csv", "utf-8")
    frame = pandas.DataFrame(ROWS, columns=["id", "gender", "answer"])
    corpus = veldane.analyze_frame(frame, text="answer")
    assert list(corpus.document_frame()["gender"]) == ["女性", "男性", "男性"]
    out = subprocess.run(
        [cli, "analyze", "--text-column", "answer", path], check=True, capture_output=True
    ).stdout.decode("utf-8")
    expected = sorted((line.split("\t")[0], int(line.split("\t")[3])) for line in out.splitlines())
    got = sorted(zip(corpus.to_pandas()["text"], corpus.to_pandas()["frequency"]))
    assert got == expected


def test_where_on_an_unknown_variable_lists_the_variables(tmp_path):
    path = write_csv(tmp_path / "s.csv", "utf-8")
    with pytest.raises(ValueError, match=r"no variable age \(the variables: id, gender, path"):
        veldane.analyze_files([path], text_column="answer", where={"age": "20"})
