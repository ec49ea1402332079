# SPDX-License-Identifier: GPL-3.0-or-later

"""Keyness and dispersion: every measure of every row of veldane-cli against the formulas
computed here from the counts (relative difference <= 1e-9), the rows and their order under
each option, and veldane.keyness, Corpus.dispersion and veldane.dask.keyness against the CLI."""

import json
import math
import os
import random
import subprocess

import pytest

import veldane
from conftest import SOURCE_DIR, import_or_skip

pandas = import_or_skip("pandas")

WORDS = [
    "東京タワー", "システム", "図書館", "カフェ", "駅前", "コーヒー", "データ", "ABC123",
    "開館時間", "月曜日", "博物館", "展示室", "電車", "ホーム", "案内板", "予約",
]
LINKS = ["は", "の", "を", "に", "が", "と", "、", "。", "で", "も"]


def sentences(rng, count, weights):
    out = []
    for _ in range(count):
        words = rng.choices(WORDS, weights=weights, k=rng.randint(2, 6))
        out.append("".join(w + rng.choice(LINKS) for w in words) + "。\n")
    return "".join(out)


@pytest.fixture(scope="module")
def corpora(tmp_path_factory):
    """A target of 12 files and a reference of 7 whose word weights differ, UTF-8."""
    folder = tmp_path_factory.mktemp("keyness")
    rng = random.Random(19)
    target, reference = [], []
    for i in range(12):
        path = folder / f"t{i:02}.txt"
        weights = [1 + (j * (i + 3)) % 7 for j in range(len(WORDS))]
        path.write_text(sentences(rng, 5 + i * 3, weights), encoding="utf-8")
        target.append(str(path))
    for i in range(7):
        path = folder / f"r{i:02}.txt"
        weights = [1 + (j * 5 + i) % 4 for j in range(len(WORDS))]
        path.write_text(sentences(rng, 10 + i * 5, weights), encoding="utf-8")
        reference.append(str(path))
    # A file without any keyword is a document all the same.
    empty = folder / "t99.txt"
    empty.write_text("。。\n", encoding="utf-8")
    target.append(str(empty))
    return target, reference


def references(paths):
    """One --reference option per path."""
    return [arg for path in paths for arg in ("--reference", path)]


def run(cli, *args):
    return subprocess.run([cli, *args], check=True, capture_output=True).stdout.decode("utf-8")


def counts(cli, paths):
    """The merged rows of analyze --documents: text -> (frequency, documents), in order."""
    rows = {}
    for line in run(cli, "analyze", "--documents", *paths).split("\n")[:-1]:
        text, _kind, _length, frequency, documents = line.split("\t")
        rows[text] = (int(frequency), int(documents))
    return rows


def measures(a, b, c, d):
    """The measures from their definitions."""
    n = c + d
    observed = [a, b, c - a, d - b]
    expected = [c * (a + b) / n, d * (a + b) / n, c * (n - a - b) / n, d * (n - a - b) / n]
    cells = list(zip(observed, expected))
    ll = 2 * sum(o * math.log(o / e) for o, e in cells if o > 0)
    nf1 = a / c * 1e6
    nf2 = b / d * 1e6 if b > 0 else 1e-18
    return {
        "ll": ll,
        "ll2": 2 * sum(o * math.log(o / e) for o, e in cells[:2] if o > 0),
        "chi2": sum((o - e) ** 2 / e for o, e in cells if e > 0),
        "chi2_yates": sum(max(0.0, abs(o - e) - 0.5) ** 2 / e for o, e in cells if e > 0),
        "log_ratio": math.log2(((a or 0.5) / c) / ((b or 0.5) / d)),
        "pct_diff": (nf1 - nf2) * 100 / nf2,
        "bic": ll - math.log(n),
        "p": math.erfc(math.sqrt(max(ll, 0.0) / 2)),
        "sign": (a * d > b * c) - (a * d < b * c),
    }


MEASURES = ["ll", "ll2", "chi2", "chi2_yates", "log_ratio", "pct_diff", "bic", "p", "sign"]


