# SPDX-License-Identifier: GPL-3.0-or-later

"""An Analysis as a notebook and a pool of processes handle it: pickled and back with the same
keywords, positions and texts; shown as an HTML table of its first rows with the texts escaped;
analysed in the normal forms of normalize."""

import html
import pickle
import re

import pytest

import veldane
from conftest import SAMPLES

TEXT = "東京タワーは高い。東京タワーの近くに店がある。<b>タグ</b>と&amp;。It's。"


def full(analysis):
    return (
        [tuple(k) for k in analysis],
        analysis.text,
        analysis.segmented,
        analysis.units,
        analysis.has_positions,
    )


@pytest.mark.parametrize(
    "options",
    [
        {},
        {"positions": False},
        {"units": "utf16"},
        {"segmented": False},
        {"normalize": "nfkc_cf"},
    ],
    ids=["default", "counts only", "utf16", "unsegmented", "folded"],
)
def test_analysis_pickles_round_trip(options):
    analysis = veldane.analyze(veldane.read_text(SAMPLES[1]) + "\ud800" + TEXT, **options)
    for protocol in (2, pickle.HIGHEST_PROTOCOL):
        copy = pickle.loads(pickle.dumps(analysis, protocol=protocol))
        assert type(copy) is veldane.Analysis
        assert full(copy) == full(analysis)
    # The copy works as the original does.
    if analysis.has_positions:
        assert veldane.kwic(copy, "東京タワー") == veldane.kwic(analysis, "東京タワー")


def test_pickle_state_is_checked():
    analysis = veldane.analyze("東京")
    reduced = analysis.__reduce_ex__(2)
    with pytest.raises((ValueError, TypeError)):
        copy = reduced[0].__new__(veldane.Analysis)
        copy.__setstate__((b"not text", True, "codepoints", True))


def cells(table):
    return [
        [html.unescape(cell) for cell in re.findall(r"<td>(.*?)</td>", row)]
        for row in re.findall(r"<tr>(.*?)</tr>", table)
        if "<td>" in row
    ]


def test_notebook_table_shows_the_first_rows_escaped():
    analysis = veldane.analyze(TEXT)
    table = analysis._repr_html_()
    assert table.startswith("<table")
    assert "<th>text</th><th>kind_name</th><th>length</th><th>frequency</th>" in table
    # No markup of the text gets through: the only tags are the table's own.
    assert set(re.findall(r"</?([a-z]+)", table)) <= {
        "table", "caption", "thead", "tbody", "tr", "th", "td", "p"
    }
    expected = [[k.text, k.kind_name, str(k.length), str(k.frequency)] for k in analysis]
    assert cells(table) == expected
    assert ["東京タワー", "複合語", "5", "2"] in expected
    # The apostrophe of a keyword is written as an entity.
    assert "It's" in [row[0] for row in expected]
    assert "It&#x27;s" in table and "It's" not in table


def test_notebook_table_is_cut_after_ten_rows():
    analysis = veldane.analyze(veldane.read_text(SAMPLES[0]))
    assert len(analysis) > 10
    table = analysis._repr_html_()
    assert cells(table) == [[k.text, k.kind_name, str(k.length), str(k.frequency)]
                            for k in analysis[:10]]
    assert f"{len(analysis) - 10} more rows" in table
    assert f"veldane.Analysis of {len(analysis)} keywords" in table
    view = analysis.sort_by("frequency")
    assert cells(view._repr_html_())[0][0] == view[0].text
    corpus = veldane.analyze_texts([TEXT, TEXT])
    corpus_cells = cells(corpus._repr_html_())
    assert corpus_cells[0] == [corpus[0].text, corpus[0].kind_name, str(corpus[0].length),
                               str(corpus[0].frequency), "2"]


def test_normalize_names_the_form_the_text_is_analysed_in():
    text = "Debianを使う。debianも。ＤＥＢＩＡＮだ。ｶﾀｶﾅ"
    folded = veldane.analyze(text, normalize="nfkc_cf")
    assert folded.text == "debianを使う。debianも。debianだ。カタカナ"
    debian = next(k for k in folded if k.text == "debian")
    # Positions refer to the folded text.
    assert (debian.frequency, debian.positions) == (3, [0, 10, 18])
    assert veldane.analyze(text, normalize="nfkc").text == "Debianを使う。debianも。DEBIANだ。カタカナ"
    assert veldane.analyze(text).text == text
    with pytest.raises(ValueError, match="'nfkc', or 'nfkc_cf'|'nfkc' or 'nfkc_cf'"):
        veldane.analyze(text, normalize="nfd")


def test_kwic_substring_finds_the_text_inside_compounds():
    text = "東京タワーは高い。東京タワーの近くに店がある。"
    analysis = veldane.analyze(text)
    assert veldane.kwic(analysis, "タワー") == []
    lines = veldane.kwic(analysis, "タワー", 2, substring=True)
    assert [tuple(line) for line in lines] == [
        ("東京", "タワー", "は高", 2, 1, 3),
        ("東京", "タワー", "の近", 11, 1, 12),
    ]
    assert veldane.kwic(text, "タワー", 2, substring=True) == lines
    counts_only = veldane.analyze(text, positions=False)
    assert veldane.kwic(counts_only, "タワー", 2, substring=True) == lines
