# SPDX-License-Identifier: GPL-3.0-or-later
# Type stubs of the compiled part of veldane.
from os import PathLike
from typing import Iterable, Iterator, Literal, overload

import networkx
import pandas

from ._clustering import Clustering

# What Corpus.ca returns (a types.SimpleNamespace of these attributes).
class _CorrespondenceAnalysis:
    inertia: pandas.DataFrame
    rows: pandas.DataFrame
    columns: pandas.DataFrame
    notes: list[str]

__version__: str

class DecodeError(ValueError):
    encoding: str
    offset: int
    line: int
    column: int
    filename: str | bytes | PathLike[str] | PathLike[bytes]

class Keyword(tuple[str, int, str, int, int, list[int]]):
    @property
    def text(self) -> str: ...
    @property
    def kind(self) -> int: ...
    @property
    def kind_name(self) -> str: ...
    @property
    def length(self) -> int: ...
    @property
    def frequency(self) -> int: ...
    @property
    def positions(self) -> list[int]: ...

class CorpusKeyword(tuple[str, int, str, int, int, int]):
    @property
    def text(self) -> str: ...
    @property
    def kind(self) -> int: ...
    @property
    def kind_name(self) -> str: ...
    @property
    def length(self) -> int: ...
    @property
    def frequency(self) -> int: ...
    @property
    def documents(self) -> int: ...

class KwicLine(tuple[str, str, str, int, int, int]):
    @property
    def left(self) -> str: ...
    @property
    def keyword(self) -> str: ...
    @property
    def right(self) -> str: ...
    @property
    def position(self) -> int: ...
    @property
    def line(self) -> int: ...
    @property
    def column(self) -> int: ...

MatchMode = Literal["partial", "exact", "prefix", "suffix"]
SortKey = Literal["text", "kind", "length", "frequency"]

class KeywordView:
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> Keyword: ...
    @overload
    def __getitem__(self, index: slice) -> list[Keyword]: ...
    def __iter__(self) -> Iterator[Keyword]: ...
    @property
    def keywords(self) -> list[Keyword]: ...
    def to_pandas(self) -> pandas.DataFrame: ...
    def filter(
        self,
        search: str | None = None,
        *,
        match: MatchMode = "partial",
        min_length: int | None = None,
        max_length: int | None = None,
        min_frequency: int | None = None,
        max_frequency: int | None = None,
        kinds: int | str | Iterable[int | str] | None = None,
    ) -> KeywordView: ...
    def sort_by(self, key: SortKey, ascending: bool | None = None) -> KeywordView: ...
    def _repr_html_(self) -> str: ...

class Analysis(KeywordView):
    @property
    def text(self) -> str: ...
    @property
    def segmented(self) -> str: ...
    @property
    def units(self) -> Literal["codepoints", "utf16"]: ...
    @property
    def has_positions(self) -> bool: ...
    def __reduce__(self) -> tuple[object, ...]: ...

Normalization = Literal["nfkc", "nfkc_cf"]
# What an analysis counts: the keywords, the words or the compounds.
TokenUnit = Literal["keyword", "word", "compound"]

def analyze(
    text: str,
    *,
    positions: bool = True,
    units: Literal["codepoints", "utf16"] = "codepoints",
    segmented: bool = True,
    normalize: Normalization | None = None,
    tokens: TokenUnit = "keyword",
) -> Analysis: ...
def kwic(
    source: KeywordView | str, keyword: str | Keyword, width: int = 30, *, substring: bool = False
) -> list[KwicLine]: ...
def kind_name(kind: int) -> str: ...

Encoding = Literal[
    "auto", "utf-8", "utf8", "utf-16le", "utf-16be", "cp932", "shift_jis", "euc-jp", "iso-2022-jp"
]
StrPath = str | bytes | PathLike[str] | PathLike[bytes]

@overload
def read_text(
    path: StrPath,
    encoding: Encoding | str = "auto",
    errors: Literal["strict", "replace"] = "strict",
    *,
    with_encoding: Literal[False] = False,
) -> str: ...
@overload
def read_text(
    path: StrPath,
    encoding: Encoding | str = "auto",
    errors: Literal["strict", "replace"] = "strict",
    *,
    with_encoding: Literal[True],
) -> tuple[str, str]: ...

