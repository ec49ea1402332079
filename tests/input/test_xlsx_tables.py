# SPDX-License-Identifier: GPL-3.0-or-later
"""Workbooks written by openpyxl, or put together with zipfile where openpyxl cannot write what
Excel writes (a formula's cached value, the 1904 date system, rich text), read back by
ReadXlsxTable through xlsx_table_dump. The expected texts come from Python itself: repr() of the
float for numbers, isoformat() of the datetime for dates."""

import datetime
import os
import subprocess
import zipfile

import openpyxl
import pytest

DUMP = os.environ["XLSX_TABLE_DUMP"]


def read(path, sheet=None):
    """The dump's lines split at tabs, or ("error", message)."""
    command = [DUMP, str(path)] + ([sheet] if sheet is not None else [])
    result = subprocess.run(command, capture_output=True, encoding="utf-8")
    lines = [line.split("\t") for line in result.stdout.splitlines()]
    if result.returncode != 0:
        assert result.returncode == 1 and len(lines) == 1, result
        return tuple(lines[0])
    return lines


def number_text(value):
    """Python's shortest round-trip form, without the ".0" that marks a float."""
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def date_text(value):
    if isinstance(value, datetime.datetime) and value.time() != datetime.time(0):
        return value.isoformat(sep=" ")
    if isinstance(value, datetime.time):
        return value.isoformat()
    return value.strftime("%Y-%m-%d")


