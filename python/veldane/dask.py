# SPDX-License-Identifier: GPL-3.0-or-later

"""Keyword counts of many documents with Dask: each task reads and analyses a few files (or texts
of a dask.bag) where it runs and hands on only its merged counts; the counts are merged by a tree
reduction, on the workers while there are many and on the client at the last step, so no text
ever leaves the worker that read it.

The result is the same DataFrame, row for row, as veldane.analyze_files(paths).to_pandas() and
`veldane-cli analyze --documents` on the same files: the order and the merge are the engine's.

    >>> from dask.distributed import Client, LocalCluster
    >>> import veldane.dask
    >>> with LocalCluster(n_workers=2, threads_per_worker=1) as cluster, Client(cluster) as client:
    ...     frame = veldane.dask.keyword_counts(paths, client=client)

The paths must name the same files on every worker (a shared folder, or the same copy on each).
"""

from __future__ import annotations

import contextlib
import functools
import os
from typing import TYPE_CHECKING, Iterable, Iterator, Literal

import dask
import dask.bag

import veldane

if TYPE_CHECKING:
    import distributed
    import pandas

__all__ = ["analyze_frame", "keyness", "keyword_counts", "keyword_counts_from_bag"]


def _count_files(
    paths: Iterable[str | bytes],
    encoding: str,
    errors: str,
    normalize: str | None,
    tokens: str = "keyword",
) -> veldane.Corpus:
    # One task's files, one after another: the workers' threads are the parallelism.
    # Only the merged counts travel back, so the per-file rows are not kept.
    return veldane.analyze_files(
        list(paths), encoding=encoding, errors=errors, normalize=normalize, jobs=1,
        per_file=False, tokens=tokens,
    )


def _count_texts(texts: Iterable[str], tokens: str = "keyword") -> veldane.Corpus:
    return veldane.analyze_texts(texts, tokens=tokens)


def _merge(corpora: Iterable[veldane.Corpus]) -> veldane.Corpus:
    # dask.bag hands on the partial counts in the order of their partitions, which
    # merge_corpora needs: a keyword's kind is the one of the first document that has it. A
    # Corpus does not change, so one alone is passed on as it is.
    corpora = list(corpora)
    if len(corpora) == 1:
        return corpora[0]
    return veldane.merge_corpora(corpora)


# Tasks per thread of the cluster when files_per_task is not given. Each task's counts hold
# most of the corpus's vocabulary, so every further task adds a vocabulary to move and merge:
# on 400 files of 250 KB, one task per thread was faster than two with one worker and with
# two. A cluster of uneven machines may want smaller tasks (files_per_task).
_TASKS_PER_THREAD = 1


@contextlib.contextmanager
def _connected(client: distributed.Client | str | None) -> Iterator[distributed.Client | None]:
    """The client to compute with: the one given, a new one for an address, or None for Dask's
    current scheduler."""
    if isinstance(client, str):
        from distributed import Client

        with Client(client) as connected:
            yield connected
    else:
        yield client


def _threads(client: distributed.Client | None) -> int:
    if client is not None:
        return max(1, sum(client.nthreads().values()))
    if dask.config.get("scheduler", None) in ("dask.distributed", "distributed"):
        from distributed import default_client

        return max(1, sum(default_client().nthreads().values()))
    return os.cpu_count() or 1


def _reduce(bag: dask.bag.Bag, count, split_every: int) -> list:
    """The partial counts of the bag's partitions, merged split_every at a time on the workers
    until at most split_every remain: the last merge is the client's, which spares the merged
    counts one more trip through pickle and the network."""
    parts = [dask.delayed(count, pure=True)(part) for part in bag.to_delayed()]
    while len(parts) > split_every:
        parts = [
            dask.delayed(_merge, pure=True)(parts[i : i + split_every])
            for i in range(0, len(parts), split_every)
        ]
    return parts


def _compute(parts: list, client: distributed.Client | None) -> veldane.Corpus:
    if client is not None:
        corpora = client.gather(client.compute(parts))
    elif dask.config.get("scheduler", None) is None:
        # dask's own default for delayed values may be a pool of processes; the analyses run
        # without the GIL, so threads do as well without pickling the counts.
        corpora = dask.compute(*parts, scheduler="threads")
    else:
        corpora = dask.compute(*parts)
    return _merge(corpora)


