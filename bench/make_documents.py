#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the survey tables that bench/compare.sh reads (BENCH_ONLY=documents): 100,000 answers
made of the lines of a UTF-8 text, about 500 bytes each (about 50 MB), with a gender and an age
group, as

    answers.csv   id,gender,age,answer (UTF-8, Python's csv module: quotes where needed)
    answers.txt   the answers alone, one a line
    answers.xlsx  the CSV's rows in one sheet (openpyxl, write-only mode)

Usage: make_documents.py TEXT.utf8 FOLDER [ANSWERS]. The same text gives the same files."""

import csv
import os
import sys

import openpyxl

GENDERS = ["女性", "男性", "回答しない"]
AGES = ["10代", "20代", "30代", "40代", "50代", "60代以上"]
ANSWER_BYTES = 360


def answers(text_path, count):
    """`count` answers: the text's non-blank lines one after another, joined with a space
    until an answer holds ANSWER_BYTES bytes (the last line takes it to about 500 on the
    benchmark text); the text starts again if it runs out."""
    made = 0
    while made < count:
        with open(text_path, encoding="utf-8") as text:
            parts, size = [], 0
            for line in text:
                line = line.strip()
                if not line:
                    continue
                parts.append(line)
                size += len(line.encode("utf-8")) + 1
                if size >= ANSWER_BYTES:
                    yield " ".join(parts)
                    made += 1
                    if made == count:
                        return
                    parts, size = [], 0


def main():
    text_path, folder = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 100_000
    os.makedirs(folder, exist_ok=True)
    rows = [
        (i + 1, GENDERS[(i * 7) % 3], AGES[(i * 5 // 3) % 6], answer)
        for i, answer in enumerate(answers(text_path, count))
    ]
    # Each file under a temporary name first, so that a run stopped half way leaves none.
    with open(os.path.join(folder, "answers.csv.part"), "w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out)
        writer.writerow(["id", "gender", "age", "answer"])
        writer.writerows(rows)
    with open(os.path.join(folder, "answers.txt.part"), "w", encoding="utf-8") as out:
        out.writelines(row[3] + "\n" for row in rows)
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("answers")
    sheet.append(["id", "gender", "age", "answer"])
    for row in rows:
        sheet.append(row)
    book.save(os.path.join(folder, "answers.xlsx.part"))
    for name in ("answers.csv", "answers.txt", "answers.xlsx"):
        os.replace(os.path.join(folder, name + ".part"), os.path.join(folder, name))


if __name__ == "__main__":
    main()
