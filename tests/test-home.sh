#!/usr/bin/env bash
# Runs one test process with a HOME and XDG folders of its own, made fresh below <root>, so that
# the cases ctest runs at the same time share no settings, logs, locks or message bus. The folder
# is removed when the process succeeds and kept for a look when it fails.
# Every test process starts through here: it uses shell builtins wherever it can, since each
# further process would cost more than most tests take.
# Usage: test-home.sh <root> <command> [args...]
set -u
root=$1
shift
[ -d "$root" ] || mkdir -p "$root" || exit 2
dir=""
for _ in 1 2 3 4 5 6 7 8; do
    candidate="$root/$$-$RANDOM$RANDOM"
    # One mkdir, which fails when the name is taken; the runtime folder must be private.
    if mkdir -m 0700 "$candidate" "$candidate/home" "$candidate/runtime" 2>/dev/null; then
        dir=$candidate
        break
    fi
done
[ -n "$dir" ] || exit 2
# No folder of the user's session may leak in (documents folder, data and config search lists).
for name in ${!XDG_@}; do
    unset "$name"
done
export HOME="$dir/home"
export XDG_CONFIG_HOME="$dir/config"
export XDG_DATA_HOME="$dir/data"
export XDG_CACHE_HOME="$dir/cache"
export XDG_STATE_HOME="$dir/state"
export XDG_RUNTIME_DIR="$dir/runtime"
"$@"
rc=$?
if [ $rc -eq 0 ]; then
    rm -rf "$dir"
else
    echo "test-home: folders kept in $dir" >&2
fi
exit $rc
