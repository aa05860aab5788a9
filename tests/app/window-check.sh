#!/usr/bin/env bash
# Runs the program on a screen until its main window is ready, has it write a picture of the
# window and checks that the picture is a PNG of a window's size.
# Usage: window-check.sh <png file> <pattern>... -- <command> [args...]
set -u
png=$1
shift
rm -f "$png"
bash "$(dirname "$0")/start-check.sh" "$@" "/Screenshot=$png" /Quit || exit 1
if [ "$(head -c 8 "$png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    echo "no PNG picture in $png"
    exit 1
fi
size() { od -An -tu1 -j "$1" -N 4 "$png" | awk '{print (($1*256+$2)*256+$3)*256+$4}'; }
width=$(size 16)
height=$(size 20)
echo "picture ${width}x${height}"
if [ "$width" -lt 320 ] || [ "$height" -lt 200 ]; then
    echo "the picture is too small for the main window"
    exit 1
fi
