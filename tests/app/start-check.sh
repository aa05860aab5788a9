#!/usr/bin/env bash
# Runs the program with no input and checks that it ends well and prints the expected lines.
# Usage: start-check.sh <pattern>... -- <command> [args...]
# Each pattern (extended regex) must match a line; one starting with "!" must match none.
set -u
patterns=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    patterns+=("$1")
    shift
done
shift
out=$("$@" </dev/null 2>&1)
rc=$?
printf '%s\n' "$out"
if [ $rc -ne 0 ]; then
    echo "exit code $rc"
    exit 1
fi
for p in "${patterns[@]}"; do
    if [ "${p:0:1}" = "!" ]; then
        if printf '%s\n' "$out" | grep -Eq -- "${p:1}"; then
            echo "unexpected: ${p:1}"
            exit 1
        fi
    elif ! printf '%s\n' "$out" | grep -Eq -- "$p"; then
        echo "missing: $p"
        exit 1
    fi
done
