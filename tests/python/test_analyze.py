# SPDX-License-Identifier: GPL-3.0-or-later

"""veldane.analyze against veldane-cli on the samples, positions in both units on texts with
characters outside the Basic Multilingual Plane and lone surrogates, filter, sort_by, kwic."""

import pickle
import random
import subprocess

import pytest

import veldane
from conftest import SAMPLES, cli_json, cli_tsv_rows, import_or_skip


def utf16_length(text):
    return len(text.encode("utf-16-le", "surrogatepass")) // 2


@pytest.mark.parametrize("sample", SAMPLES, ids=lambda p: p.name)
def test_rows_are_the_cli_tsv(cli, sample):
    analysis = veldane.analyze(veldane.read_text(sample))
    rows = [(k.text, k.kind_name, k.length, k.frequency) for k in analysis]
    assert rows == cli_tsv_rows(cli, str(sample))
    assert len(analysis) == len(rows) > 10


@pytest.mark.parametrize("sample", SAMPLES, ids=lambda p: p.name)
def test_to_pandas_is_the_cli_tsv(cli, sample):
    import_or_skip("pandas")
    frame = veldane.analyze(veldane.read_text(sample), positions=False).to_pandas()
    assert list(frame.columns) == ["text", "kind", "kind_name", "length", "frequency"]
    rows = list(frame[["text", "kind_name", "length", "frequency"]].itertuples(index=False))
    assert [tuple(r) for r in rows] == cli_tsv_rows(cli, str(sample))


@pytest.mark.parametrize("sample", SAMPLES, ids=lambda p: p.name)
def test_utf16_positions_and_segmented_are_the_cli_json(cli, sample):
    analysis = veldane.analyze(veldane.read_text(sample), units="utf16")
    document = cli_json(cli, str(sample))
    assert analysis.segmented == document["segmented"]
    assert [
        {"text": k.text, "kind": k.kind, "length": k.length, "frequency": k.frequency,
         "positions": k.positions}
        for k in analysis
    ] == document["keywords"]


def random_text(rng, length):
    """Japanese text with Latin letters, digits, punctuation, line breaks, characters outside
    the Basic Multilingual Plane and lone surrogates (never a high one right before a low one,
    which UTF-16 would read as a pair)."""
    pieces = (
        "東京", "京都", "タワー", "カタカナ", "は", "の", "に", "を", "お茶", "高い", "ABC", "123",
        "ｶﾀｶﾅ", "ＡＢＣ", "。", "、", "「", "」", "\n", "\r\n", "𠮷", "😀", "𩸽", "\ud800", "\udfff",
    )
    text = ""
    while len(text) < length:
        piece = rng.choice(pieces)
        if text.endswith("\ud800") and piece[0] in "\udfff":
            continue
        text += piece
    return text


@pytest.mark.parametrize("seed", range(20))
def test_positions_slice_the_keyword_out_of_the_str(seed):
    text = random_text(random.Random(seed), 400)
    analysis = veldane.analyze(text)
    raw = veldane.analyze(text, units="utf16")
    assert [k.text for k in analysis] == [k.text for k in raw]
    checked = 0
    for keyword, units in zip(analysis, raw):
        assert keyword.length == utf16_length(keyword.text)
        for position, unit in zip(keyword.positions, units.positions, strict=True):
            assert text[position : position + len(keyword.text)] == keyword.text
            assert utf16_length(text[:position]) == unit
            checked += 1
    assert checked > 50


def test_positions_after_characters_outside_the_bmp():
    text = "😀東京タワー𠮷𠮷は東京タワー"
    keyword = veldane.analyze(text).filter("東京タワー", match="exact")[0]
    assert keyword.positions == [1, 9]
    assert veldane.analyze(text, units="utf16").filter("東京タワー")[0].positions == [2, 12]


def test_lone_surrogates_pass_both_ways():
    text = "\ud800東京\udfff\ud800タワー"
    analysis = veldane.analyze(text)
    assert analysis.segmented == "\ud800|東京|\udfff\ud800|タワー|"
    assert sorted((k.text, k.positions) for k in analysis) == [("タワー", [5]), ("東京", [1])]


def test_keyword_is_a_picklable_named_record():
    keyword = veldane.analyze("東京タワーは高い。東京タワー")[0]
    assert keyword == ("東京タワー", 11, "複合語", 5, 2, [0, 9])
    assert (keyword.text, keyword.kind_name, keyword.positions) == ("東京タワー", "複合語", [0, 9])
    assert pickle.loads(pickle.dumps(keyword)) == keyword
    assert isinstance(keyword, veldane.Keyword)


def test_without_positions_the_keywords_are_the_same():
    text = veldane.read_text(SAMPLES[0])
    full = veldane.analyze(text)
    counts = veldane.analyze(text, positions=False, segmented=False)
    assert [k[:5] for k in counts] == [k[:5] for k in full]
    assert all(k.positions == [] for k in counts)
    assert counts.segmented == "" and not counts.has_positions


