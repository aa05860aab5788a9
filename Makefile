# Entry points: `make run` starts the program, `make test` builds and runs all tests (the fuzz
# corpus replayed included), `make fuzz` builds the libFuzzer harnesses with clang and runs each
# for FUZZ_SECONDS (25) over its seed corpus in tests/fuzz/corpus.
JOBS ?= $(shell nproc)

.PHONY: all deps build run install deb test test-asan test-tsan bench fuzz clean

all: build

deps:
	bash tools/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

# The build's resources are found as an installed program finds its own (app/CMakeLists.txt).
# With a display the main window opens (on the sample fixture at the first start); without one
# the sample is built in batch mode and the program says where its results are.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ]; then set -- ; \
	else echo "No display: building the sample design in batch mode"; set -- /Batch; fi; \
	XDG_DATA_DIRS="$(CURDIR)/build/share:$${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
	    ./build/bin/QvTessaro "$$@"

# Installs as Debian lays a program out (packaging/CMakeLists.txt); DESTDIR is honoured.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The Debian package build/packages/qv-tessaro_<version>_<arch>.deb, for `apt install ./<file>`.
deb: build
	cd build && cpack -G DEB
	@ls build/packages/qv-tessaro_*.deb

# A test without a time limit of its own gets this one.
CTEST_TIMEOUT ?= 600

test: build
	cd build && ctest --output-on-failure --timeout $(CTEST_TIMEOUT) -j $(JOBS)

# The asan test preset stops each test at the first sanitizer report (CMakePresets.json).
# It compiles at -O1 with assertions on: at -O0 the program's own unoptimised code, not the
# sanitizer, took most of a corpus design's time. Line tables (-g1) are all the reports' stacks
# need; full debug information made the sanitizer tree's programs 20 GB.
test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan --timeout $(CTEST_TIMEOUT) -j $(JOBS)

# The suites that start threads, under ThreadSanitizer: the job scheduler's (test_sys), the
# parallel console search's on a fixture (test_creators) and on two designs of the corpus
# (test_stdgen, where the designs' parts are made), and the face check's (test_model_kernel);
# the first report stops the test (the tsan test preset in CMakePresets.json). Only these four
# programs are built. The kernel readers' guard
# leaves a fault inside the kernel through the kernel's own signal handler, which allocates
# its exception there: the preset does not report calls that are unsafe inside a signal.
TSAN_TESTS := test_sys test_creators test_model_kernel test_stdgen
test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) --target $(TSAN_TESTS)
	ctest --preset tsan --timeout $(CTEST_TIMEOUT) -j $(JOBS)

# The viewer benchmarks need a screen: they get an X server of their own with Mesa's software
# rasteriser, as the screen tests do, and are skipped with a line where xvfb-run is missing.
SCREEN_BENCHES := bench_viewer bench_viewer_pick
# The start-up benchmark opens the program and its Qt baseline on that screen.
SCREEN_BENCHES += bench_startup
# The first start on the sample against its batch build (the batch part runs without display).
SCREEN_BENCHES += bench_first_start
XVFB_BENCH := xvfb-run -a -s "-screen 0 1280x1024x24"

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@set -e; for b in build-bench/bin/bench_*; do \
	    [ -x "$$b" ] || continue; \
	    name=$$(basename "$$b"); \
	    case " $(SCREEN_BENCHES) " in \
	    *" $$name "*) \
	        if command -v xvfb-run >/dev/null; then $(XVFB_BENCH) "$$b"; \
	        else echo "$$name: skipped, it needs a screen and xvfb-run is missing"; fi ;; \
	    *) "$$b" ;; \
	    esac; \
	done

FUZZ_SECONDS ?= 25
# Fuzzers that run at once (each takes one core and up to 2 GiB).
FUZZ_JOBS ?= $(JOBS)
fuzz: deps
	cmake --preset fuzz -DQV_FUZZ_SECONDS=$(FUZZ_SECONDS) -DQV_FUZZ_JOBS=$(FUZZ_JOBS)
	cmake --build --preset fuzz -j $(JOBS) --target fuzz -- -k 0

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz
