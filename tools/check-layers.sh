#!/usr/bin/env bash
# Layer rule on the include lines: the core includes neither Qt nor OpenCascade headers,
# only bridge/ includes OpenCascade, and Qt is used only in GUI files (a gui/ folder,
# a *.Gui.* unit, or the program's app/ folder).
set -u
root=${1:-.}
cd "$root" || exit 2
fail=0
occt='#include[[:space:]]*[<"](Standard|gp|Geom|Geom2d|TopoDS|TopExp|TopAbs|TopLoc|BRep|BRepBuilderAPI|BRepPrimAPI|BRepAlgoAPI|TColStd|TColgp|TCollection|NCollection|Poly|STEP|IGES|StlAPI|XCAF|TDF|TDocStd|TopTools|ShapeFix|ShapeAnalysis|Bnd|BndLib|GeomAPI|GeomAdaptor|Adaptor3d|Extrema|Precision|math|Quantity|Message|Interface|XSControl|TDataStd|TNaming|BOPAlgo|IntTools|GCPnts|GProp|BRepGProp|BRepMesh|BRepOffsetAPI|BRepFilletAPI|Law|Convert|GeomConvert|ElCLib|ElSLib|gce|GC|GCE2d|Approx|AppDef|GeomFill|Hatch|HLRBRep|LocOpe|OSD|Resource|TShort|TColGeom|TColGeom2d)[A-Za-z0-9_]*\.hxx'
qt='#include[[:space:]]*[<"](Q[A-Z][A-Za-z]*|Qt[A-Za-z]+/[^>"]*)[>"]'
files=$(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' '*.hxx' 2>/dev/null \
    || find . -name '*.h' -o -name '*.cpp')
for f in $files; do
    [ -f "$f" ] || continue
    case "$f" in
        bridge/*) continue ;;
    esac
    if grep -nE "$occt" "$f" >/dev/null 2>&1; then
        echo "OpenCascade header outside bridge/: $f"; grep -nE "$occt" "$f"; fail=1
    fi
    case "$f" in
        */gui/*|gui/*|*.Gui.*|app/*) continue ;;
    esac
    if grep -nE "$qt" "$f" >/dev/null 2>&1; then
        echo "Qt header in core code: $f"; grep -nE "$qt" "$f"; fail=1
    fi
done
[ $fail -eq 0 ] && echo "layer rule holds"
exit $fail
