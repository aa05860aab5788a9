#!/usr/bin/env bash
# The first start of a new user on a screen: the sample design opened and built (a console for
# each of its four adaptations, status green), and the picture's view area not a plain
# background.
# Usage: first-start-check.sh <png file> -- <command> [args...]
set -u
png=$1
shift 2
here=$(dirname "$0")
bash "$here/start-check.sh" "^Project: .*/System/Beispiel.qvx, consoles: 4, status: statGo$" \
    "^Main window ready$" "^Screenshot: " -- "$@" "/Screenshot=$png" /Quit || exit 1
colours=$(python3 "$here/png-colours.py" "$png" 5 20 60 80) || exit 1
echo "view area colours: $colours"
if [ "$colours" -lt 16 ]; then
    echo "the view area shows no fixture"
    exit 1
fi
