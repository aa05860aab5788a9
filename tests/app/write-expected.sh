#!/bin/sh
# Writes the expected results beside the corpus' designs (tests/data/expected) again from their
# builds, for a commit that changes which consoles are chosen: the diff shows what changed.
# Usage: write-expected.sh <build folder> [ctest regex of the designs' tests]
set -e
cd "$1"
QV_WRITE_EXPECTED=1 ctest -R "${2:-^designs\.gezogen-}" -j 3 --output-on-failure
