# SPDX-License-Identifier: GPL-3.0-or-later
"""veldane-cli on workbooks made by openpyxl: each row with an answer is a document labelled
path:row, the other columns its variables, --sheet picks a sheet; the same answers as a CSV
file written by Python's csv module give the same rows; a file that is no workbook or lacks the
sheet is named with what was found, exit 1, and --keep-going reads the other inputs."""

import csv
import subprocess
import zipfile

import pytest

from conftest import import_or_skip

openpyxl = import_or_skip("openpyxl")

HEADER = ["id", "gender", "answer"]
ROWS = [
    [1, "女性", "カメラが好きです"],
    [2, "男性", None],
    [3, "男性", "テレビとラジオ"],
    [4, "女性", "ラジオ"],
]


def write_workbook(path):
    book = openpyxl.Workbook()
    first = book.active
    first.title = "回答"
    first.append(HEADER)
    for row in ROWS:
        first.append(row)
    second = book.create_sheet("二回目")
    second.append(["answer", "age"])
    second.append(["カメラとテレビ", "20代"])
    book.save(path)
    return str(path)


def write_csv(path):
    with open(path, "w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out)
        writer.writerow(HEADER)
        writer.writerows(["" if cell is None else cell for cell in row] for row in ROWS)
    return str(path)


def run(cli, *args):
    return subprocess.run([cli, "analyze", *args], capture_output=True, text=True)


def per_file(cli, *args):
    done = run(cli, "--per-file", *args)
    assert done.returncode == 0, done.stderr
    return [line.split("\t") for line in done.stdout.splitlines()]


def test_rows_of_the_first_sheet_or_the_named_one(cli, tmp_path):
    book = write_workbook(tmp_path / "s.xlsx")
    rows = per_file(cli, "--text-column", "answer", book)
    # Row 3 (id 2) has no answer; the header is row 1.
    assert sorted({row[0] for row in rows}) == [f"{book}:2", f"{book}:4", f"{book}:5"]
    # The CSV of the same answers has the same rows, one line per row.
    table = write_csv(tmp_path / "s.csv")
    from_csv = per_file(cli, "--text-column", "answer", table)
    assert [row[1:] for row in rows] == [row[1:] for row in from_csv]
    assert [row[0].replace(book, table) for row in rows] == [row[0] for row in from_csv]

    second = per_file(cli, "--text-column", "answer", "--sheet", "二回目", book)
    assert {row[0] for row in second} == {f"{book}:2"}
    assert per_file(cli, "--text-column", "1", "--sheet", "二回目", book) == second

    women = per_file(cli, "--text-column", "answer", "--where", "gender=女性", book)
    assert sorted({row[0] for row in women}) == [f"{book}:2", f"{book}:5"]
    # Numbers are variables as the shortest decimal.
    one = per_file(cli, "--text-column", "answer", "--where", "id=4", book)
    assert {row[0] for row in one} == {f"{book}:5"}


@pytest.mark.parametrize(
    "name, make, message",
    [
        ("text.xlsx", lambda path: path.write_text("id,answer\n"), "not an XLSX workbook (Not a zip archive)"),
        (
            "other.xlsx",
            lambda path: zipfile.ZipFile(path, "w").writestr("word/document.xml", "<w/>"),
            "not an XLSX workbook (no xl/workbook.xml)",
        ),
    ],
)
def test_a_file_that_is_no_workbook(cli, tmp_path, name, make, message):
    bad = tmp_path / name
    make(bad)
    good = write_workbook(tmp_path / "s.xlsx")
    done = run(cli, "--text-column", "answer", str(bad))
    assert (done.returncode, done.stdout) == (1, "")
    assert done.stderr == f"veldane-cli: {bad}: {message}\n"
    going = run(cli, "--keep-going", "--per-file", "--text-column", "answer", str(bad), good)
    assert going.returncode == 1
    assert going.stdout.splitlines()[0].startswith(f"{good}:2\t")
    assert going.stderr == (
        f"veldane-cli: {bad}: {message}\n"
        "veldane-cli: 1 input(s) could not be read and are left out\n"
    )


def test_a_missing_sheet_or_column_lists_what_there_is(cli, tmp_path):
    book = write_workbook(tmp_path / "s.xlsx")
    done = run(cli, "--text-column", "answer", "--sheet", "三回目", book)
    assert (done.returncode, done.stdout) == (1, "")
    assert done.stderr == f'veldane-cli: {book}: no sheet named "三回目" (the sheets: 回答, 二回目)\n'
    done = run(cli, "--text-column", "comment", book)
    assert (done.returncode, done.stdout) == (1, "")
    assert done.stderr == (
        f"veldane-cli: {book}: column comment not found (the columns: id, gender, answer)\n"
    )


def test_a_large_sheet_reads_as_its_csv_and_stops_at_a_bad_row(cli, tmp_path):
    # 20,000 answers of about 300 characters: the sheet's XML is tens of MB, inflated on a
    # thread of its own while it is parsed.
    answers = [f"{i}番目の回答はカメラとテレビとラジオ。" * 12 for i in range(20_000)]
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("回答")
    sheet.append(["id", "answer"])
    for i, answer in enumerate(answers):
        sheet.append([i, answer])
    path = str(tmp_path / "large.xlsx")
    book.save(path)
    table = str(tmp_path / "large.csv")
    with open(table, "w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out)
        writer.writerow(["id", "answer"])
        writer.writerows(enumerate(answers))
    rows = per_file(cli, "--text-column", "answer", path)
    from_csv = per_file(cli, "--text-column", "answer", table)
    assert len(rows) > 20_000
    assert [row[1:] for row in rows] == [row[1:] for row in from_csv]
    assert [row[0].replace(path, table) for row in rows] == [row[0] for row in from_csv]

    # A cell right of the header's last column, near the start: the reading stops there.
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("回答")
    sheet.append(["id", "answer"])
    for i, answer in enumerate(answers):
        sheet.append([i, answer, "余分"] if i == 10 else [i, answer])
    bad = str(tmp_path / "bad.xlsx")
    book.save(bad)
    done = run(cli, "--text-column", "answer", bad)
    assert (done.returncode, done.stdout) == (1, "")
    assert done.stderr == (
        f"veldane-cli: {bad}: row 12, column C: a cell right of the header's last column, B\n"
    )
