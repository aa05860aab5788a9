#!/usr/bin/env bash
# The layer check on a small planted tree: each planted fault is reported and fails the check,
# and the same tree without them passes.
# Usage: check-layers-test.sh <check-layers.sh> <work folder>
set -u
check=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
tree="$work/tree"
kernel="$work/kernel"
mkdir -p "$kernel"
touch "$kernel/Standard.hxx"

plant() { # plant <file> [include]...
    mkdir -p "$tree/$(dirname "$1")"
    local file=$1
    shift
    : >"$tree/$file"
    for inc in "$@"; do
        printf '#include %s\n' "$inc" >>"$tree/$file"
    done
}
# Downward includes, the later libraries' nested folders (types lies above parts/,
# model/ below it), tests beside their library, files in folders that hold no library.
plant System/SysA.h '<vector>'
plant Geometry/GeoB.h '"SysA.h"'
plant Geometry/gui/GeoB.Gui.h '"GeoB.h"' '<QWidget>'
plant Display/Disp.cpp '"GeoB.h"'
plant types/Types.h '"SysA.h"'
plant parts/elements/Elem.h '"Types.h"' '"Disp.h"'
plant model/Model.cpp '"Elem.h"' '"Types.h"'
plant bridge/Bridge.cpp '<Standard.hxx>'
plant tests/QvMain.cpp '"Model.cpp"'
plant tests/Geometry/GeoBTest.cpp '"GeoB.h"' '"SysA.h"'
plant tests/fuzz/Fuzz.cpp '"Model.cpp"'
plant app/Main.cpp '"GeoB.Gui.h"' '<QApplication>'
plant Display/Disp.h
plant Display/CMakeLists.txt
printf 'add_library(qv_display STATIC Disp.h Disp.cpp)\n' >"$tree/Display/CMakeLists.txt"

fail=0
out=$(bash "$check" "$tree" "$kernel" 2>&1)
if [ $? -ne 0 ] || [ "$out" != "layer rule holds" ]; then
    echo "the clean tree fails:"
    printf '%s\n' "$out"
    fail=1
fi

# The faults, each with the line that reports it.
plant System/SysUp.cpp '"GeoB.h"'
plant types/TypesUp.h '"Elem.h"'
plant tests/Geometry/GeoBUp.cpp '"Disp.h"'
plant Stray/Stray.cpp '"SysA.h"'
plant tests/Stray/StrayTest.cpp
plant Geometry/Kernel.cpp '<Standard.hxx>'
plant Geometry/Widget.cpp '<QWidget>'
plant Display/DispGuiUser.cpp '"GeoB.Gui.h"'
printf 'add_library(qv_geom STATIC ../System/SysA.h GeoB.h)\n' >"$tree/Geometry/CMakeLists.txt"
expected=(
    "include of a higher layer (qv_sys includes qv_geom): System/SysUp.cpp:1:"
    "include of a higher layer (qv_model_types includes qv_elements): types/TypesUp.h:1:"
    "include of a higher layer (qv_geom includes qv_display): tests/Geometry/GeoBUp.cpp:1:"
    "source outside the folders of the library table: Stray/Stray.cpp"
    "source outside the folders of the library table: tests/Stray/StrayTest.cpp"
    "kernel header outside bridge/: Geometry/Kernel.cpp:1:"
    "Qt header in core code: Geometry/Widget.cpp:1:"
    "GUI header in core code: Display/DispGuiUser.cpp:1:"
    "library folder names a file outside itself: Geometry/CMakeLists.txt:1:"
)
out=$(bash "$check" "$tree" "$kernel" 2>&1)
status=$?
if [ $status -ne 1 ]; then
    echo "the planted tree ends $status, not 1"
    fail=1
fi
for line in "${expected[@]}"; do
    if ! grep -qF -- "$line" <<<"$out"; then
        echo "not reported: $line"
        fail=1
    fi
done
reported=$(grep -c . <<<"$out")
if [ "$reported" -ne ${#expected[@]} ]; then
    echo "${#expected[@]} faults planted, $reported lines reported:"
    printf '%s\n' "$out"
    fail=1
fi
[ $fail -eq 0 ] && echo "the layer check finds the ${#expected[@]} planted faults"
exit $fail
