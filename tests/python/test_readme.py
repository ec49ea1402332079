# SPDX-License-Identifier: GPL-3.0-or-later

"""The Python sessions of the documentation, run from the top of the source tree: every example
of the README and of docs/python.md with its output as written there."""

import doctest
import re

import pytest

from conftest import SOURCE_DIR, import_or_skip


# Each page with a Python session, and the least number of examples that it holds.
PAGES = [("README.md", 3), ("docs/python.md", 10)]


@pytest.mark.parametrize("page, least", PAGES, ids=[page for page, _ in PAGES])
def test_python_session_gives_its_output(monkeypatch, page, least):
    import_or_skip("pandas")
    text = (SOURCE_DIR / page).read_text(encoding="utf-8")
    sessions = re.findall(r"```pycon\n(.*?)```", text, flags=re.S)
    assert sessions, f"no pycon block in {page}"
    monkeypatch.chdir(SOURCE_DIR)
    parser = doctest.DocTestParser()
    test = parser.get_doctest("\n".join(sessions), {}, page, page, 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    results = runner.summarize(verbose=False)
    assert results.attempted > least and results.failed == 0