class Corpus:
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> CorpusKeyword: ...
    @overload
    def __getitem__(self, index: slice) -> list[CorpusKeyword]: ...
    def __iter__(self) -> Iterator[CorpusKeyword]: ...
    @property
    def keywords(self) -> list[CorpusKeyword]: ...
    @property
    def documents(self) -> int: ...
    @property
    def failures(self) -> list[tuple[StrPath, Exception]]: ...
    # The frames below hold the corpus's sizes in attrs["sizes"]: {"corpus": {"tokens": int,
    # "types": int, "documents": int}, "N": int}, as veldane-cli's json; network() puts them in
    # the graph's graph["sizes"] (or the edge frame's attrs).
    def to_pandas(self) -> pandas.DataFrame: ...
    def dispersion(self, parts: int | None = None) -> pandas.DataFrame: ...
    # By the groups of a variable of the documents (path, folder, a table's column, ...).
    def keyness(
        self,
        group_by: str,
        *,
        by: Literal["frequency", "documents"] = "frequency",
        p: float = 0.05,
        bonferroni: bool = False,
        negative: bool = False,
        all: bool = False,
    ) -> pandas.DataFrame: ...
    def crosstab(
        self, group_by: str, *, by: Literal["frequency", "documents"] = "frequency", top: int = 60
    ) -> pandas.DataFrame: ...
    def terms(self, *, lr_count: Literal["token", "type"] = "token") -> pandas.DataFrame: ...
    def collocates(
        self, keyword: str, *, left: int = 5, right: int = 5, min_cooccurrence: int = 1
    ) -> pandas.DataFrame: ...
    def ngrams(
        self,
        n: int | tuple[int, int] = 2,
        *,
        tokens: TokenUnit = "word",
    ) -> pandas.DataFrame: ...
    def ca(
        self,
        group_by: str | None = None,
        *,
        rows: int = 60,
        select: Literal["chi2", "frequency"] = "chi2",
        by: Literal["frequency", "documents"] = "frequency",
        scaling: Literal["standard", "principal", "symmetric", "biplot"] = "standard",
        dimensions: int = 2,
    ) -> _CorrespondenceAnalysis: ...
    def cluster(
        self,
        *,
        words: int = 50,
        unit: Literal["document", "line"] = "document",
        distance: Literal["jaccard", "dice", "simpson", "cosine", "euclid"] = "jaccard",
        method: Literal["ward", "average", "complete"] = "ward",
        clusters: int = 10,
    ) -> Clustering: ...
    def network(
        self,
        *,
        nodes: int = 100,
        edges: int | None = None,
        unit: Literal["line", "document"] = "line",
        coefficient: Literal["jaccard", "dice", "simpson", "cosine"] = "jaccard",
        min_weight: float | None = None,
        communities: Literal[
            "fast-greedy", "walktrap", "louvain", "leiden", "edge-betweenness", "none"
        ] = "fast-greedy",
        layout: Literal["fr", "kk", "none"] = "fr",
        seed: int = 1,
        mst_only: bool = False,
        drop_isolated: bool = False,
    ) -> networkx.Graph | pandas.DataFrame: ...
    def document_frame(self) -> pandas.DataFrame: ...
    def where(self, **values: object) -> Corpus: ...
    def per_file(self) -> pandas.DataFrame: ...
    def _repr_html_(self) -> str: ...

def analyze_files(
    paths: Iterable[StrPath] | StrPath,
    *,
    encoding: Encoding | str = "auto",
    errors: Literal["strict", "replace"] = "strict",
    normalize: Normalization | None = None,
    jobs: int | None = None,
    keep_going: bool = False,
    per_file: bool = True,
    stop_words: StrPath | None = None,
    tokens: TokenUnit = "keyword",
    documents_by: Literal["file", "line", "paragraph"] = "file",
    text_column: str | None = None,
    sheet: str | None = None,
    where: dict[str, object] | None = None,
) -> Corpus: ...
def _analyze_columns(
    texts: list[str],
    labels: list[str],
    names: list[str],
    columns: list[list[str]],
    *,
    tokens: TokenUnit = "keyword",
    jobs: int | None = None,
    normalize: Normalization | None = None,
) -> Corpus: ...
def _attach_documents(
    corpus: Corpus,
    labels: list[str],
    names: list[str],
    columns: list[list[str]],
    tokens: list[int],
    types: list[int],
) -> None: ...
def analyze_texts(texts: Iterable[str], *, tokens: TokenUnit = "keyword") -> Corpus: ...
def merge_corpora(corpora: Iterable[Corpus]) -> Corpus: ...
def _keyness_corpora(
    target: Corpus,
    reference: Corpus,
    *,
    by: str,
    p: float,
    bonferroni: bool,
    negative: bool,
    all: bool,
) -> pandas.DataFrame: ...
def _keyness_list(
    target: Corpus,
    texts: Iterable[str],
    frequencies: list[int],
    *,
    documents: list[int] | None,
    kinds: list[int] | None,
    reference_documents: int | None,
    by: str,
    p: float,
    bonferroni: bool,
    negative: bool,
    all: bool,
) -> pandas.DataFrame: ...
def _kind_numbers() -> dict[str, int]: ...
