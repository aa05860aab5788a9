#!/usr/bin/env bash
# What a cold `make test` costs on a small machine: a clean clone of the committed tree, built as
# CI builds it (CI=true: no compiler cache), pinned to the first N cores with -jN, with the
# configure, build and test steps timed apart. Prints wall and processor seconds of each step.
# The packages must be installed already (tools/install-deps.sh).
# Usage: build-cost.sh [cores (2)] [work folder (a new temporary one)]
set -euo pipefail
cores=${1:-2}
here=$(cd "$(dirname "$0")/.." && pwd -P)
work=${2:-$(mktemp -d "${TMPDIR:-/tmp}/qv-build-cost.XXXXXX")}
last=$((cores - 1))
pin=(taskset -c "0-$last")
if [ "$(nproc --all)" -lt "$cores" ]; then
    echo "build-cost: this machine has fewer than $cores cores" >&2
    exit 2
fi
rm -rf "$work/src"
git clone -q --no-hardlinks "$here" "$work/src"
cd "$work/src"
export CI=true
TIMEFORMAT='%R %U %S'
failed=0
step() { # <name> <command...>: runs it and appends "name wall user sys" to the figures
    local name=$1 t
    shift
    t=$( { time "${pin[@]}" "$@" >"$work/$name.log" 2>&1; } 2>&1 ) || {
        echo "build-cost: $name failed, see $work/$name.log" >&2
        tail -20 "$work/$name.log" >&2
        failed=1
    }
    figures+=("$name $(tail -1 <<<"$t")")
}
figures=()
step configure cmake --preset default
[ $failed -eq 0 ] && step build cmake --build --preset default -j "$cores"
# A failing test still leaves a measure of the run.
[ $failed -eq 0 ] && step test ctest --test-dir build --timeout 600 -j "$cores"
printf '%-10s %10s %12s\n' step wall_s processor_s
total_wall=0
total_cpu=0
for f in "${figures[@]}"; do
    read -r name wall user sys <<<"$f"
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", u + s }')
    printf '%-10s %10.0f %12s\n' "$name" "$wall" "$cpu"
    total_wall=$(awk -v a="$total_wall" -v b="$wall" 'BEGIN { print a + b }')
    total_cpu=$((total_cpu + cpu))
done
printf '%-10s %10.0f %12s\n' total "$total_wall" "$total_cpu"
echo "on $cores cores ($(nproc --all) present), $(git -C "$work/src" log -1 --format=%h), logs in $work"
grep -E '^[0-9]+% tests passed' "$work/test.log" 2>/dev/null || true
exit $failed
