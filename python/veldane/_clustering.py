# SPDX-License-Identifier: GPL-3.0-or-later

"""veldane's clustering result: the compiled part's tables (app/statistics/multivariate_runner.h,
the same as veldane-cli cluster) held together."""

from __future__ import annotations

from typing import TYPE_CHECKING, List

if TYPE_CHECKING:
    import numpy
    import pandas


class Clustering:
    """The hierarchical clustering of a Corpus (Corpus.cluster): .leaves (text, kind,
    frequency, cluster, order; in frequency order, hclust's numbers), .merges (first, second,
    height, as R's hclust $merge and $height), .notes, and linkage()."""

    def __init__(self, leaves: "pandas.DataFrame", merges: "pandas.DataFrame",
                 linkage: "numpy.ndarray", notes: List[str]) -> None:
        self.leaves = leaves
        self.merges = merges
        self.notes = notes
        self._linkage = linkage

    def linkage(self) -> "numpy.ndarray":
        """The merges as scipy's linkage matrix: (n - 1) x 4, each row the two cluster ids
        (leaves 0..n-1 in frequency order, merge i as n + i), the height and the leaves under
        it; scipy.cluster.hierarchy.dendrogram(corpus.cluster().linkage()) draws it."""
        return self._linkage.copy()

    def __repr__(self) -> str:
        return f"<veldane.Clustering of {len(self.leaves)} leaves>"