def close(actual, expected):
    return math.isclose(actual, expected, rel_tol=1e-9, abs_tol=1e-12)


def cli_table(cli, *args):
    """keyness --header's rows as dicts of str and float."""
    lines = run(cli, "keyness", "--header", *args).split("\n")[:-1]
    names = lines[0].split("\t")
    rows = []
    for line in lines[1:]:
        row = dict(zip(names, line.split("\t")))
        for name in names[3:]:
            row[name] = float(row[name])
        rows.append(row)
    return rows


@pytest.mark.parametrize("by", ["frequency", "documents"])
def test_every_measure_of_every_row_is_the_formulas(cli, corpora, by):
    target, reference = corpora
    ours, theirs = counts(cli, target), counts(cli, reference)
    column = 0 if by == "frequency" else 1
    if by == "frequency":
        c = sum(f for f, _ in ours.values())
        d = sum(f for f, _ in theirs.values())
    else:
        c, d = len(target), len(reference)
    merged = list(ours) + [text for text in theirs if text not in ours]
    rows = cli_table(cli, *target, *references(reference), "--all", "--by", by)
    assert sorted(row["text"] for row in rows) == sorted(merged)
    a_name, b_name = ("frequency", "reference_frequency") if by == "frequency" else (
        "documents", "reference_documents")
    for row in rows:
        a = ours.get(row["text"], (0, 0))[column]
        b = theirs.get(row["text"], (0, 0))[column]
        assert (row[a_name], row[b_name]) == (a, b)
        expected = measures(a, b, c, d)
        for name in MEASURES:
            assert close(row[name], expected[name]), (row["text"], name, row[name], expected)
    # Positive rows first, each group by ll descending, ties in the merged order.
    index = {text: i for i, text in enumerate(merged)}
    order = sorted(rows, key=lambda r: (r["sign"] <= 0, -r["ll"], index[r["text"]]))
    assert [r["text"] for r in rows] == [r["text"] for r in order]


def test_rows_chosen_by_each_option(cli, corpora):
    target, reference = corpora
    everything = cli_table(cli, *target, *references(reference), "--all")
    m = len(everything)

    def texts(*options):
        return [row["text"] for row in cli_table(cli, *target, *references(reference), *options)]

    def chosen(keep):
        return [row["text"] for row in everything if keep(row)]

    assert texts() == chosen(lambda r: r["sign"] > 0 and r["p"] <= 0.05)
    assert texts("--p", "0.3") == chosen(lambda r: r["sign"] > 0 and r["p"] <= 0.3)
    assert texts("--negative") == chosen(lambda r: r["sign"] != 0 and r["p"] <= 0.05)
    assert texts("--bonferroni", "--p", "0.5") == chosen(
        lambda r: r["sign"] > 0 and r["p"] <= 0.5 / m
    )
    assert texts("--all", "--top", "3") == [row["text"] for row in everything[:3]]
    # The filters choose rows but keep c and d: the measures of a row stay as they are.
    filtered = cli_table(cli, *target, *references(reference), "--all", "--min-length", "4")
    assert filtered == [row for row in everything if len(row["text"]) >= 4]
    by_ratio = cli_table(cli, *target, *references(reference), "--all", "--sort", "log_ratio")
    ours, theirs = counts(cli, target), counts(cli, reference)
    merged = list(ours) + [text for text in theirs if text not in ours]
    index = {text: i for i, text in enumerate(merged)}
    expected = sorted(everything, key=lambda r: (r["sign"] <= 0, -r["log_ratio"], index[r["text"]]))
    assert [r["text"] for r in by_ratio] == [r["text"] for r in expected]


def frame_rows(frame):
    """A keyness DataFrame as the CLI's rows (numbers as floats)."""
    rows = []
    for record in frame.to_dict("records"):
        row = {name: value for name, value in record.items() if name != "kind"}
        for name in list(row)[2:]:
            row[name] = float(row[name])
        row["length"] = float(row["length"])
        rows.append(row)
    return rows


