# SPDX-License-Identifier: GPL-3.0-or-later

"""The package as Python sees it: the type stubs name what the module holds, every public
function and class has a docstring, and threads analyse in parallel."""

import ast
import inspect
import pathlib
import threading
import time

import veldane
import veldane._veldane as compiled

PACKAGE = pathlib.Path(veldane.__file__).parent


def stub_names(path):
    """The module-level names of a stub file, each class with its members and its bases'."""
    tree = ast.parse(path.read_text(encoding="utf-8"))
    names = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            members = set()
            for base in node.bases:
                if isinstance(base, ast.Name):
                    members |= names.get(base.id, set())
            for item in node.body:
                if isinstance(item, ast.FunctionDef):
                    members.add(item.name)
                elif isinstance(item, ast.AnnAssign):
                    members.add(item.target.id)
            names[node.name] = members
        elif isinstance(node, ast.FunctionDef):
            names[node.name] = set()
        elif isinstance(node, ast.AnnAssign):
            names[node.target.id] = set()
        elif isinstance(node, ast.Assign):
            names[node.targets[0].id] = set()
    return names


def public(names):
    return {n for n in names if not n.startswith("_")}


# Type aliases of the stubs, which the module does not hold.
STUB_ALIASES = {"MatchMode", "SortKey", "Encoding", "StrPath", "Normalization", "TokenUnit"}
# What every struct sequence type has besides its fields.
STRUCT_SEQUENCE_MEMBERS = {"n_fields", "n_sequence_fields", "n_unnamed_fields"}


def test_stubs_name_every_public_function_class_and_member():
    stubs = stub_names(PACKAGE / "_veldane.pyi")
    assert public(stubs) - STUB_ALIASES == public(dir(compiled))
    for name, item in vars(compiled).items():
        if name.startswith("_") or not inspect.isclass(item) or issubclass(item, BaseException):
            continue
        members = set()
        for cls in item.__mro__:
            if cls.__module__ != "builtins":
                members |= public(vars(cls))
        assert members - STRUCT_SEQUENCE_MEMBERS == public(stubs[name]), name


def test_init_stub_exports_what_init_exports():
    tree = ast.parse((PACKAGE / "__init__.pyi").read_text(encoding="utf-8"))
    exported = {a.asname for n in tree.body if isinstance(n, ast.ImportFrom) for a in n.names}
    assert public(exported) == set(veldane.__all__)
    assert set(veldane.__all__) <= set(dir(veldane))
    assert (PACKAGE / "py.typed").exists()


def test_every_public_item_has_a_docstring():
    for name in veldane.__all__:
        item = getattr(veldane, name)
        assert inspect.getdoc(item), name
        if inspect.isclass(item):
            for member, value in vars(item).items():
                if not member.startswith("_") and callable(value) or isinstance(value, property):
                    assert inspect.getdoc(value), f"{name}.{member}"


def test_analysis_releases_the_gil():
    # A thread counts while another analyses a large text. Were the GIL held through the
    # engine, the counter could not move in the middle third of the analysis.
    text = "東京タワーは高い。東京タワーの近くに、ABC123という店がある。\n" * 240_000
    ticks = []
    stop = threading.Event()

    def count():
        n = 0
        while not stop.is_set():
            n += 1
            if n % 200 == 0:
                ticks.append(time.perf_counter())

    counter = threading.Thread(target=count)
    counter.start()
    try:
        time.sleep(0.05)
        start = time.perf_counter()
        veldane.analyze(text)
        end = time.perf_counter()
    finally:
        stop.set()
        counter.join()
    third = (end - start) / 3
    middle = [t for t in ticks if start + third <= t <= end - third]
    assert end - start > 0.03, "the text analysed too fast to tell"
    assert middle, "no tick in the middle of the analysis: the GIL was held"
