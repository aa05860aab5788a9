#!/usr/bin/env bash
# Checks every C++ file of the tree against .clang-format.
set -u
root=${1:-.}
cf=${2:-clang-format}
cd "$root" || exit 2
files=$(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' 2>/dev/null | grep -v '^bridge/generated/')
[ -n "$files" ] || exit 0
# shellcheck disable=SC2086
"$cf" --dry-run -Werror $files
