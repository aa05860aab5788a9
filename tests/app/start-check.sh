#!/usr/bin/env bash
# Runs the program with no input and checks that it ends well and prints the expected lines.
# Usage: start-check.sh [--exit <code>] <pattern>... -- <command> [args...]
# Each pattern (extended regex) must match a line; one starting with "!" must match none. The
# program must end with the code given (0 unless told). With --log-lacks, the log files of the
# run (in the data folder it reports) must exist and must not hold the text.
set -u
patterns=()
expected=0
lacks=""
if [ "${1:-}" = "--exit" ]; then
    expected=$2
    shift 2
fi
if [ "${1:-}" = "--log-lacks" ]; then
    lacks=$2
    shift 2
fi
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    patterns+=("$1")
    shift
done
shift
out=$("$@" </dev/null 2>&1)
rc=$?
printf '%s\n' "$out"
if [ $rc -ne "$expected" ]; then
    echo "exit code $rc, expected $expected"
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
if [ -n "$lacks" ]; then
    data=$(printf '%s\n' "$out" | sed -n 's/^AppDataDir: //p' | head -n 1)
    logs=0
    while IFS= read -r -d '' log; do
        logs=$((logs + 1))
        if grep -qF -- "$lacks" "$log"; then
            echo "the log $log holds \"$lacks\""
            exit 1
        fi
    done < <(find "$data" -path '*/log *' -name '*.log.txt' -print0 2>/dev/null)
    if [ "$logs" -eq 0 ]; then
        echo "no log file below \"$data\""
        exit 1
    fi
fi
