#!/usr/bin/env bash
# The program driven through its window, one start per phase on the same folders: the road of
# a design, the second start that opens it again, every menu entry once, every output read back,
# a design whose lamp turns red, designs on a robot and on measuring columns built twice, one on
# rails without its rails file, and a build and a printout closed by the window manager.
# Usage: window-road-check.sh <window_road program> <a workpiece STEP file>
set -u
program=$1
mkdir -p "$HOME/road"
cp "$2" "$HOME/road/Blech.stp"
# the sample design the first start wrote, for the pass over every entry
sample="${XDG_DATA_HOME:-$HOME/.local/share}/Halvor/Qv-Tessaro/System/Beispiel.qvx"
# a design whose far adaptation no console reaches, with its workpiece
designs=$(dirname "$2")
mkdir -p "$HOME/road/rot"
cp "$designs/fehler-weit-weg.qvx" "$designs/Platte.stp" "$HOME/road/rot/"
# a design whose console runs into its workpiece
mkdir -p "$HOME/road/werkstueck"
cp "$designs/fehler-im-werkstueck.qvx" "$designs/Block.stp" "$HOME/road/werkstueck/"
# designs on a robot and on measuring columns, each built twice
for d in robot-platte messmaschine-saeulen; do
    mkdir -p "$HOME/road/$d"
    cp "$designs/$d.qvx" "$designs/Platte.stp" "$HOME/road/$d/"
done
# a design on rails without its rails file
mkdir -p "$HOME/road/schienen"
cp "$designs/extern-platte.qvx" "$designs/Platte.stp" "$HOME/road/schienen/"
# a multi-frame design: two frame designs on one workpiece
mkdir -p "$HOME/road/mehrfach"
cp "$designs"/mehrfach-platte*.qvx "$designs/Platte.stp" "$HOME/road/mehrfach/"
# a cast cover whose flange lies flat above the frame
cp "$designs/../probes/Deckel.stp" "$HOME/road/"
# the desktop's opener as a recorder of what the program opens (the manual, a printed PDF)
mkdir -p "$HOME/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" > "$HOME/xdg-open.txt"\n' > "$HOME/bin/xdg-open"
chmod +x "$HOME/bin/xdg-open"
export PATH="$HOME/bin:$PATH"
# no printer of the machine: every printout is the PDF the user names
export CUPS_SERVER=/nonexistent/cups.sock
failed=0
for phase in road again entries outputs red marked twice twice2 norails day dayagain frames \
    flange close closeprint; do
    echo "=== $phase"
    args=()
    [ "$phase" = entries ] && args=("$sample")
    [ "$phase" = outputs ] && args=("$sample")
    [ "$phase" = close ] && args=("$sample")
    [ "$phase" = closeprint ] && args=("$sample")
    [ "$phase" = red ] && args=("$HOME/road/rot/fehler-weit-weg.qvx")
    [ "$phase" = marked ] && args=("$HOME/road/werkstueck/fehler-im-werkstueck.qvx")
    [ "$phase" = frames ] && args=("$HOME/road/mehrfach/mehrfach-platte.qvx")
    [ "$phase" = twice ] && args=("$HOME/road/robot-platte/robot-platte.qvx")
    [ "$phase" = twice2 ] && args=("$HOME/road/messmaschine-saeulen/messmaschine-saeulen.qvx")
    [ "$phase" = norails ] && args=("$HOME/road/schienen/extern-platte.qvx")
    start=$(date +%s)
    # a sanitizer build runs each phase several times slower
    timeout "${QV_ROAD_PHASE_SECONDS:-300}" "$program" "${phase%2}" "${args[@]}"
    rc=$?
    echo "=== $phase: $(( $(date +%s) - start )) s"
    if [ $rc -ne 0 ]; then
        echo "=== $phase ended with $rc"
        failed=1
    fi
done
exit $failed