def cli_rows_without_kind(rows):
    return [{name: value for name, value in row.items() if name != "kind"} for row in rows]


@pytest.mark.parametrize(
    "options, flags",
    [
        ({}, []),
        ({"all": True}, ["--all"]),
        ({"negative": True, "p": 0.5}, ["--negative", "--p", "0.5"]),
        ({"bonferroni": True, "p": 1.0}, ["--bonferroni", "--p", "1"]),
        ({"by": "documents", "all": True}, ["--by", "documents", "--all"]),
    ],
)
def test_python_gives_the_cli_rows_exactly(cli, corpora, options, flags):
    target, reference = corpora
    expected = cli_table(cli, *target, *references(reference), *flags)
    frame = veldane.keyness(target, reference, **options)
    assert str(frame["sign"].dtype) == "int64" and str(frame["ll"].dtype) == "float64"
    # The shortest decimals read back as the same doubles: equal, not close.
    assert frame_rows(frame) == cli_rows_without_kind(
        [dict(row, length=float(row["length"])) for row in expected]
    )
    corpus = veldane.analyze_files(target)
    assert frame.equals(veldane.keyness(corpus, veldane.analyze_files(reference), **options))


def test_frequency_lists_as_the_reference(cli, corpora, tmp_path):
    target, reference = corpora
    listed = tmp_path / "reference.tsv"
    listed.write_text(run(cli, "analyze", "--header", "--documents", *reference), encoding="utf-8")
    from_texts = cli_table(cli, *target, *references(reference), "--all")
    assert cli_table(cli, *target, "--reference-counts", str(listed), "--all") == from_texts
    frame = pandas.read_csv(listed, sep="\t", keep_default_na=False)
    by_frame = veldane.keyness(target, frame[["text", "frequency", "documents"]], all=True)
    mapping = dict(zip(frame["text"], frame["frequency"]))
    by_mapping = veldane.keyness(target, mapping, all=True)
    assert frame_rows(by_frame) == frame_rows(by_mapping)
    assert frame_rows(by_frame) == cli_rows_without_kind(
        [dict(row, length=float(row["length"])) for row in from_texts]
    )
    documents = veldane.keyness(
        target, frame, by="documents", reference_documents=len(reference), all=True
    )
    assert frame_rows(documents) == frame_rows(
        veldane.keyness(target, reference, by="documents", all=True)
    )


def test_bad_input_raises(corpora):
    target, _ = corpora
    with pytest.raises(ValueError, match="listed twice"):
        veldane.keyness(target, pandas.DataFrame({"text": ["東京", "東京"], "frequency": [1, 2]}))
    with pytest.raises(ValueError, match="negative frequency"):
        veldane.keyness(target, {"東京": -1})
    with pytest.raises(ValueError, match="the reference corpus holds no keywords"):
        veldane.keyness(target, {"東京": 0})
    with pytest.raises(ValueError, match="p must be"):
        veldane.keyness(target, {"東京": 1}, p=0)
    with pytest.raises(ValueError, match="reference_documents"):
        veldane.keyness(target, pandas.DataFrame(
            {"text": ["東京"], "frequency": [1], "documents": [1]}), by="documents")
    with pytest.raises(ValueError, match="by must be"):
        veldane.keyness(target, {"東京": 1}, by="files")
    with pytest.raises(ValueError, match="dispersion needs a Corpus made by analyze_files"):
        veldane.analyze_texts(["東京タワー"]).dispersion()
    with pytest.raises(ValueError, match="parts"):
        veldane.analyze_files(target).dispersion(parts=0)


def dispersion_expected(per_part, sizes):
    """range, dp, dp_norm, juilland_d from their definitions: per_part maps part -> v."""
    total = sum(sizes)
    f = sum(per_part.values())
    dp = 0.5 * sum(abs(per_part.get(i, 0) / f - size / total) for i, size in enumerate(sizes))
    dp_norm = dp / (1 - min(sizes) / total) if len(sizes) > 1 else math.nan
    rates = [per_part.get(i, 0) / size for i, size in enumerate(sizes) if size > 0]
    n = len(rates)
    if n < 2:
        d = math.nan
    else:
        mu = sum(rates) / n
        sigma = math.sqrt(sum((r - mu) ** 2 for r in rates) / n)
        d = 1 - (sigma / mu) / math.sqrt(n - 1)
    return [len(per_part), dp, dp_norm, d]


