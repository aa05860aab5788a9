#!/usr/bin/env bash
# The program as an installation has it: the build installed into a folder of its own (prefix
# /usr below a DESTDIR), laid out as Debian wants it, and started with an environment that names
# nothing of the build (fresh home and XDG folders, XDG_DATA_DIRS the installed share alone, no
# library path). Its batch build of the sample gives the part list the build's program gives,
# and its main window opens on an X server of its own and ends with /Quit.
# Usage: install-check.sh <cmake> <build folder> [<xvfb-run>]
set -u
cmake=$1
build=$2
xvfb=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

dest="$work/root"
DESTDIR="$dest" "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "the install"; }
prog="$dest/usr/bin/QvTessaro"
[ -x "$prog" ] || fail "no program in /usr/bin"
libs=("$dest"/usr/lib/*/qv-tessaro)
[ -f "${libs[0]}/GeoBridge1.so" ] || fail "no bridge libraries in /usr/lib/<triplet>/qv-tessaro"
[ -x "${libs[0]}/Netzwandel" ] || fail "no mesh converter beside the bridge libraries"
share="$dest/usr/share"
data="$share/Halvor/Qv-Tessaro"
for f in Qv-Tessaro.csv kit-tables.ini System/Beispiel.jpg images/Rahmen/ORahmen.jpg \
    Resources-Intern/ArtTabDE.csv Manual/DE/index_de.html applications/qv-tessaro.desktop \
    mime/packages/qv-tessaro.xml icons/hicolor/scalable/apps/qv-tessaro.svg \
    icons/hicolor/48x48/apps/qv-tessaro.png doc/qv-tessaro/copyright; do
    case $f in
    applications/* | mime/* | icons/* | doc/*) [ -s "$share/$f" ] || fail "$f missing" ;;
    *) [ -s "$data/$f" ] || fail "$f missing in share/Halvor/Qv-Tessaro" ;;
    esac
done
if readelf -d "$prog" "${libs[0]}"/*.so 2>/dev/null | grep -F "$build" >/dev/null; then
    fail "a RUNPATH names the build folder"
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$share/applications/qv-tessaro.desktop" || fail "the desktop entry"
fi
if command -v update-mime-database >/dev/null; then
    mkdir -p "$work/mime/packages"
    cp "$share/mime/packages/qv-tessaro.xml" "$work/mime/packages/"
    update-mime-database "$work/mime" >/dev/null 2>&1 || fail "the file type does not compile"
    grep -qx 'application/x-qv-tessaro' "$work/mime/types" || fail "no file type for designs"
    grep -q ':application/x-qv-tessaro:\*\.qvx$' "$work/mime/globs2" || fail "no glob *.qvx"
fi

# run <home> <share> <program> <args...>: a user of his own, nothing but the system's programs
run() {
    local home=$1 data_dirs=$2
    shift 2
    mkdir -p "$home/home" "$home/runtime"
    chmod 700 "$home/runtime"
    env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home/home" XDG_CONFIG_HOME="$home/config" \
        XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" \
        XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_DIRS="$data_dirs" ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS"} \
        ${UBSAN_OPTIONS:+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} ${LSAN_OPTIONS:+"LSAN_OPTIONS=$LSAN_OPTIONS"} \
        "$@" </dev/null
}

run "$work/installed" "$share" "$prog" /Batch "/Out=$work/installed-out" \
    >"$work/installed.out" 2>&1
rc=$?
cat "$work/installed.out"
[ $rc -eq 0 ] || fail "the installed program's batch build: exit code $rc"
grep -F "$build" "$work/installed.out" && fail "the installed program names the build folder"
run "$work/built" "$build/share" "$build/bin/QvTessaro" /Batch "/Out=$work/built-out" \
    >"$work/built.out" 2>&1 || { cat "$work/built.out"; fail "the build's batch build"; }
# the same parts; each home's own folders aside
sed "s#$work/installed#HOME#g" "$work/installed-out/Qv.txt" >"$work/installed.txt"
sed "s#$work/built#HOME#g" "$work/built-out/Qv.txt" >"$work/built.txt"
grep -q '^\[Qv-' "$work/installed.txt" || fail "no part in the installed program's part list"
diff -u "$work/built.txt" "$work/installed.txt" >"$work/parts.diff" ||
    { head -n 40 "$work/parts.diff"; fail "the part lists differ"; }
echo "part lists alike: $(grep -c '^\[Qv-' "$work/installed.txt") parts"

if [ -z "$xvfb" ]; then
    echo "the window part skipped: no xvfb-run"
    exit 0
fi
# As for the other tests on a screen: the X GL driver is unloaded before a sanitizer build's leak
# check, which then cannot tell its allocations from ours.
LSAN_OPTIONS=detect_leaks=0 run "$work/window" "$share" "$xvfb" -a -s "-screen 0 1280x1024x24" \
    "$prog" /Quit >"$work/window.out" 2>&1
rc=$?
cat "$work/window.out"
[ $rc -eq 0 ] || fail "the installed program's window: exit code $rc"
grep -q '^Main window ready$' "$work/window.out" || fail "the main window did not get ready"
echo "installed program: batch and window alike"
