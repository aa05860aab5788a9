#!/usr/bin/env bash
# Runs the program with no input and checks that it ends well and prints the expected line.
# Usage: start-check.sh <expected line (extended regex)> <command> [args...]
set -u
expected=$1
shift
out=$("$@" </dev/null 2>&1)
rc=$?
printf '%s\n' "$out"
if [ $rc -ne 0 ]; then
    echo "exit code $rc"
    exit 1
fi
printf '%s\n' "$out" | grep -Eq "$expected" || { echo "missing: $expected"; exit 1; }