def keyword_counts(
    paths: Iterable[str | bytes | os.PathLike[str] | os.PathLike[bytes]]
    | str
    | bytes
    | os.PathLike[str]
    | os.PathLike[bytes],
    *,
    client: distributed.Client | str | None = None,
    encoding: str = "auto",
    errors: Literal["strict", "replace"] = "strict",
    normalize: Literal["nfkc", "nfkc_cf"] | None = None,
    tokens: Literal["keyword", "word", "compound"] = "keyword",
    files_per_task: int | None = None,
    split_every: int = 8,
) -> pandas.DataFrame:
    """The merged keyword counts of files, read and analysed on the workers.

    paths: the files, one document each, in order; they must be readable under these paths
        where the tasks run. A single str, bytes or path-like object is one file.
    client: a dask.distributed.Client, the address of a scheduler ('tcp://host:8786'), or None
        for Dask's current scheduler (the default Client if one is set, else threads).
    encoding, errors, normalize, tokens: as veldane.analyze_files.
    files_per_task: files that one task reads and analyses (one bag partition); None: the
        files shared out as one task for each thread of the cluster.
    split_every: partial counts merged by one task of the tree reduction.

    Returns a pandas.DataFrame with the columns text, kind, kind_name, length, frequency and
    documents, equal to veldane.analyze_files(paths).to_pandas(). A file that cannot be read
    raises on the client what veldane.read_text raises for it.
    """
    return _corpus_of_files(
        paths, connected_client=None, client=client, encoding=encoding, errors=errors,
        normalize=normalize, tokens=tokens, files_per_task=files_per_task,
        split_every=split_every,
    ).to_pandas()


