#!/usr/bin/env bash
# Every C++ file is laid out as .clang-format says, includes sorted, so a
# change never carries a reformat of lines it did not touch. Tables laid
# out by hand sit between "clang-format off" and "on". The layout is
# clang-format 14's (Debian 12's): another version may lay some lines out
# otherwise, so it is named when it differs.
set -u
src=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$src" || exit 1
command -v clang-format >/dev/null || { echo "FAIL: clang-format is not installed (apt-get install clang-format)"; exit 1; }
version=$(clang-format --version)
mapfile -t files < <(find . -path ./.git -prune -o -path './build*' -prune -o -path ./site -prune -o \
                       \( -name '*.cpp' -o -name '*.h' \) -type f -print | sort)
[ "${#files[@]}" -ge 100 ] || { echo "FAIL: found only ${#files[@]} C++ files"; exit 1; }
if ! out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  grep -E '^[^ ].*: error:' <<<"$out" | sed -E 's/:[0-9]+:[0-9]+: error:.*//' | sort -u | sed 's/^/FAIL: not as .clang-format lays it out: /'
  echo "(clang-format -i FILE lays it out; this is $version; the layout is clang-format 14's)"
  exit 1
fi
echo "format: ${#files[@]} C++ files laid out as .clang-format says ($version)"
