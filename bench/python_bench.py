#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""Speed of the Python module against veldane-cli, and of veldane.dask against
veldane.analyze_files, on the benchmark corpus. Prints the figures and their ratios.

Usage: bench/python_bench.py CORPUS [BUILD_DIR] [RUNS]
  CORPUS     the folder with ja-medium.txt (10 MB) and ja-large.txt (100 MB), UTF-16LE
  BUILD_DIR  the build with cli/veldane-cli and python/veldane (default build/release)
  RUNS       runs of each single-text case, the median is shown (default 7); the corpus cases
             run 3 times

1. veldane.analyze of ja-medium.txt read by veldane.read_text, every keyword made a Python
   object (Analysis.keywords), against `veldane-cli analyze --format json` of the same file,
   which also reads it and keeps every position; then Analysis.to_pandas() on top.
2. 400 files of 250 KB cut from ja-large.txt at line breaks: veldane.dask.keyword_counts on a
   LocalCluster of 1 and of 2 worker processes (one thread each) against
   veldane.analyze_files(...).to_pandas() with jobs=1 and 2, the same DataFrame. The cluster's
   start is not timed.
"""

import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FILES = 400
FILE_BYTES = 250_000


def median_seconds(runs, action):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def cut_corpus(large, folder):
    """FILES UTF-16LE files of about FILE_BYTES each, cut at line feeds, with the mark."""
    units = large.read_bytes()[2:]
    paths = []
    start = 0
    for i in range(FILES):
        end = min(len(units), start + FILE_BYTES - 2)
        end -= end % 2
        newline = units.find(b"\n\x00", end)
        while newline != -1 and newline % 2:
            newline = units.find(b"\n\x00", newline + 1)
        end = len(units) if newline == -1 else newline + 2
        path = folder / f"{i:03}.txt"
        path.write_bytes(b"\xff\xfe" + units[start:end])
        paths.append(str(path))
        start = end if end < len(units) else 0
    return paths


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    corpus = pathlib.Path(sys.argv[1])
    build = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else "build/release").resolve()
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    sys.path.insert(0, str(build / "python"))
    os.environ["PYTHONPATH"] = os.pathsep.join(
        [str(build / "python"), *filter(None, [os.environ.get("PYTHONPATH")])]
    )
    import veldane

    cli = build / "cli" / "veldane-cli"
    medium = corpus / "ja-medium.txt"
    print(f"Python module: veldane {veldane.__version__} from {build / 'python'}")
    print(f"Machine: {os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} at the start")
    print()

    def cli_json():
        subprocess.run([str(cli), "analyze", "--format", "json", str(medium)], check=True,
                       stdout=subprocess.DEVNULL)

    state = {}

    def python_keywords():
        text = veldane.read_text(medium)
        analysis = veldane.analyze(text)
        state["keywords"] = analysis.keywords
        state["analysis"] = analysis

    def python_read():
        veldane.read_text(medium)

    # Interleaved, so that a slow spell of the machine weighs on every case.
    times = {cli_json: [], python_keywords: [], python_read: []}
    for _ in range(runs):
        for action, seconds in times.items():
            seconds.append(median_seconds(1, action))
    cli_time, python_time, read_time = (statistics.median(t) for t in times.values())
    analysis = state["analysis"]
    pandas_time = median_seconds(runs, analysis.to_pandas)
    keywords = len(state["keywords"])
    positions = sum(len(k.positions) for k in state["keywords"])
    print(f"ja-medium.txt: {medium.stat().st_size / 1e6:.1f} MB, {keywords} keywords, "
          f"{positions} positions; median of {runs}")
    print("| case | median (ms) | vs veldane-cli --format json |")
    print("|---|---:|---:|")
    print(f"| veldane-cli analyze --format json | {cli_time * 1e3:.0f} | 1.00 |")
    print(f"| read_text + analyze + keywords | {python_time * 1e3:.0f} | "
          f"{python_time / cli_time:.2f} |")
    print(f"| of which read_text | {read_time * 1e3:.0f} | |")
    print(f"| to_pandas() | {pandas_time * 1e3:.0f} | |")
    print("Goals: analyze with keywords <= 1.5 x veldane-cli's JSON run; to_pandas <= 500 ms.")
    print()
    del state, analysis

    large = corpus / "ja-large.txt"
    if not large.exists():
        print(f"no {large}: the Dask figures are left out")
        return
    import dask
    import distributed
    import veldane.dask

    # Dask's nannies start workers with MALLOC_TRIM_THRESHOLD_=65536, which also fixes glibc's
    # mmap threshold at 128 KiB: every large buffer of an analysis is then mapped and faulted
    # in afresh, which doubled the analysis time here. These values keep large buffers in the
    # heap for reuse, as a plain process does (see docs/dask.md).
    dask.config.set({
        "distributed.nanny.pre-spawn-environ.MALLOC_TRIM_THRESHOLD_": 268435456,
        "distributed.nanny.pre-spawn-environ.MALLOC_MMAP_THRESHOLD_": 33554432,
    })

    folder = pathlib.Path(tempfile.mkdtemp(prefix="veldane-bench-"))
    try:
        paths = cut_corpus(large, folder)
        total = sum(os.path.getsize(p) for p in paths)
        expected = veldane.analyze_files(paths).to_pandas()
        corpus_runs = 3
        figures = {}
        for jobs in (1, 2):
            figures[f"analyze_files jobs={jobs}, to_pandas"] = median_seconds(
                corpus_runs, lambda: veldane.analyze_files(paths, jobs=jobs).to_pandas())
        for workers in (1, 2):
            with distributed.LocalCluster(n_workers=workers, threads_per_worker=1,
                                          processes=True, dashboard_address=None) as cluster, \
                    distributed.Client(cluster) as client:
                frame = veldane.dask.keyword_counts(paths, client=client)
                assert frame.equals(expected), "Dask's rows differ from analyze_files'"
                figures[f"dask {workers} worker{'s' if workers > 1 else ''}"] = median_seconds(
                    corpus_runs, lambda: veldane.dask.keyword_counts(paths, client=client))
        print(f"{len(paths)} files, {total / 1e6:.0f} MB in all, {len(expected)} keywords; "
              f"median of {corpus_runs}")
        print("| case | median (ms) |")
        print("|---|---:|")
        for name, seconds in figures.items():
            print(f"| {name} | {seconds * 1e3:.0f} |")
        one, two = figures["dask 1 worker"], figures["dask 2 workers"]
        print(f"Dask, 2 workers against 1: {one / two:.2f} x faster (goal >= 1.6)")
        one_thread = figures["analyze_files jobs=1, to_pandas"]
        two_threads = figures["analyze_files jobs=2, to_pandas"]
        print(f"analyze_files, 2 jobs against 1: {one_thread / two_threads:.2f} x faster")
        print(f"Dask 1 worker against analyze_files jobs=1: {one / one_thread:.2f} x the time")
        print(f"Dask 2 workers against analyze_files jobs=2: {two / two_threads:.2f} x the time "
              f"(goal <= 1.3)")
    finally:
        shutil.rmtree(folder)
    print(f"Load average at the end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
