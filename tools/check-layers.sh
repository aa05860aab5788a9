#!/usr/bin/env bash
# The layer rule over the library table (tools/layers.txt) and the include lines:
# - every source lies in a library's folder (tests in tests/<folder>) or in a folder of the
#   table that holds no library;
# - a library's sources include no header of a library further down the table, and a library's
#   CMakeLists.txt names no file outside its folder;
# - only bridge/ includes the geometry kernel's headers; Qt and the headers of gui/ folders are
#   used only in GUI files (a gui/ folder, a *.Gui.* unit, or the program's app/ folder).
# A kernel header is any header the kernel installs: the names come from its include folder, so
# the rule holds for every kernel package, not for a list of name prefixes.
# Usage: check-layers.sh [source root] [kernel include folder] [library table]
set -u
table=${3:-$(cd "$(dirname "$0")" && pwd -P)/layers.txt}
root=${1:-.}
kernel=${2:-/usr/include/opencascade}
cd "$root" || exit 2
for need in "$kernel" "$table"; do
    if [ ! -e "$need" ]; then
        echo "not found: $need" >&2
        exit 2
    fi
done
# The tracked and new files of a git checkout, otherwise every file below the root.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    files=$(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' '*.hxx' \
        'CMakeLists.txt')
else
    # Build folders and hidden ones (.git) hold no sources of the project.
    files=$(find . \( -path './build*' -o -path './.?*' \) -prune -o -type f \( -name '*.h' \
        -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.hxx' \
        -o -name CMakeLists.txt \) -print | sed 's|^\./||')
fi
sources=$(printf '%s\n' "$files" | grep -v 'CMakeLists\.txt$')
# One pass over the tree: every include line of every source file, as file:line:text, and
# every line of a CMakeLists.txt that reaches out of its folder.
includes=$(printf '%s\n' "$sources" | tr '\n' '\0' |
    xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' 2>/dev/null)
reaches=$(printf '%s\n' "$files" | grep 'CMakeLists\.txt$' | tr '\n' '\0' |
    xargs -0 -r grep -HnE '\.\./' 2>/dev/null)
{
    printf '%s\n' "$sources" | sed 's/^/S /'
    printf '%s\n' "$includes" | sed 's/^/I /'
    printf '%s\n' "$reaches" | sed 's/^/R /'
} | awk -v kernel="$kernel" -v table="$table" '
    function lib_of(path,    i, best, len) {
        best = 0; len = 0
        for (i = 1; i <= nlib; ++i) {
            if (index(path, dir[i] "/") == 1 && length(dir[i]) > len) {
                best = i; len = length(dir[i])
            }
        }
        return best
    }
    # The library index of a file, -1 for a folder without a library, 0 outside the table.
    function place(path,    i, folder) {
        if (index(path, "tests/") == 1) {
            i = lib_of(substr(path, 7))
            if (i > 0) { return i }
        } else {
            i = lib_of(path)
            if (i > 0) { return i }
        }
        folder = path
        if (!sub(/\/[^\/]*$/, "", folder)) { folder = "" }
        for (i = 1; i <= nfree; ++i) {
            if (free[i] ~ /\/\*$/) {
                if (folder == substr(free[i], 1, length(free[i]) - 2)) { return -1 }
            } else if (index(path, free[i] "/") == 1) {
                return -1
            }
        }
        return 0
    }
    function is_gui(path) {
        return path ~ /(^|\/)gui\// || path ~ /\.Gui\./ || path ~ /^app\//
    }
    function base(path) {
        sub(/^.*\//, "", path)
        return path
    }
    { kind = substr($0, 1, 1); entry = substr($0, 3) }
    kind == "S" && entry != "" { sources[++nsources] = entry }
    kind == "I" && entry != "" { includes[++nincludes] = entry }
    kind == "R" && entry != "" { reaches[++nreaches] = entry }
    END {
        fail = 0
        while ((getline line < table) > 0) {
            sub(/#.*/, "", line)
            if (split(line, f, /[[:space:]]+/) < 2 || f[1] == "") { continue }
            if (f[2] == "-") { free[++nfree] = f[1] } else { dir[++nlib] = f[1]; name[nlib] = f[2] }
        }
        close(table)
        cmd = "ls -1 \"" kernel "\""
        while ((cmd | getline line) > 0) { header[line] = 1 }
        close(cmd)

        for (k = 1; k <= nsources; ++k) {
            file = sources[k]
            p = place(file)
            where[file] = p
            if (p == 0) {
                print "source outside the folders of the library table: " file
                fail = 1
                continue
            }
            if (p > 0 && file ~ /\.(h|hpp|hxx)$/) {
                b = base(file)
                owner[b] = p
                if (is_gui(file)) { guiheader[b] = 1 }
            }
        }

        for (k = 1; k <= nincludes; ++k) {
            entry = includes[k]
            # file:line:text (file names hold no colon here)
            c = index(entry, ":"); file = substr(entry, 1, c - 1); rest = substr(entry, c + 1)
            c = index(rest, ":"); text = substr(rest, c + 1)
            if (!match(text, /[<"][^>"]+[>"]/)) { continue }
            inc = substr(text, RSTART + 1, RLENGTH - 2)
            kname = inc
            sub(/^opencascade\//, "", kname)
            if (file !~ /^bridge\// && (inc ~ /^opencascade\// || kname in header)) {
                print "kernel header outside bridge/: " entry
                fail = 1
            }
            p = where[file]
            if (p > 0 && (inc in owner) && owner[inc] > p) {
                print "include of a higher layer (" name[p] " includes " name[owner[inc]] \
                    "): " entry
                fail = 1
            }
            if (is_gui(file)) { continue }
            if (inc ~ /^Q[A-Z][A-Za-z]*$/ || inc ~ /^Qt[A-Za-z]+\//) {
                print "Qt header in core code: " entry
                fail = 1
            }
            if (inc in guiheader) {
                print "GUI header in core code: " entry
                fail = 1
            }
        }

        for (k = 1; k <= nreaches; ++k) {
            entry = reaches[k]
            c = index(entry, ":"); file = substr(entry, 1, c - 1)
            if (index(file, "tests/") != 1 && lib_of(file) > 0) {
                print "library folder names a file outside itself: " entry
                fail = 1
            }
        }
        if (fail == 0) { print "layer rule holds" }
        exit fail
    }'
