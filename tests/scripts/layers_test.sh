#!/usr/bin/env bash
# The layers run one way: every #include "folder/..." in a library folder
# names the folder itself or one the build links it to (its vosk_module line
# in CMakeLists.txt, followed through the folders that one uses). A header
# included from a folder above would compile, since every folder shares one
# include root, and only this check would catch it.
set -u
src=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$src" || exit 1

declare -A uses
while read -r lib dir deps; do
  uses[$dir]=$(sed 's/vosk_//g' <<<"$deps")
done < <(sed -n 's/^vosk_module(vosk_\([a-z]*\) \([a-z]*\)\(.*\))$/\1 \2 \3/p' CMakeLists.txt)
[ "${#uses[@]}" -ge 10 ] || { echo "FAIL: found only ${#uses[@]} library folders in CMakeLists.txt"; exit 1; }

# Every folder a folder may reach, itself included.
reach() {
  local seen=" $1 " todo=$1 d
  while [ -n "$todo" ]; do
    set -- $todo; d=$1; shift; todo="$*"
    for u in ${uses[$d]:-}; do
      case "$seen" in *" $u "*) ;; *) seen="$seen$u "; todo="$todo $u" ;; esac
    done
  done
  echo "$seen"
}

bad=0
for dir in "${!uses[@]}"; do
  allowed=$(reach "$dir")
  while IFS=: read -r file line used; do
    case "$allowed" in
      *" $used "*) ;;
      *) echo "FAIL: $file:$line includes $used/, which $dir/ may not use (it may use:$allowed)"; bad=1 ;;
    esac
  done < <(grep -Hn -o '^#include "[a-z]*/' "$dir"/*.cpp "$dir"/*.h 2>/dev/null |
           sed 's/#include "\([a-z]*\)\/$/\1/')
done
# Inside a folder the includes run one way too: a file (a header and its .cpp
# counted as one) that includes another may not be included back by it,
# directly or round a loop, or neither can be read, changed or tested without
# the other. The one exception is the ncurses device's private header, which
# its three files share as one device.
private_headers=" screen/NcursesImpl "
for dir in "${!uses[@]}"; do
  loop=$(grep -H -o "^#include \"$dir/[A-Za-z0-9_]*\.h\"" "$dir"/*.cpp "$dir"/*.h 2>/dev/null |
         sed -E 's#^([a-z]+)/([A-Za-z0-9_]+)\.(cpp|h):\#include "[a-z]+/([A-Za-z0-9_]+)\.h"$#\1/\2 \1/\4#' |
         while read -r from to; do
           case "$private_headers" in *" $from "* | *" $to "*) continue ;; esac
           echo "$from $to"
         done | tsort 2>&1 >/dev/null | sed -n 's/^tsort: \([a-z]*\/[A-Za-z0-9_]*\)$/\1/p' | sort -u | tr '\n' ' ')
  if [ -n "$loop" ]; then
    echo "FAIL: $dir/ has an include loop through: $loop"
    bad=1
  fi
done
[ "$bad" = 0 ] && echo "layers: ${#uses[@]} folders, every include runs down, no folder includes round a loop"
exit "$bad"
