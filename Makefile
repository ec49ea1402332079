# Developer targets on top of ./test.sh and ./run.sh. The builds follow CMakePresets.json.
JOBS ?= $(shell nproc)
# The benchmark corpus: built there by `make bench` when missing.
CORPUS ?= $(CURDIR)/build/corpus
export VELDANE_CORPUS = $(CORPUS)
SOURCES = git ls-files '*.cpp' '*.h'

.PHONY: test run build asan fuzz bench format format-check

test:
	JOBS=$(JOBS) ./test.sh

run:
	JOBS=$(JOBS) ./run.sh

build:
	cmake --preset dev
	cmake --build build/dev -j $(JOBS)

asan:
	cmake --preset asan
	cmake --build build/asan -j $(JOBS)
	ctest --test-dir build/asan --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS (default 60) on its seed corpus.
fuzz:
	JOBS=$(JOBS) fuzz/run.sh

# veldane-cli against the two baselines and MeCab, side by side, then the Google Benchmark
# figures of the analysis and its phases. Builds the corpus first when it is missing.
bench:
	tools/setup.sh bench
	cmake --preset release
	cmake --build build/release -j $(JOBS)
	bench/compare.sh build/release
	VELDANE_CORPUS=$(CORPUS) build/release/bench/analyzer_bench --benchmark_min_time=1
	build/release/bench/window_bench $(CORPUS)/ja-medium.txt

format:
	$(SOURCES) | xargs clang-format -i

format-check:
	$(SOURCES) | xargs clang-format --dry-run --Werror
