#!/bin/bash
# Runs one fuzzer for a while: run-fuzzer.sh FUZZER SEEDS WORK FINDINGS SECONDS [MAX_LEN].
# The seed corpus in the repository stays untouched; new inputs go to WORK, crashes to FINDINGS.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 findings=$4 seconds=${QV_FUZZ_SECONDS:-$5} max_len=${6:-8192}
mkdir -p "$work" "$findings"
echo "== $(basename "$fuzzer") for ${seconds}s"
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# The leaks of system libraries and of the kernel that the project knows, each with its reason.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/tools/lsan.supp}
"$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=0 -artifact_prefix="$findings/" "$work" "$seeds"
