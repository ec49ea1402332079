# Developer targets on top of ./test.sh and ./run.sh. The builds follow CMakePresets.json.
JOBS ?= $(shell nproc)
SOURCES = git ls-files '*.cpp' '*.h'

.PHONY: test run build asan format format-check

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

format:
	$(SOURCES) | xargs clang-format -i

format-check:
	$(SOURCES) | xargs clang-format --dry-run --Werror
