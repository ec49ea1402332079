# Type stubs of the compiled part of veldane.
from os import PathLike
from typing import Iterator, Literal, overload

import pandas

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
    ) -> KeywordView: ...
    def sort_by(self, key: SortKey, ascending: bool | None = None) -> KeywordView: ...

class Analysis(KeywordView):
    @property
    def text(self) -> str: ...
    @property
    def segmented(self) -> str: ...
    @property
    def units(self) -> Literal["codepoints", "utf16"]: ...
    @property
    def has_positions(self) -> bool: ...

def analyze(
    text: str,
    *,
    positions: bool = True,
    units: Literal["codepoints", "utf16"] = "codepoints",
    segmented: bool = True,
) -> Analysis: ...
def kwic(source: KeywordView | str, keyword: str | Keyword, width: int = 30) -> list[str]: ...
def kind_name(kind: int) -> str: ...

Encoding = Literal[
    "auto", "utf-8", "utf8", "utf-16le", "utf-16be", "cp932", "shift_jis", "euc-jp", "iso-2022-jp"
]
StrPath = str | bytes | PathLike[str] | PathLike[bytes]

def read_text(
    path: StrPath, encoding: Encoding | str = "auto", errors: Literal["strict", "replace"] = "strict"
) -> str: ...
