# SPDX-License-Identifier: GPL-3.0-or-later

"""Shared set-up of the Python module's tests: where the sources and veldane-cli are, and the
command-line program's output as rows to compare with."""

import json
import os
import pathlib
import subprocess

import pytest

SOURCE_DIR = pathlib.Path(
    os.environ.get("VELDANE_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2])
)
SAMPLES = [
    SOURCE_DIR / "samples" / "library.txt",
    SOURCE_DIR / "tests" / "ui" / "data" / "window_sample.txt",
]


@pytest.fixture(scope="session")
def cli():
    """The path of veldane-cli, given by ctest; the tests that need it skip without it."""
    path = os.environ.get("VELDANE_CLI")
    if not path or not os.path.exists(path):
        pytest.skip("VELDANE_CLI does not name a built veldane-cli")
    return path


def cli_tsv_rows(cli, *args):
    """veldane-cli analyze's TSV as (text, kind name, length, frequency) rows."""
    out = subprocess.run([cli, "analyze", *args], check=True, capture_output=True).stdout
    rows = []
    for line in out.decode("utf-8").split("\n")[:-1]:
        text, kind_name, length, frequency = line.split("\t")
        rows.append((text, kind_name, int(length), int(frequency)))
    return rows


def cli_json(cli, *args):
    """veldane-cli analyze --format json, parsed (lone surrogates stay as their escapes)."""
    out = subprocess.run(
        [cli, "analyze", "--format", "json", *args], check=True, capture_output=True
    ).stdout
    return json.loads(out.decode("utf-8"))


def import_or_skip(name):
    """The module `name`, or a skip that says it is missing."""
    return pytest.importorskip(name, reason=f"{name} is not installed (tools/debian-packages.txt)")
