#!/bin/sh
# Remakes the insert shapes of the lathe jobs in the resources of the exports (needs the Debian
# package freecad).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
QV_INSERT_FOLDER="$here/../outputs/exports/Resources/freecad/tools/Shape" \
    freecadcmd "$here/make-lathe-inserts.py"