def same(actual, expected):
    if math.isnan(expected):
        return math.isnan(actual)
    return math.isclose(actual, expected, rel_tol=1e-9, abs_tol=1e-12)


def cli_dispersion(cli, *args):
    rows = {}
    for line in run(cli, "analyze", "--dispersion", "--format", "jsonl", *args).split("\n")[:-1]:
        row = json.loads(line)
        rows[row["text"]] = [
            math.nan if row[name] is None else float(row[name])
            for name in ("range", "dp", "dp_norm", "juilland_d")
        ]
    return rows


def test_dispersion_over_files_is_the_formulas(cli, corpora):
    target, _ = corpora
    per_file = {}
    sizes = []
    for index, path in enumerate(target):
        size = 0
        for line in run(cli, "analyze", path).split("\n")[:-1]:
            text, _kind, _length, frequency = line.split("\t")
            per_file.setdefault(text, {})[index] = int(frequency)
            size += int(frequency)
        sizes.append(size)
    rows = cli_dispersion(cli, *target)
    assert set(rows) == set(per_file)
    for text, values in rows.items():
        expected = dispersion_expected(per_file[text], sizes)
        assert all(same(a, b) for a, b in zip(values, expected)), (text, values, expected)
    frame = veldane.analyze_files(target).dispersion()
    for record in frame.to_dict("records"):
        got = [float(record[name]) for name in ("range", "dp", "dp_norm", "juilland_d")]
        want = rows[record["text"]]
        assert all(a == b or (math.isnan(a) and math.isnan(b)) for a, b in zip(got, want))


@pytest.mark.parametrize("parts", [1, 3, 50])
def test_dispersion_over_parts_of_files_is_the_formulas(cli, corpora, parts):
    target, _ = corpora
    files = target[-4:]
    per_part = {}
    sizes = [0] * (parts * len(files))
    for index, path in enumerate(files):
        length = len(veldane.read_text(path).encode("utf-16-le")) // 2
        lines = run(cli, "analyze", "--format", "jsonl", "--positions", path).split("\n")[:-1]
        for line in lines:
            row = json.loads(line)
            for position in row["positions"]:
                part = next(i for i in range(parts, -1, -1) if (i * length) // parts <= position)
                global_part = index * parts + part
                counted = per_part.setdefault(row["text"], {})
                counted[global_part] = counted.get(global_part, 0) + 1
                sizes[global_part] += 1
    rows = cli_dispersion(cli, "--parts", str(parts), *files)
    assert set(rows) == set(per_part)
    for text, values in rows.items():
        expected = dispersion_expected(per_part[text], sizes)
        assert all(same(a, b) for a, b in zip(values, expected)), (text, values, expected)
    frame = veldane.analyze_files(files).dispersion(parts=parts)
    assert [float(v) for v in frame["dp"]] == [rows[t][1] for t in frame["text"]]


def test_dask_gives_the_cli_rows(cli, corpora):
    distributed = import_or_skip("distributed")
    import veldane.dask

    target, reference = corpora
    expected = veldane.keyness(target, reference, all=True)
    with distributed.LocalCluster(
        n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None
    ) as cluster, distributed.Client(cluster) as client:
        frame = veldane.dask.keyness(target, reference, client=client, all=True, files_per_task=2)
        documents = veldane.dask.keyness(
            target, reference, client=client, by="documents", all=True, files_per_task=3
        )
    assert frame.equals(expected)
    assert documents.equals(veldane.keyness(target, reference, by="documents", all=True))
    assert frame_rows(frame) == cli_rows_without_kind(
        [
            dict(row, length=float(row["length"]))
            for row in cli_table(cli, *target, *references(reference), "--all")
        ]
    )