@pytest.mark.parametrize("positions", [True, False])
def test_filter_keeps_the_keywords_that_pass_every_limit(positions):
    # The second sample twice: its keywords occur twice or more.
    text = veldane.read_text(SAMPLES[0]) + veldane.read_text(SAMPLES[1]) * 2
    analysis = veldane.analyze(text, positions=positions)
    cases = [
        (dict(), lambda k: True),
        (dict(search="の"), lambda k: "の" in k.text),
        (dict(search="図書", match="prefix"), lambda k: k.text.startswith("図書")),
        (dict(search="館", match="suffix"), lambda k: k.text.find("館") == len(k.text) - 1),
        (dict(search="図書館", match="exact"), lambda k: k.text == "図書館"),
        (dict(min_length=3, max_length=4), lambda k: 3 <= k.length <= 4),
        (dict(min_frequency=2), lambda k: k.frequency >= 2),
        (dict(search="", max_frequency=1, min_length=5), lambda k: k.frequency <= 1 and k.length >= 5),
    ]
    for arguments, passes in cases:
        expected = [k for k in analysis if passes(k)]
        assert analysis.filter(**arguments).keywords == expected, arguments
    assert 0 < len(analysis.filter(min_frequency=2)) < len(analysis)
    narrowed = analysis.filter(min_frequency=2).filter("の")
    assert narrowed.keywords == [k for k in analysis if k.frequency >= 2 and "の" in k.text]


def test_filter_refuses_unknown_modes_and_limits():
    analysis = veldane.analyze("東京タワー")
    with pytest.raises(ValueError):
        analysis.filter("東京", match="anywhere")
    with pytest.raises(ValueError):
        analysis.filter(min_length=-1)
    with pytest.raises(TypeError):
        analysis.filter(b"\x00")


def test_sort_by_orders_stably_by_the_column():
    analysis = veldane.analyze(veldane.read_text(SAMPLES[1]))
    keys = {
        "text": lambda k: k.text.encode("utf-16-be", "surrogatepass"),
        "kind": lambda k: k.kind,
        "length": lambda k: k.length,
        "frequency": lambda k: k.frequency,
    }
    for key, value in keys.items():
        for ascending in (True, False):
            expected = sorted(analysis, key=value, reverse=not ascending)
            assert analysis.sort_by(key, ascending=ascending).keywords == expected, key
        # Unless told, numbers sort most first, text and kind ascending.
        default = sorted(analysis, key=value, reverse=key in ("length", "frequency"))
        assert analysis.sort_by(key).keywords == default, key
    view = analysis.filter(min_frequency=2).sort_by("length", ascending=True)
    assert view.keywords == sorted(analysis.filter(min_frequency=2), key=keys["length"])
    assert view.filter("旅").keywords == [k for k in view if "旅" in k.text]
    with pytest.raises(ValueError):
        analysis.sort_by("position")
    with pytest.raises(ValueError):
        analysis.sort_by("documents")


def test_filter_by_kind_takes_numbers_and_names():
    analysis = veldane.analyze(veldane.read_text(SAMPLES[0]))
    kanji = [k for k in analysis if k.kind == 10]
    assert kanji and analysis.filter(kinds=[10]).keywords == kanji
    assert analysis.filter(kinds=["kanji"]).keywords == kanji
    assert analysis.filter(kinds="kanji").keywords == kanji
    assert analysis.filter(kinds=["漢字", "compound"]).keywords == [
        k for k in analysis if k.kind in (10, 11)
    ]
    with pytest.raises(ValueError):
        analysis.filter(kinds=["word"])


def cli_kwic_lines(cli, keyword, path, width):
    out = subprocess.run(
        [cli, "kwic", "--width", str(width), keyword, str(path)], check=True, capture_output=True
    ).stdout.decode("utf-8")
    return [tuple(line.split("\t")) for line in out.split("\n")[:-1]]


def test_kwic_is_the_clis_kwic(cli):
    text = veldane.read_text(SAMPLES[1])
    analysis = veldane.analyze(text)
    for keyword in analysis.sort_by("frequency")[:5]:
        for width in (30, 7, 0):
            lines = veldane.kwic(analysis, keyword, width=width)
            assert [l[:3] for l in lines] == cli_kwic_lines(cli, keyword.text, SAMPLES[1], width)
            assert [l.position for l in lines] == keyword.positions
            for line in lines:
                before = text[: line.position]
                assert line.line == before.count("\n") + 1
                assert line.column == len(before) - (before.rfind("\n") + 1) + 1
    assert veldane.kwic(text, analysis[0].text) == veldane.kwic(analysis, analysis[0])
    assert veldane.kwic(analysis, "no such keyword") == []
    with pytest.raises(ValueError):
        veldane.kwic(veldane.analyze(text, positions=False), analysis[0])


def test_kwic_positions_follow_the_units():
    text = "😀東京タワー\n𠮷東京タワー"
    lines = veldane.kwic(text, "東京タワー", width=2)
    assert [tuple(l) for l in lines] == [
        ("😀", "東京タワー", " ", 1, 1, 2),
        ("𠮷", "東京タワー", "", 8, 2, 2),
    ]
    assert isinstance(lines[0], veldane.KwicLine)
    utf16 = veldane.kwic(veldane.analyze(text, units="utf16"), "東京タワー", width=2)
    assert [l.position for l in utf16] == [2, 10]


def test_views_index_and_iterate_like_lists():
    analysis = veldane.analyze(veldane.read_text(SAMPLES[0]))
    keywords = analysis.keywords
    assert analysis[-1] == keywords[-1] and analysis[1:4] == keywords[1:4]
    assert list(analysis) == keywords
    with pytest.raises(IndexError):
        analysis[len(analysis)]
    keywords.clear()
    assert len(analysis.keywords) == len(analysis)


def test_unknown_units_are_refused():
    with pytest.raises(ValueError):
        veldane.analyze("東京", units="bytes")
