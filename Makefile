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

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp \
		ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	for b in build-bench/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build build-asan build-bench
