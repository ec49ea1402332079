# SPDX-License-Identifier: GPL-3.0-or-later

"""veldane.keyness: the choice of the reference's form; the rows and measures are the compiled
part's (app/statistics/keyness.h, stats/keyness.h), the same as veldane-cli keyness."""

from __future__ import annotations

import collections.abc
import os
from typing import TYPE_CHECKING, Iterable, Literal, Mapping, Union

from . import _veldane
from ._veldane import Corpus, analyze_files

if TYPE_CHECKING:
    import pandas

    _Sources = Union[Corpus, Iterable[Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]]]


def _as_corpus(source: _Sources, what: str, tokens: str) -> Corpus:
    if isinstance(source, Corpus):
        return source
    if isinstance(source, (str, bytes, os.PathLike)):
        raise TypeError(f"{what} must be a Corpus or a list of paths, not one path")
    # The rows per file are not needed: the corpus is merged.
    return analyze_files(list(source), per_file=False, tokens=tokens)


def keyness(
    target: _Sources,
    reference: _Sources | pandas.DataFrame | Mapping[str, int],
    *,
    by: Literal["frequency", "documents"] = "frequency",
    p: float = 0.05,
    bonferroni: bool = False,
    negative: bool = False,
    all: bool = False,
    reference_documents: int | None = None,
    tokens: Literal["keyword", "word", "compound"] = "keyword",
) -> pandas.DataFrame:
    """The keywords of `target` that are characteristic of it against `reference`, as
    `veldane-cli keyness` lists them.

    target: a Corpus (from analyze_files) or a list of paths, read as analyze_files reads them.
    reference: the same, or a frequency list: a mapping of text to frequency, or a DataFrame
        with the columns text and frequency (and documents and kind, when present).
    by: 'frequency' compares occurrences against the corpora's sizes; 'documents' the number of
        documents that hold each keyword against the numbers of documents (a frequency list
        then needs its documents column and reference_documents).
    p, bonferroni, negative, all: which rows: by default the positive keywords with p <= 0.05;
        bonferroni divides p by the number of rows; negative adds the negative keywords; all
        gives every row.
    tokens: what is counted in the corpora read from paths ('keyword', 'word' or 'compound',
        as analyze_files takes it; ValueError for another value); a Corpus given keeps what
        it counted.

    Returns a DataFrame, positive keywords first, each group by ll descending, with the columns
    text, kind (Int64, missing where a frequency list gives none), length, frequency (or
    documents), reference_frequency (or reference_documents), ll, ll2, chi2, chi2_yates,
    log_ratio, pct_diff, bic, p (float64) and sign (int64). The measures are computed by the
    engine's code, the same values as veldane-cli's. attrs["sizes"] holds the corpora's sizes
    as the json of veldane-cli keyness does: {"target": {"tokens": c, "types", "documents"},
    "reference": {"tokens": d, ...}, "N": c + d}, documents None where a frequency list's number
    is not given. ValueError when a corpus holds no keyword.
    """
    options = dict(by=by, p=p, bonferroni=bonferroni, negative=negative, all=all)
    target_corpus = _as_corpus(target, "target", tokens)
    if isinstance(reference, collections.abc.Mapping):
        return _veldane._keyness_list(
            target_corpus,
            list(reference.keys()),
            [int(value) for value in reference.values()],
            documents=None,
            kinds=None,
            reference_documents=reference_documents,
            **options,
        )
    if type(reference).__name__ == "DataFrame" and hasattr(reference, "columns"):
        columns = reference.columns
        if "text" not in columns or "frequency" not in columns:
            raise ValueError("a reference DataFrame needs the columns text and frequency")

        def ints(name: str) -> list[int] | None:
            if name not in columns:
                return None
            return [int(value) for value in reference[name].fillna(-1)]

        def kinds() -> list[int] | None:
            # Numbers, or the names that analyze prints (漢字, ...); anything else is no kind.
            if "kind" not in columns:
                return None
            numbers = _veldane._kind_numbers()
            out = []
            for value in reference["kind"]:
                if isinstance(value, str):
                    out.append(numbers.get(value, -1))
                elif value is None or value != value:
                    out.append(-1)
                else:
                    out.append(int(value))
            return out

        return _veldane._keyness_list(
            target_corpus,
            list(reference["text"]),
            ints("frequency"),
            documents=ints("documents"),
            kinds=kinds(),
            reference_documents=reference_documents,
            **options,
        )
    if reference_documents is not None:
        raise ValueError("reference_documents applies to a frequency list only")
    reference_corpus = _as_corpus(reference, "reference", tokens)
    return _veldane._keyness_corpora(target_corpus, reference_corpus, **options)
