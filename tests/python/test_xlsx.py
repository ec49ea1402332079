# SPDX-License-Identifier: GPL-3.0-or-later

"""veldane-cli's tables as XLSX, read back with openpyxl: one sheet whose header row is bold and
frozen (the panes at A2), and whose cells are those of the TSV of the same command, texts as
strings and numbers as numbers."""

import math
import subprocess

import pytest

from conftest import SAMPLES, SOURCE_DIR, import_or_skip

CORPUS = sorted(str(path) for path in (SOURCE_DIR / "samples" / "corpus").rglob("*.txt"))
MUSEUM = str(SOURCE_DIR / "samples" / "corpus" / "museum.txt")
STATION = str(SOURCE_DIR / "samples" / "corpus" / "station.txt")

# Each kind of table veldane-cli writes, as the arguments that make it.
TABLES = [
    pytest.param(["analyze", str(SAMPLES[0])], id="analyze-one-input"),
    pytest.param(["analyze", "--documents", *CORPUS], id="analyze-corpus"),
    pytest.param(["analyze", "--kind", "compound", "--top", "5", *CORPUS], id="analyze-filtered"),
    pytest.param(["analyze", "--dispersion", *CORPUS], id="dispersion"),
    pytest.param(["keyness", "--all", MUSEUM, "--reference", STATION], id="keyness"),
    pytest.param(["terms", *CORPUS], id="terms"),
    pytest.param(["collocates", "図書館", *CORPUS], id="collocates"),
    pytest.param(["ngrams", *CORPUS], id="ngrams"),
    pytest.param(["keyness", "--group-by", "path", "--all", *CORPUS], id="keyness-by-group"),
    pytest.param(["crosstab", "--group-by", "path", *CORPUS], id="crosstab"),
]


def tsv_rows(cli, args):
    out = subprocess.run([cli, *args, "--header"], check=True, capture_output=True).stdout
    return [line.split("\t") for line in out.decode("utf-8").split("\n")[:-1]]


def expected_cell(text):
    """The value of a TSV cell in a sheet: an empty cell, an integer, a real or a text."""
    if text == "":
        return None
    try:
        return int(text)
    except ValueError:
        pass
    try:
        return float(text)
    except ValueError:
        return text


@pytest.mark.parametrize("args", TABLES)
def test_sheet_is_the_tsv(cli, tmp_path, args):
    openpyxl = import_or_skip("openpyxl")
    path = tmp_path / "table.xlsx"
    subprocess.run([cli, *args, "--format", "xlsx", "--output", str(path)], check=True)
    expected = tsv_rows(cli, args)
    assert len(expected) > 1, "the table has rows"
    book = openpyxl.load_workbook(path)
    assert len(book.worksheets) == 1
    sheet = book.active
    assert sheet.freeze_panes == "A2"
    rows = list(sheet.iter_rows())
    assert len(rows) == len(expected)
    header = expected[0]
    assert [cell.value for cell in rows[0]] == header
    assert all(cell.font.b for cell in rows[0])
    for number, (row, want) in enumerate(zip(rows[1:], expected[1:]), start=2):
        assert not any(cell.font.b for cell in row), number
        values = [cell.value for cell in row] + [None] * (len(header) - len(row))
        assert len(values) == len(want), number
        for name, value, text in zip(header, values, want):
            where = f"row {number}, {name}"
            cell = expected_cell(text)
            # The keyword's text is a string even when it is made of digits.
            if name in ("text", "kind", "units") and text == "":
                # An empty cell, such as the kind of a crosstab's total row.
                assert value is None, where
            elif name in ("text", "kind", "units"):
                assert isinstance(value, str) and value == text, where
            elif name in ("length", "frequency", "documents"):
                assert type(value) is int and value == int(text), where
            elif cell is None:
                assert value is None, where
            elif isinstance(cell, int):
                assert type(value) is int and value == cell, where
            elif isinstance(cell, float):
                # libxlsxwriter writes 16 significant digits ("%.16G"), the TSV the shortest
                # that reads back as the double.
                assert type(value) is float and math.isclose(value, cell, rel_tol=1e-15), where
            else:
                assert value == cell, where


def test_xlsx_needs_an_output_file(cli):
    result = subprocess.run(
        [cli, "analyze", "--format", "xlsx", str(SAMPLES[0])], capture_output=True
    )
    assert result.returncode == 2
    assert result.stdout == b""
    assert b"--format xlsx needs --output FILE" in result.stderr


def test_unwritable_output_names_the_file(cli, tmp_path):
    path = tmp_path / "missing" / "table.xlsx"
    result = subprocess.run(
        [cli, "terms", "--format", "xlsx", "--output", str(path), *CORPUS], capture_output=True
    )
    assert result.returncode == 1
    assert f"cannot write to '{path}'".encode() in result.stderr


@pytest.mark.parametrize(
    "args",
    [
        pytest.param(["network", "--format", "xlsx", "--output", "x.xlsx", *CORPUS], id="network"),
        pytest.param(["kwic", "--format", "xlsx", "--output", "x.xlsx", "図書館"], id="kwic"),
        pytest.param(["analyze", "--output", "x.xlsx", *CORPUS], id="output-without-xlsx"),
        pytest.param(
            ["analyze", "--per-file", "--format", "xlsx", "--output", "x.xlsx", *CORPUS],
            id="per-file",
        ),
    ],
)
def test_usage_errors(cli, tmp_path, args):
    result = subprocess.run([cli, *args], capture_output=True, cwd=tmp_path)
    assert result.returncode == 2
    assert not (tmp_path / "x.xlsx").exists()
