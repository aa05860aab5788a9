# Entry points: `make run` starts the program, `make test` builds and runs all tests.
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-asan bench clean

all: build

deps:
	bash tools/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	./build/bin/QvTessaro

# A test without a time limit of its own gets this one.
CTEST_TIMEOUT ?= 600

test: build
	cd build && ctest --output-on-failure --timeout $(CTEST_TIMEOUT) -j $(JOBS)

# The asan test preset stops each test at the first sanitizer report (CMakePresets.json).
test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan --timeout $(CTEST_TIMEOUT) -j $(JOBS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	for b in build-bench/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build build-asan build-bench
