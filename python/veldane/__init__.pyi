# SPDX-License-Identifier: GPL-3.0-or-later
# Type stubs of the package veldane: what __init__.py takes from the compiled part and from
# _measures.py.
from ._veldane import Analysis as Analysis
from ._veldane import Corpus as Corpus
from ._veldane import CorpusKeyword as CorpusKeyword
from ._veldane import DecodeError as DecodeError
from ._veldane import Keyword as Keyword
from ._veldane import KeywordView as KeywordView
from ._veldane import KwicLine as KwicLine
from ._veldane import __version__ as __version__
from ._veldane import analyze as analyze
from ._veldane import analyze_files as analyze_files
from ._documents import analyze_frame as analyze_frame
from ._documents import read_table as read_table
from ._veldane import analyze_texts as analyze_texts
from ._veldane import kind_name as kind_name
from ._veldane import kwic as kwic
from ._veldane import merge_corpora as merge_corpora
from ._veldane import read_text as read_text
from ._measures import keyness as keyness

__all__ = [
    "Analysis",
    "Corpus",
    "CorpusKeyword",
    "DecodeError",
    "Keyword",
    "KeywordView",
    "KwicLine",
    "analyze",
    "analyze_files",
    "analyze_texts",
    "keyness",
    "kind_name",
    "kwic",
    "merge_corpora",
    "read_text",
]
