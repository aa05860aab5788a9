#!/usr/bin/env bash
# The window in a home with an umlaut: the sample opens and builds as anywhere. Its workpiece
# then spoilt by one byte and the sample opened again: the window still opens, names the face it
# could not load and ends well when told.
# Usage: window-workpiece-check.sh -- <command> [args...]
set -u
shift
here=$(dirname "$0")
home=$(mktemp -d)/jürgen
trap 'rm -rf "$(dirname "$home")"' EXIT
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
env=(HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
    XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime")
out=$(bash "$here/start-check.sh" "^Project: .*/System/Beispiel.qvx, consoles: 9, status: statGo$" \
    "^Main window ready$" -- env "${env[@]}" "$@" /Quit) || { printf '%s\n' "$out"; exit 1; }
sample=$(printf '%s\n' "$out" | sed -n 's/^Project: \(.*\), consoles: .*/\1/p' | head -n 1)
face=$(dirname "$sample")/Blech.stp
sed -i 's/^#46 = CARTESIAN_POINT/#46f= CARTESIAN_POINT/' "$face"
grep -q '^#46f= ' "$face" || { echo "the sample's workpiece has no point #46"; exit 1; }
# the cache compares the file's time to the second: an edit as a user makes it, a while later
touch -d "@$(( $(date +%s) + 60 ))" "$face"
bash "$here/start-check.sh" "Blech\.stp\".?konnte nicht geladen werden" "Surface has not been created" \
    "^Main window ready$" -- env "${env[@]}" "$@" "$sample" /Quit
