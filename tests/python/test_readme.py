"""The Python session of the README, run from the top of the source tree: every example with its
output as written there."""

import doctest
import os
import re

from conftest import SOURCE_DIR, import_or_skip


def test_readme_python_session_gives_its_output(monkeypatch):
    import_or_skip("pandas")
    readme = (SOURCE_DIR / "README.md").read_text(encoding="utf-8")
    section = readme.split("\n## Python\n", 1)[1].split("\n## ", 1)[0]
    sessions = re.findall(r"```pycon\n(.*?)```", section, flags=re.S)
    assert sessions, "no pycon block in the README's Python section"
    monkeypatch.chdir(SOURCE_DIR)
    parser = doctest.DocTestParser()
    test = parser.get_doctest("\n".join(sessions), {}, "README.md", "README.md", 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    results = runner.summarize(verbose=False)
    assert results.attempted > 10 and results.failed == 0
