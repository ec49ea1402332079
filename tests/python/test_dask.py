# SPDX-License-Identifier: GPL-3.0-or-later

"""veldane.dask on a LocalCluster of two worker processes: the same rows, in the same order, as
veldane.analyze_files (and veldane-cli when it merges documents), whatever the task sizes."""

import pytest

import veldane
from conftest import SAMPLES, import_or_skip

dask_bag = import_or_skip("dask.bag")
distributed = import_or_skip("distributed")
import_or_skip("pandas")
import veldane.dask  # noqa: E402  (needs Dask)

# "システム" is katakana (9) alone and a compound (11) before a particle: the merge must keep
# the kind of the first document whichever task counts it.
KIND_TEXTS = ["システム。東京タワー", "システムを。東京タワー"]


@pytest.fixture(scope="module")
def texts():
    base = [veldane.read_text(sample) for sample in SAMPLES]
    return [*KIND_TEXTS, *base, base[0][:300], base[1] * 2, base[0] + base[1], *KIND_TEXTS[::-1]]


@pytest.fixture(scope="module")
def paths(tmp_path_factory, texts):
    folder = tmp_path_factory.mktemp("dask")
    paths = []
    for i, text in enumerate(texts):
        path = folder / f"{i:02}.txt"
        path.write_bytes(b"\xff\xfe" + text.encode("utf-16-le", "surrogatepass"))
        paths.append(str(path))
    return paths


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(
        n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None
    ) as cluster, distributed.Client(cluster) as client:
        yield client


@pytest.mark.parametrize("files_per_task, split_every", [(1, 2), (3, 2), (2, 8), (100, 8)])
def test_keyword_counts_are_analyze_files_rows(client, paths, files_per_task, split_every):
    expected = veldane.analyze_files(paths).to_pandas()
    frame = veldane.dask.keyword_counts(
        paths, client=client, files_per_task=files_per_task, split_every=split_every
    )
    assert frame.equals(expected)
    kind = frame.loc[frame.text == "システム", "kind"].tolist()
    assert kind == [9]


def test_keyword_counts_from_a_bag_of_texts(client, texts):
    expected = veldane.analyze_texts(texts).to_pandas()
    for partitions in (1, 3, len(texts)):
        bag = dask_bag.from_sequence(texts, npartitions=partitions)
        frame = veldane.dask.keyword_counts_from_bag(bag, client=client, split_every=2)
        assert frame.equals(expected), partitions


def test_scheduler_address_and_default_scheduler(client, paths):
    expected = veldane.analyze_files(paths).to_pandas()
    address = client.scheduler.address
    assert veldane.dask.keyword_counts(paths, client=address, files_per_task=2).equals(expected)
    assert veldane.dask.keyword_counts(paths, files_per_task=2).equals(expected)


def test_one_path_is_one_file(client, paths):
    import pathlib

    expected = veldane.analyze_files([paths[2]]).to_pandas()
    for given in (paths[2], pathlib.Path(paths[2]), paths[2].encode()):
        assert veldane.dask.keyword_counts(given, client=client).equals(expected), given


def test_a_missing_file_raises_on_the_client(client, paths, tmp_path):
    missing = str(tmp_path / "missing.txt")
    with pytest.raises(FileNotFoundError) as caught:
        veldane.dask.keyword_counts([*paths, missing], client=client, files_per_task=2)
    assert caught.value.filename == missing


def test_rows_are_the_clis_merged_rows(cli, client, paths):
    from test_corpus import cli_documents_rows

    frame = veldane.dask.keyword_counts(paths, client=client, files_per_task=2)
    rows = [
        [r.text, r.kind_name, str(r.length), str(r.frequency), str(r.documents)]
        for r in frame.itertuples(index=False)
    ]
    assert rows == cli_documents_rows(cli, paths)


def survey(texts):
    """The module's texts as the answers of a survey: a gender and an age group, every fifth
    answer empty (no document), on an index of its own."""
    import pandas

    rows = []
    for i, text in enumerate(texts * 3):
        answer = "" if i % 5 == 3 else text[: 40 + 37 * i]
        rows.append((answer, "女性" if i % 3 else "男性", f"{i % 4}0代"))
    index = [f"r{i}" for i in range(len(rows))]
    return pandas.DataFrame(rows, columns=["answer", "gender", "age"], index=index)


@pytest.mark.parametrize("partitions, split_every", [(1, 8), (3, 2), (7, 2), (7, 8)])
def test_analyze_frame_is_the_whole_frames_analysis(client, texts, partitions, split_every):
    import_or_skip("dask.dataframe")
    import dask.dataframe

    frame = survey(texts)
    expected = veldane.analyze_frame(frame, text="answer")
    parts = dask.dataframe.from_pandas(frame, npartitions=partitions, sort=False)
    got = veldane.dask.analyze_frame(parts, text="answer", client=client, split_every=split_every)
    assert got.document_frame().equals(expected.document_frame())
    assert got.to_pandas().equals(expected.to_pandas())
    assert got.documents == expected.documents == len(frame) - len(frame) // 5


def test_analyze_frame_on_threads_and_a_missing_column(texts):
    import_or_skip("dask.dataframe")
    import dask.dataframe

    frame = survey(texts)
    parts = dask.dataframe.from_pandas(frame, npartitions=4, sort=False)
    expected = veldane.analyze_frame(frame, text="answer", tokens="word")
    got = veldane.dask.analyze_frame(parts, text="answer", tokens="word")
    assert got.document_frame().equals(expected.document_frame())
    assert got.to_pandas().equals(expected.to_pandas())
    missing = r"column text not found \(the columns: answer, gender, age\)"
    with pytest.raises(ValueError, match=missing):
        veldane.dask.analyze_frame(parts, text="text")
    # The merged Corpus holds no texts to count again.
    with pytest.raises(ValueError, match=r"no texts to count again \(it was merged from parts\)"):
        got.where(gender="女性")
