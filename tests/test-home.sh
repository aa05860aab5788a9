#!/usr/bin/env bash
# Runs one test process with a HOME and XDG folders of its own, made fresh below <root>, so that
# the cases ctest runs at the same time share no settings, logs, locks or message bus. The folder
# is removed when the process succeeds and kept for a look when it fails.
# Usage: test-home.sh <root> <command> [args...]
set -u
root=$1
shift
mkdir -p "$root" || exit 2
dir=$(mktemp -d "$root/XXXXXX") || exit 2
mkdir -p "$dir/home" && mkdir -m 0700 "$dir/runtime" || exit 2
# No folder of the user's session may leak in (documents folder, data and config search lists).
while IFS= read -r name; do
    unset "$name"
done < <(compgen -e | grep '^XDG_')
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
