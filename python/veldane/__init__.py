# SPDX-License-Identifier: GPL-3.0-or-later

"""The keywords of Japanese text: words, compounds and short phrases, with their kind, length,
frequency and positions, from the engine of veldane-cli and the Veldane window.

    >>> import veldane
    >>> analysis = veldane.analyze("東京タワーは高い。東京タワーの近くに店がある。")
    >>> analysis[0]
    veldane.Keyword(text='東京タワー', kind=11, kind_name='複合語', length=5, frequency=2, positions=[0, 9])

veldane.keyness lists the keywords that are characteristic of a target corpus against a
reference (log-likelihood, Log Ratio, %DIFF, ...), and Corpus.dispersion how evenly each keyword
spreads over the files; veldane.dask counts the keywords of many files on a Dask cluster.
"""


from ._veldane import (
    Analysis,
    Corpus,
    CorpusKeyword,
    DecodeError,
    Keyword,
    KeywordView,
    KwicLine,
    __version__,
    analyze,
    analyze_files,
    analyze_texts,
    kind_name,
    kwic,
    merge_corpora,
    read_text,
)
from ._documents import analyze_frame, read_table
from ._measures import keyness

__all__ = [
    "Analysis",
    "Corpus",
    "CorpusKeyword",
    "DecodeError",
    "Keyword",
    "KeywordView",
    "KwicLine",
    "analyze",
    "analyze_frame",
    "analyze_files",
    "analyze_texts",
    "keyness",
    "kind_name",
    "kwic",
    "merge_corpora",
    "read_table",
    "read_text",
]