def _corpus_of_files(
    paths: Iterable[str | bytes | os.PathLike[str] | os.PathLike[bytes]],
    *,
    connected_client: distributed.Client | None,
    client: distributed.Client | str | None,
    encoding: str,
    errors: str,
    normalize: str | None,
    files_per_task: int | None,
    split_every: int,
    tokens: str = "keyword",
) -> veldane.Corpus:
    """The merged counts of the files as one Corpus on the client (see keyword_counts)."""
    if (files_per_task is not None and files_per_task < 1) or split_every < 2:
        raise ValueError("files_per_task must be at least 1 and split_every at least 2")
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    paths = [os.fspath(path) for path in paths]
    if not paths:
        return veldane.analyze_texts([], tokens=tokens)
    count = functools.partial(
        _count_files, encoding=encoding, errors=errors, normalize=normalize, tokens=tokens
    )
    with contextlib.ExitStack() as stack:
        connected = connected_client
        if connected is None:
            connected = stack.enter_context(_connected(client))
        if files_per_task is None:
            tasks = _TASKS_PER_THREAD * _threads(connected)
            files_per_task = -(-len(paths) // tasks)
        bag = dask.bag.from_sequence(paths, partition_size=files_per_task)
        return _compute(_reduce(bag, count, split_every), connected)


def keyness(
    target_paths: Iterable[str | bytes | os.PathLike[str] | os.PathLike[bytes]],
    reference_paths: Iterable[str | bytes | os.PathLike[str] | os.PathLike[bytes]],
    client: distributed.Client | str | None = None,
    *,
    by: Literal["frequency", "documents"] = "frequency",
    p: float = 0.05,
    bonferroni: bool = False,
    negative: bool = False,
    all: bool = False,
    encoding: str = "auto",
    errors: Literal["strict", "replace"] = "strict",
    normalize: Literal["nfkc"] | None = None,
    tokens: Literal["keyword", "word", "compound"] = "keyword",
    files_per_task: int | None = None,
    split_every: int = 8,
) -> pandas.DataFrame:
    """The keyness of the target files against the reference files: both corpora counted on
    the cluster as keyword_counts counts them (each file a document), the measures on the
    client by veldane.keyness, which gives the rows of `veldane-cli keyness TARGET...
    --reference PATH...` on the same files.

    client, encoding, errors, normalize, tokens, files_per_task, split_every: as
        keyword_counts.
    by, p, bonferroni, negative, all: as veldane.keyness.
    """
    with _connected(client) as connected:
        counted = dict(
            connected_client=connected, client=None, encoding=encoding, errors=errors,
            normalize=normalize, tokens=tokens, files_per_task=files_per_task,
            split_every=split_every,
        )
        target = _corpus_of_files(target_paths, **counted)
        reference = _corpus_of_files(reference_paths, **counted)
    return veldane.keyness(
        target, reference, by=by, p=p, bonferroni=bonferroni, negative=negative, all=all
    )


def keyword_counts_from_bag(
    bag: dask.bag.Bag,
    *,
    client: distributed.Client | str | None = None,
    tokens: Literal["keyword", "word", "compound"] = "keyword",
    split_every: int = 8,
) -> pandas.DataFrame:
    """The merged keyword counts of a dask.bag of texts (str), each one document, in order.

    Each partition's texts are analysed where the partition is, and only their counts travel.
    tokens: as veldane.analyze_texts.
    Returns the same DataFrame as veldane.analyze_texts(texts, tokens=tokens).to_pandas().
    """
    if split_every < 2:
        raise ValueError("split_every must be at least 2")
    parts = _reduce(bag, functools.partial(_count_texts, tokens=tokens), split_every)
    with _connected(client) as connected:
        corpus = _compute(parts, connected)
    return corpus.to_pandas()


# The columns of Corpus.document_frame that are no variables.
_FRAME_COLUMNS = ("label", "tokens", "types")


def _count_partition(partition: pandas.DataFrame, text: str, reading: dict) -> tuple:
    # One partition's counts and its documents: the documents travel as a small DataFrame,
    # since a pickled Corpus keeps only its counts.
    corpus = veldane.analyze_frame(partition, text=text, **reading)
    return corpus, corpus.document_frame()


def _merge_partitions(parts: Iterable[tuple]) -> tuple:
    # The partitions' counts merged and their documents joined, both in partition order, so
    # that the document numbers of the counts are the rows of the frame.
    import pandas

    parts = list(parts)
    if len(parts) == 1:
        return parts[0]
    corpus = veldane.merge_corpora([corpus for corpus, _ in parts])
    frame = pandas.concat([frame for _, frame in parts], ignore_index=True)
    return corpus, frame


def analyze_frame(
    frame,
    text: str = "answer",
    *,
    client: distributed.Client | str | None = None,
    split_every: int = 8,
    **reading,
) -> veldane.Corpus:
    """A Corpus of the rows of the Dask DataFrame `frame`, as veldane.analyze_frame makes it of
    the whole frame: each partition's rows with text in the column `text` are analysed where
    the partition is, every other column a variable; the counts and the documents are merged
    in partition order by a tree reduction.

    client, split_every: as keyword_counts.
    reading: as veldane.analyze_frame (tokens, normalize; jobs per partition, 1 by default).

    The Corpus has the counts and the document_frame() of veldane.analyze_frame(
    frame.compute(), text=text), row for row. It holds no texts: Corpus.where and the measures
    that read the documents again (collocates, the network, dispersion) need
    veldane.analyze_frame on the client.
    """
    if split_every < 2:
        raise ValueError("split_every must be at least 2")
    if text not in frame.columns:
        names = ", ".join(str(name) for name in frame.columns)
        raise ValueError(f"column {text} not found (the columns: {names})")
    reading.setdefault("jobs", 1)
    count = functools.partial(_count_partition, text=text, reading=reading)
    parts = [dask.delayed(count, pure=True)(part) for part in frame.to_delayed()]
    while len(parts) > split_every:
        parts = [
            dask.delayed(_merge_partitions, pure=True)(parts[i : i + split_every])
            for i in range(0, len(parts), split_every)
        ]
    with _connected(client) as connected:
        if connected is not None:
            merged = connected.gather(connected.compute(parts))
        elif dask.config.get("scheduler", None) is None:
            merged = dask.compute(*parts, scheduler="threads")
        else:
            merged = dask.compute(*parts)
    corpus, documents = _merge_partitions(merged)
    if len(merged) == 1:
        # A lone partition's Corpus may have come through pickle without its documents.
        corpus = veldane.merge_corpora([corpus])
    names = [str(name) for name in documents.columns if name not in _FRAME_COLUMNS]
    veldane._veldane._attach_documents(
        corpus,
        [str(label) for label in documents["label"]],
        names,
        [[str(value) for value in documents[name]] for name in names],
        [int(value) for value in documents["tokens"]],
        [int(value) for value in documents["types"]],
    )
    return corpus
