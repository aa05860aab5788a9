#!/usr/bin/env bash
# The suite discovery on a made-up test program: a suite becomes one test, a suite of
# CASE_SUITES one test per case with that case's filter, and disabled ones none.
# Usage: suite-discovery-check.sh <cmake> <QvSuiteDiscovery.cmake> <work folder>
set -euo pipefail
cmake=$1 script=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
cat >"$work/program" <<'LIST'
#!/bin/sh
printf 'Plain.\n  One\n  Two\nStateful.\n  First\n  DISABLED_Off\n  Second\nDISABLED_Gone.\n  X\n'
LIST
chmod +x "$work/program"
"$cmake" -DTEST_EXECUTABLE="$work/program" -DTEST_LAUNCH=env -DTEST_RUNNER= -DTEST_SUFFIX= \
    -DTEST_TIMEOUT=60 -DTEST_WORKDIR="$work" -DOUT_FILE="$work/tests.cmake" \
    -DTEST_CASE_SUITES=Stateful -P "$script"
got=$(grep -o 'add_test(\[==\[[^]]*\]==\]\|gtest_filter=[^]]*' "$work/tests.cmake" | tr '\n' ' ')
want='add_test([==[Plain]==] gtest_filter=Plain.* add_test([==[Stateful.First]==] gtest_filter=Stateful.First add_test([==[Stateful.Second]==] gtest_filter=Stateful.Second '
if [ "$got" != "$want" ]; then
    echo "suite discovery wrote: $got" >&2
    echo "expected:              $want" >&2
    exit 1
fi
echo "suite discovery: 3 tests as expected"