def test_values_of_every_kind(tmp_path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Sheet1"
    sheet.append(["kind", "value"])
    numbers = [3, -2.5, 0.1, 1 / 3, 1e20, 12345678901234567890, 1e-7, 123456.789, 1e15, 0.0001]
    dates = [datetime.date(2024, 2, 29), datetime.date(1900, 2, 28), datetime.date(1900, 3, 1),
             datetime.datetime(2023, 12, 31, 23, 59, 59), datetime.datetime(2000, 1, 1, 0, 0, 0),
             datetime.time(12, 30)]
    for value in numbers:
        sheet.append(["number", value])
    for value in dates:
        sheet.append(["date", value])
    sheet.append(["true", True])
    sheet.append(["false", False])
    sheet.append(["text", "吾輩は猫である。名前はまだ無い。"])
    sheet.append(["spaces", "  both ends  "])
    sheet.append(["lines", "one\ntwo\tthree\\"])
    custom = [("yyyy\"年\"m\"月\"d\"日\"", 45000, "2023-03-15"),  # 45000 - 25569 days after 1970-01-01
              ("0.00\"m\"", 2.5, "2.5"),  # the quoted m is text, not months
              ("[Red]0.00", 7, "7")]
    for code, value, _ in custom:
        sheet.append(["custom", value])
        sheet.cell(row=sheet.max_row, column=2).number_format = code
    path = tmp_path / "values.xlsx"
    book.save(path)

    expected = [["header", "kind", "value"]]
    # openpyxl writes some numbers with fewer digits than they have (12345678901234567890 as
    # 1.234567890123457e+19), so the values expected are those it reads back.
    stored = [row[1] for row in openpyxl.load_workbook(path).active.iter_rows(
        min_row=2, max_row=1 + len(numbers), values_only=True)]
    expected += [[str(2 + i), "number", number_text(v)] for i, v in enumerate(stored)]
    row = 2 + len(numbers)
    expected += [[str(row + i), "date", date_text(v)] for i, v in enumerate(dates)]
    row += len(dates)
    expected += [[str(row), "true", "TRUE"], [str(row + 1), "false", "FALSE"],
                 [str(row + 2), "text", "吾輩は猫である。名前はまだ無い。"],
                 [str(row + 3), "spaces", "  both ends  "],
                 [str(row + 4), "lines", "one\\ntwo\\tthree\\\\"]]
    row += 5
    expected += [[str(row + i), "custom", text] for i, (_, _, text) in enumerate(custom)]
    assert read(path) == expected


def test_missing_cells_skipped_rows_and_two_sheets(tmp_path):
    book = openpyxl.Workbook()
    first = book.active
    first.title = "Sheet1"
    first["A1"], first["B1"], first["C1"] = "id", "note", "text"
    first["A2"], first["C2"] = 1, "a"
    first["B3"] = "only the middle"
    first["A5"], first["B5"], first["C5"] = 5, "", "e"
    first["A6"].number_format = "0.00"  # a styled cell without a value: a blank row
    second = book.create_sheet("集計")
    second.append(["語", "頻度"])
    second.append(["猫", 12])
    path = tmp_path / "sheets.xlsx"
    book.save(path)

    assert read(path) == [["header", "id", "note", "text"], ["2", "1", "", "a"],
                          ["3", "", "only the middle", ""], ["5", "5", "", "e"]]
    assert read(path, "Sheet1") == read(path)
    assert read(path, "集計") == [["header", "語", "頻度"], ["2", "猫", "12"]]
    assert read(path, "X") == ("error", 'no sheet named "X" (the sheets: Sheet1, 集計)')


def test_header_errors(tmp_path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet["A1"], sheet["C1"] = "a", "c"
    sheet["A2"] = 1
    path = tmp_path / "gap.xlsx"
    book.save(path)
    assert read(path) == ("error", "row 1: column 2 of the header is empty")

    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(["a", "b"])
    sheet["C3"] = "beyond"
    path = tmp_path / "wide.xlsx"
    book.save(path)
    assert read(path) == ("error", "row 3, column C: a cell right of the header's last column, B")


WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr date1904="1"/>
<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>"""

RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>"""

SHARED = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
<si><t>name</t></si><si><t>value</t></si>
<si><r><rPr><b/></rPr><t xml:space="preserve">東京 </t></r><r><t>都</t></r>
<rPh sb="0" eb="2"><t>トウキョウ</t></rPh></si>
<si><t>line_x000D_end</t></si></sst>"""

STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>"""

SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>sum</t></is></c><c r="B2"><f>SUM(1,2)</f><v>3</v></c></row>
<row r="3"><c r="A3" t="inlineStr"><is><t>concat</t></is></c><c r="B3" t="str"><f>"a"&amp;"b"</f><v>ab</v></c></row>
<row r="4"><c r="A4" t="inlineStr"><is><t>error</t></is></c><c r="B4" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>
<row r="5"><c r="A5" t="inlineStr"><is><t>rich</t></is></c><c r="B5" t="s"><v>2</v></c></row>
<row r="7"><c r="A7" t="inlineStr"><is><t>date</t></is></c><c r="B7" s="1"><v>0</v></c></row>
<row r="8"><c r="A8" t="inlineStr"><is><t>escaped</t></is></c><c r="B8" t="s"><v>3</v></c></row>
<row r="9"><c t="inlineStr"><is><t>no reference</t></is></c><c t="b"><v>1</v></c></row>
</sheetData></worksheet>"""


def write_zip(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts.items():
            archive.writestr(name, text)


def test_parts_written_by_hand(tmp_path):
    path = tmp_path / "hand.xlsx"
    write_zip(path, {"xl/workbook.xml": WORKBOOK, "xl/_rels/workbook.xml.rels": RELS,
                     "xl/sharedStrings.xml": SHARED, "xl/styles.xml": STYLES,
                     "xl/worksheets/sheet1.xml": SHEET})
    # Serial 0 of the 1904 system is 1904-01-01.
    assert read(path) == [["header", "name", "value"], ["2", "sum", "3"], ["3", "concat", "ab"],
                          ["4", "error", "#DIV/0!"], ["5", "rich", "東京 都"],
                          ["7", "date", "1904-01-01"], ["8", "escaped", "line\\rend"],
                          ["9", "no reference", "TRUE"]]


def test_files_that_are_not_workbooks(tmp_path):
    text = tmp_path / "text.xlsx"
    text.write_text("a,b\n1,2\n")
    kind, message = read(text)
    assert kind == "error" and message.startswith("not an XLSX workbook (")

    empty_zip = tmp_path / "other.xlsx"
    write_zip(empty_zip, {"word/document.xml": "<document/>"})
    assert read(empty_zip) == ("error", "not an XLSX workbook (no xl/workbook.xml)")

    broken = tmp_path / "broken.xlsx"
    write_zip(broken, {"xl/workbook.xml": WORKBOOK, "xl/_rels/workbook.xml.rels": RELS,
                       "xl/sharedStrings.xml": SHARED, "xl/worksheets/sheet1.xml": SHEET.replace("</sheetData>", "")})
    kind, message = read(broken)
    assert kind == "error" and message.startswith("xl/worksheets/sheet1.xml: not well-formed XML at line ")

    kind, message = read(tmp_path / "missing.xlsx")
    assert kind == "error" and message.startswith("cannot open the file (")
