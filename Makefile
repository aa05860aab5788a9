# Entry points: `make run` starts the program, `make test` builds and runs all tests (the fuzz
# corpus replayed included), `make fuzz` builds the libFuzzer harnesses with clang and runs each
# for FUZZ_SECONDS (25) over its seed corpus in tests/fuzz/corpus.
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-asan bench fuzz clean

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

FUZZ_SECONDS ?= 25
fuzz: deps
	cmake --preset fuzz -DQV_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build --preset fuzz -j $(JOBS) --target fuzz

clean:
	rm -rf build build-asan build-bench build-fuzz
