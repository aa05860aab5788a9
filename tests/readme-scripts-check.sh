#!/bin/bash
# Every script the README names (a path in backquotes, first word of a command, to a file that
# starts with "#!") can be run as the README shows it: it has its run bit.
set -u
root="$1"
readme="$root/README.md"
[ -f "$readme" ] || { echo "no README at $readme"; exit 1; }
failed=0
checked=0
while read -r path; do
    file="$root/$path"
    [ -f "$file" ] || continue
    [ "$(head -c 2 "$file")" = "#!" ] || continue
    checked=1
    if [ ! -x "$file" ]; then
        echo "$path: named in the README but not executable"
        failed=1
    fi
done < <(grep -o '`[^`]*`' "$readme" | tr -d '`' | awk '{print $1}' | grep '/' | sort -u)
if [ "$checked" = 0 ]; then
    echo "the README names no script: the check reads nothing"
    exit 1
fi
exit "$failed"
