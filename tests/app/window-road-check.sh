#!/usr/bin/env bash
# The program driven through its window, one start per phase on the same folders: the road of
# a design, the second start that opens it again, and every menu entry once.
# Usage: window-road-check.sh <window_road program> <a workpiece STEP file>
set -u
program=$1
mkdir -p "$HOME/road"
cp "$2" "$HOME/road/Blech.stp"
# the sample design the first start wrote, for the pass over every entry
sample="${XDG_DATA_HOME:-$HOME/.local/share}/Halvor/Qv-Tessaro/System/Beispiel.qvx"
failed=0
for phase in road again entries; do
    echo "=== $phase"
    args=()
    [ "$phase" = entries ] && args=("$sample")
    start=$(date +%s)
    timeout 300 "$program" "$phase" "${args[@]}"
    rc=$?
    echo "=== $phase: $(( $(date +%s) - start )) s"
    if [ $rc -ne 0 ]; then
        echo "=== $phase ended with $rc"
        failed=1
    fi
done
exit $failed
