# SPDX-License-Identifier: GPL-3.0-or-later
"""Correspondence analysis and hierarchical clustering against independent references:
numpy's SVD for the analysis, scipy's linkage and fcluster for the clustering (its "ward" is
R's ward.D2) and scipy's distances. Random tables are read by the probe program of
tests/stats (VELDANE_MULTIVARIATE_PROBE)."""

import json
import os
import subprocess

import numpy as np
import pytest
from scipy.cluster.hierarchy import fcluster, linkage
from scipy.spatial.distance import pdist, squareform

PROBE = os.environ["VELDANE_MULTIVARIATE_PROBE"]
RELATIVE = 1e-9


def probe(words):
    out = subprocess.run([PROBE], input=" ".join(str(w) for w in words), capture_output=True,
                         text=True, check=True).stdout
    return json.loads(out)


def reference_ca(counts):
    p = counts / counts.sum()
    r = p.sum(axis=1)
    c = p.sum(axis=0)
    s = (p - np.outer(r, c)) / np.sqrt(np.outer(r, c))
    u, d, vt = np.linalg.svd(s, full_matrices=False)
    return r, c, s, u, d, vt.T


@pytest.mark.parametrize("shape", [(5, 4), (12, 30), (60, 200), (40, 7)])
@pytest.mark.parametrize("scaling", [0, 1, 2, 3])
def test_ca_against_numpy(shape, scaling):
    rng = np.random.default_rng(shape[0] * 1000 + shape[1] + scaling)
    counts = rng.poisson(3.0, size=shape).astype(float) + rng.integers(0, 2, size=shape)
    counts[:, 0] += 1  # no empty row
    counts[0, :] += 1  # no empty column
    rows, columns = shape
    dims = 3
    got = probe(["ca", rows, columns, dims, scaling] + list(counts.ravel()))
    r, c, s, u, d, v = reference_ca(counts)
    rank = min(rows, columns) - 1
    np.testing.assert_allclose(got["singular"], d[:rank], rtol=RELATIVE)
    np.testing.assert_allclose(got["row_inertia"], (s ** 2).sum(axis=1), rtol=RELATIVE)
    np.testing.assert_allclose(got["column_inertia"], (s ** 2).sum(axis=0), rtol=RELATIVE)
    kept = got["kept"]
    assert kept == min(dims, rank)
    row_std = u[:, :kept] / np.sqrt(r)[:, None]
    col_std = v[:, :kept] / np.sqrt(c)[:, None]
    factor_rows = {0: 1, 1: d[:kept], 2: d[:kept], 3: np.sqrt(d[:kept])}[scaling]
    factor_columns = {0: 1, 1: 1, 2: d[:kept], 3: np.sqrt(d[:kept])}[scaling]
    want_rows = row_std * factor_rows
    want_columns = col_std * factor_columns
    got_rows = np.array(got["rows"]).reshape(rows, kept)
    got_columns = np.array(got["columns"]).reshape(columns, kept)
    for k in range(kept):
        # Up to sign; and the sign is the one whose largest column coordinate is positive.
        widest = np.argmax(np.abs(got_columns[:, k]))
        assert got_columns[widest, k] > 0
        sign = np.sign(got_columns[widest, k] / want_columns[widest, k])
        np.testing.assert_allclose(got_rows[:, k], sign * want_rows[:, k], rtol=RELATIVE,
                                   atol=1e-12)
        np.testing.assert_allclose(got_columns[:, k], sign * want_columns[:, k], rtol=RELATIVE,
                                   atol=1e-12)


def leaf_sets(merges, n):
    """The set of leaves (0-based) of every merge of an R-style merge table, with heights."""
    members = []
    out = []
    for a, b, h in merges:
        leaves = set()
        for m in (a, b):
            leaves |= {-m - 1} if m < 0 else members[m - 1]
        members.append(leaves)
        out.append((frozenset(leaves), h))
    return out


def scipy_sets(z, n):
    members = [{i} for i in range(n)]
    out = []
    for a, b, h, _ in z:
        leaves = members[int(a)] | members[int(b)]
        members.append(leaves)
        out.append((frozenset(leaves), h))
    return out


@pytest.mark.parametrize("n", [6, 25, 80])
@pytest.mark.parametrize("method", [(0, "ward"), (1, "average"), (2, "complete")])
def test_clustering_against_scipy(n, method):
    code, name = method
    rng = np.random.default_rng(n * 10 + code)
    points = rng.normal(size=(n, 4))
    d = squareform(pdist(points))
    k = min(5, n)
    got = probe(["cluster", n, code, k] + ["%.17g" % x for x in d.ravel()])
    z = linkage(squareform(d, checks=False), method=name)
    ours = sorted(leaf_sets(got["merges"], n), key=lambda m: m[1])
    theirs = sorted(scipy_sets(z, n), key=lambda m: m[1])
    for (a, ha), (b, hb) in zip(ours, theirs):
        assert a == b
        assert ha == pytest.approx(hb, rel=RELATIVE)
    # The merges as hclust writes them: a singleton before a merge, two of a kind ascending
    # (singletons by their numbers: -1 before -2), later merges only naming earlier ones.
    for step, (a, b, _) in enumerate(got["merges"], start=1):
        assert a < step and b < step
        if a < 0 and b < 0:
            assert -a < -b
        elif a > 0 and b > 0:
            assert a < b
        else:
            assert a < 0 < b
    # The order is a permutation that keeps every merge's leaves together.
    order = [int(x) for x in got["order"]]
    assert sorted(order) == list(range(n))
    place = {leaf: i for i, leaf in enumerate(order)}
    for leaves, _ in ours:
        spots = sorted(place[x] for x in leaves)
        assert spots[-1] - spots[0] == len(spots) - 1
    # The cut: scipy's partition, numbered by first item as R's cutree numbers them.
    ours_cut = [int(x) for x in got["clusters"]]
    theirs_cut = fcluster(z, k, criterion="maxclust")
    assert len(set(ours_cut)) == k
    pairs = {(a, b) for a, b in zip(ours_cut, theirs_cut)}
    assert len(pairs) == k
    first_seen = []
    for label in ours_cut:
        if label not in first_seen:
            first_seen.append(label)
    assert first_seen == list(range(1, k + 1))


@pytest.mark.parametrize("distance", [(0, "jaccard"), (1, "dice"), (2, "simpson"),
                                      (3, "cosine"), (4, "euclid")])
def test_distances_against_scipy(distance):
    code, name = distance
    rng = np.random.default_rng(code)
    items, units = 12, 40
    counts = rng.poisson(0.6, size=(items, units)).astype(float)
    counts[:, 0] += 1  # every item held somewhere, never the same count everywhere
    words = ["distance", items, units, code]
    for row in counts:
        held = [(u, x) for u, x in enumerate(row) if x > 0]
        words.append(len(held))
        for u, x in held:
            words += [u, x]
    got = np.array(probe(words)["distances"]).reshape(items, items)
    present = counts > 0
    if name in ("jaccard", "dice"):
        want = squareform(pdist(present, name))
    elif name == "simpson":
        both = present.astype(float) @ present.T.astype(float)
        sizes = present.sum(axis=1)
        want = 1 - both / np.minimum.outer(sizes, sizes)
        np.fill_diagonal(want, 0)
    elif name == "cosine":
        want = squareform(pdist(counts, "cosine"))
    else:
        z = (counts - counts.mean(axis=1, keepdims=True)) / counts.std(axis=1, ddof=1,
                                                                      keepdims=True)
        want = squareform(pdist(z, "euclidean"))
    np.testing.assert_allclose(got, want, rtol=RELATIVE, atol=1e-12)
