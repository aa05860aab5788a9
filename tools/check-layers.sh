#!/usr/bin/env bash
# Layer rule on the include lines: only bridge/ includes the geometry kernel's headers, and Qt is
# used only in GUI files (a gui/ folder, a *.Gui.* unit, or the program's app/ folder).
# A kernel header is any header the kernel installs: the names come from its include folder, so
# the rule holds for every kernel package, not for a list of name prefixes.
# Usage: check-layers.sh [source root] [kernel include folder]
set -u
root=${1:-.}
kernel=${2:-/usr/include/opencascade}
cd "$root" || exit 2
if [ ! -d "$kernel" ]; then
    echo "kernel include folder not found: $kernel" >&2
    exit 2
fi
# One pass over the tree: every include line of every source file, as file:line:text.
includes=$( (git ls-files -co --exclude-standard -z -- '*.h' '*.hpp' '*.cpp' '*.cc' '*.hxx' \
    2>/dev/null || find . \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \
    -o -name '*.hxx' \) -print0) |
    xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' 2>/dev/null)
printf '%s\n' "$includes" | awk -v kernel="$kernel" '
    BEGIN {
        cmd = "ls -1 \"" kernel "\""
        while ((cmd | getline name) > 0) {
            header[name] = 1
        }
        close(cmd)
        fail = 0
    }
    $0 == "" { next }
    {
        # file:line:text (file names hold no colon here)
        p = index($0, ":"); file = substr($0, 1, p - 1); rest = substr($0, p + 1)
        sub(/^\.\//, "", file)
        p = index(rest, ":"); text = substr(rest, p + 1)
        if (!match(text, /[<"][^>"]+[>"]/)) { next }
        inc = substr(text, RSTART + 1, RLENGTH - 2)
        name = inc
        sub(/^opencascade\//, "", name)
        if (file !~ /^bridge\// && (inc ~ /^opencascade\// || name in header)) {
            print "kernel header outside bridge/: " $0
            fail = 1
        }
        if (file ~ /(^|\/)gui\// || file ~ /\.Gui\./ || file ~ /^app\//) { next }
        if (inc ~ /^Q[A-Z][A-Za-z]*$/ || inc ~ /^Qt[A-Za-z]+\//) {
            print "Qt header in core code: " $0
            fail = 1
        }
    }
    END {
        if (fail == 0) { print "layer rule holds" }
        exit fail
    }'
