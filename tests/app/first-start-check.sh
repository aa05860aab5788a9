#!/usr/bin/env bash
# The first start of a new user on a screen: the sample design opened and built (a console for
# each of its nine adaptations, status green), the builder's view isometric (looking along a
# diagonal of the model's axes) with no window over it, and the picture's view area not a plain
# background; the start menu offering the sample.
# Usage: first-start-check.sh <png file> -- <command> [args...]
set -u
png=$1
shift 2
here=$(dirname "$0")
out=$(bash "$here/start-check.sh" "^Project: .*/System/Beispiel.qvx, consoles: 9, status: statGo$" \
    "^Main window ready$" "^View from: -?0\.577 -?0\.577 -?0\.577$" "^Over the view: none$" \
    "^Screenshot: " -- "$@" "/Screenshot=$png" /Quit)
rc=$?
printf '%s\n' "$out"
[ $rc -eq 0 ] || exit 1
# The start menu offers a design archive in the system folder that has its picture beside it.
sample=$(printf '%s\n' "$out" | sed -n 's/^Project: \(.*\), consoles: .*/\1/p' | head -n 1)
if [ "$(head -c 2 "$sample")" != "PK" ] || [ ! -s "${sample%.qvx}.jpg" ]; then
    echo "the start menu does not offer $sample"
    exit 1
fi
colours=$(python3 "$here/png-colours.py" "$png" 5 20 60 80) || exit 1
echo "view area colours: $colours"
if [ "$colours" -lt 16 ]; then
    echo "the view area shows no fixture"
    exit 1
fi
