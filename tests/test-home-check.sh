#!/usr/bin/env bash
# Checks the test launcher: two test processes never share a folder, nothing of the user's session
# leaks in, the runtime folder is private, and a failed run keeps its folders for a look.
# Usage: test-home-check.sh <launcher> <scratch folder>
set -u
launcher=$1
root=$2/check
rm -rf "$root"
fail=0
check() { # <what> <condition...>
    local what=$1
    shift
    "$@" || { echo "FAILED: $what"; fail=1; }
}
show='printf "%s\n" "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" \
    "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "${XDG_DOCUMENTS_DIR-unset}" "${XDG_DATA_DIRS-unset}"
    stat -c %a "$XDG_RUNTIME_DIR"; ls -A "$HOME" | wc -l'
a=$(XDG_DOCUMENTS_DIR=/home/user/Documents XDG_DATA_DIRS=/opt/share \
    bash "$launcher" "$root" bash -c "$show")
b=$(bash "$launcher" "$root" bash -c "$show")
home_a=$(sed -n 1p <<<"$a")
home_b=$(sed -n 1p <<<"$b")
check "the run has a home" [ -n "$home_a" ]
check "each run has a home of its own" [ "$home_a" != "$home_b" ]
dir_a=$(dirname "$home_a")
check "all folders lie in the run's own folder" \
    [ "$(head -6 <<<"$a" | grep -c "^$dir_a/")" -eq 6 ]
check "the run's folder lies below the given root" [ "$(dirname "$dir_a")" = "$root" ]
check "the user's documents folder does not leak in" [ "$(sed -n 7p <<<"$a")" = unset ]
check "the user's data search list does not leak in" [ "$(sed -n 8p <<<"$a")" = unset ]
check "the runtime folder is private" [ "$(sed -n 9p <<<"$a")" = 700 ]
check "the home starts empty" [ "$(sed -n 10p <<<"$a")" -eq 0 ]
check "a passed run leaves nothing behind" [ -z "$(ls -A "$root")" ]
bash "$launcher" "$root" bash -c 'touch "$HOME/marker"; exit 3' 2>/dev/null
rc=$?
check "the exit code is passed on" [ $rc -eq 3 ]
check "a failed run keeps its folders" [ -n "$(find "$root" -name marker)" ]
rm -rf "$root"
[ $fail -eq 0 ] && echo "test folders hold"
exit $fail
