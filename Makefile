# Developer targets on top of ./test.sh and ./run.sh. The builds follow CMakePresets.json.
JOBS ?= $(shell nproc)
# The benchmark corpus: built there by `make bench` when missing.
CORPUS ?= $(CURDIR)/build/corpus
export VELDANE_CORPUS = $(CORPUS)
SOURCES = git ls-files '*.cpp' '*.h'
# The folders that hold the project's own sources (everything else under build/ is generated).
SOURCE_FOLDERS = base|text|engine|input|report|stats|app|ui|res|cli|tests|fuzz|bench|python

.PHONY: test run build asan fuzz bench format format-check lint layers

test:
	JOBS=$(JOBS) ./test.sh

run:
	JOBS=$(JOBS) ./run.sh

build:
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# Configure, build and test with AddressSanitizer and UndefinedBehaviorSanitizer, window
# included; the sanitizer options and leak suppressions come from the asan test preset.
asan:
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) CTEST_PARALLEL_LEVEL=$(JOBS) cmake --workflow --preset asan

# Each fuzz target for FUZZ_SECONDS (default 60) on its seed corpus.
fuzz:
	JOBS=$(JOBS) fuzz/run.sh

# veldane-cli against the two baselines and MeCab, side by side, the peak memory of
# --format json against TSV on the 100 MB text, veldane-cli on the same text in UTF-8, CP932
# and EUC-JP against UTF-16LE (bench/encodings.sh), then the Google Benchmark
# figures of the analysis and its phases, the window, and the Python module and veldane.dask
# (with Debian's python3, which the module is built for). Builds the corpus first when it is
# missing.
bench:
	tools/setup.sh bench
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) cmake --workflow --preset release
	bench/compare.sh build/release
	bench/json_memory.sh build/release
	bench/encodings.sh build/release 7
	VELDANE_CORPUS=$(CORPUS) build/release/bench/analyzer_bench --benchmark_min_time=1
	build/release/bench/window_bench $(CORPUS)/ja-medium.txt
	build/release/bench/window_bench --workbench 3 $(CORPUS)/ja-large.txt $(CORPUS)/ja-large-10000
	/usr/bin/python3 bench/python_bench.py $(CORPUS) build/release

format:
	$(SOURCES) | xargs clang-format -i

# Lists the files that clang-format 14 would change; fails when there is any.
format-check:
	tools/check-format.sh

# clang-tidy with the checks of .clang-tidy over every source file of the dev build (which it
# builds first: the tests include files that moc generates); fails on any finding.
lint: build
	tools/setup.sh lint
	run-clang-tidy -p build/dev -j $(JOBS) -quiet -extra-arg=-Wno-unknown-warning-option \
	    '^$(CURDIR)/($(SOURCE_FOLDERS))/'

# The include rules between the folders (also the ctest test "layers").
layers:
	tools/check-layers.sh

# The Debian packages veldane-cli and veldane in build/package/ (packaging/build-debs.sh).
.PHONY: package
package:
	JOBS=$(JOBS) packaging/build-debs.sh
