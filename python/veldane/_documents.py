# SPDX-License-Identifier: GPL-3.0-or-later

"""Documents with variables: the rows of a table read from a file or a pandas DataFrame."""

from ._veldane import _analyze_columns, analyze_files


def read_table(path, text="answer", sheet=None, **reading):
    """Reads the table file `path` (.csv, .tsv or .xlsx; its first row the header) into a Corpus
    whose documents are the rows with text in the column `text` (a header's name, or its number
    from 1), the other columns their variables: `veldane-cli --text-column TEXT [--sheet SHEET]`.
    `reading` takes the keyword arguments of analyze_files (encoding, tokens, where, ...)."""
    return analyze_files([path], text_column=str(text), sheet=sheet, **reading)


def analyze_frame(frame, text="answer", **reading):
    """A Corpus of the rows of the pandas DataFrame `frame` whose cell in the column `text` is
    not empty (nor missing): every other column is a variable, its values as str; a row's label
    is its index as str. `reading` takes tokens, jobs and normalize."""
    if text not in frame.columns:
        names = ", ".join(str(name) for name in frame.columns)
        raise ValueError(f"column {text} not found (the columns: {names})")
    texts = ["" if value is None or value != value else str(value) for value in frame[text]]
    names = [str(name) for name in frame.columns if name != text]
    columns = [
        ["" if value is None or value != value else str(value) for value in frame[name]]
        for name in frame.columns
        if name != text
    ]
    labels = [str(label) for label in frame.index]
    return _analyze_columns(texts, labels, names, columns, **reading)
