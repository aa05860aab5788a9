#!/usr/bin/env bash
# A new user's first start on a screen, pictured: the main window with its status lamp lit, the
# bill of materials as it opens, the CAD output window after a run. The pictures stay in the
# folder given; whatever the sample design holds, the windows must show something.
# Usage: window-shots-check.sh <folder> -- <command> [args...]
set -u
dir=$1
shift 2
here=$(dirname "$0")
rm -rf "$dir"
mkdir -p "$dir"
main="$dir/first_start.png"
bom="$dir/Stueckliste.png"
cad="$dir/CAD-Ausgabe.png"
bash "$here/start-check.sh" "^Main window ready$" "^Lamp: (green|yellow|red)$" \
    "^Screenshot: $main$" "^Window picture: $bom$" "^Window picture: $cad$" \
    -- "$@" "/Screenshot=$main" "/WindowShots=$dir" /Quit || exit 1
for png in "$main" "$bom" "$cad"; do
    if [ "$(head -c 8 "$png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
        echo "no PNG picture in $png"
        exit 1
    fi
done
# the view area of the main window and the grid of the bill of materials are not blank
colours=$(python3 "$here/png-colours.py" "$main" 5 20 60 80) || exit 1
echo "view area colours: $colours"
[ "$colours" -ge 16 ] || { echo "the view area shows no fixture"; exit 1; }
colours=$(python3 "$here/png-colours.py" "$bom" 2 15 98 80) || exit 1
echo "bill of materials colours: $colours"
[ "$colours" -ge 4 ] || { echo "the bill of materials shows an empty grid"; exit 1; }
