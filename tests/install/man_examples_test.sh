#!/usr/bin/env bash
# man_examples_test.sh BUILD SOURCE: runs every manual page's examples as the
# page shows them, with the programs just built, in a fresh folder per page
# (also its HOME).
#
# A page says what each of its .nf blocks is with a roff comment on a line
# of its own before the block (readers never see it):
#   .\" example [status=N]   each line a command, run in order; it must end
#                            with status N (0 unless given); a line ending
#                            in a backslash goes on on the next
#   .\" example-file NAME    the block is the file NAME, written before any
#                            command of the page runs
#   .\" example-output       the block is what the last command before it
#                            writes to standard output, exactly
#   .\" example-none         the block is no example (a format, a sketch)
# and, anywhere in the page,
#   .\" example-setup CMD    CMD is run (by bash) after the files are
#                            written and before the commands; $VOSK_BUILD
#                            is the build folder
# A .nf block without a tag fails the test, so no example goes untried.
set -uo pipefail
build=$(cd "$1" && pwd)
src=$2

# Pages whose examples are not tagged yet: their blocks are skipped, and
# said to be.
untagged=()

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The text a reader sees of a line in a no-fill block.
unroff() {
  local s=$1
  s=${s//\\-/-}
  s=${s//\\(aq/\'}
  s=${s//\\(dq/\"}
  s=${s//\\&/}
  s=${s//\\e/\\}
  printf '%s' "$s"
}

ran=0
for page in "$src"/man/*.[1-8]; do
  name=$(basename "$page")
  skip=0
  for u in "${untagged[@]}"; do [ "$u" = "$name" ] && skip=1; done
  if [ $skip = 1 ]; then
    echo "SKIP: $name: its examples are not tagged yet"
    continue
  fi

  # The page's files, commands (each with its status and the output it
  # must give, if shown) and set-up lines, in page order.
  files=() contents=() commands=() statuses=() outputs=() setups=()
  tag='' arg='' lineno=0 inblock=0 block='' blockline=0
  while IFS= read -r line || [ -n "$line" ]; do
    lineno=$((lineno + 1))
    if [ $inblock = 0 ]; then
      case $line in
        '.\" example-setup '*) setups+=("${line#'.\" example-setup '}") ;;
        '.\" example-file '*) tag=file arg=${line#'.\" example-file '} ;;
        '.\" example-output') tag=output ;;
        '.\" example-none') tag=none ;;
        '.\" example') tag=example arg=0 ;;
        '.\" example status='*) tag=example arg=${line#'.\" example status='} ;;
        .nf)
          [ -n "$tag" ] || fail "$name:$lineno: an example block without a tag"
          inblock=1 block='' blockline=$lineno
          ;;
      esac
      continue
    fi
    if [ "$line" != .fi ]; then
      case $line in
        .*) ;;  # a request inside the block (.RS, .br): no text
        *) block+="$(unroff "$line")"$'\n' ;;
      esac
      continue
    fi
    inblock=0
    case $tag in
      file) files+=("$arg") contents+=("$block") ;;
      output)
        if [ ${#commands[@]} = 0 ]; then
          fail "$name:$blockline: an output before any command"
        else
          outputs[${#commands[@]} - 1]=$block
        fi
        ;;
      example)
        cmd=''
        while IFS= read -r c; do
          if [[ $c == *\\ ]]; then
            cmd+="${c%\\} "
            continue
          fi
          cmd+=$c
          [ -n "${cmd//[[:space:]]/}" ] && commands+=("$cmd") statuses+=("$arg")
          cmd=''
        done <<<"${block%$'\n'}"
        ;;
    esac
    tag='' arg=''
  done <"$page"

  [ ${#commands[@]} -gt 0 ] || [ ${#files[@]} -gt 0 ] || continue
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
  for i in "${!files[@]}"; do
    mkdir -p "$dir/$(dirname "${files[$i]}")"
    printf '%s' "${contents[$i]}" >"$dir/${files[$i]}"
  done
  run() { (cd "$dir" && HOME=$dir VOSK_BUILD=$build PATH="$build:$PATH" bash -c "$1" </dev/null); }
  for s in "${setups[@]}"; do
    run "$s" >/dev/null 2>"$dir/.err" || fail "$name: the set-up '$s' failed: $(cat "$dir/.err")"
  done
  for i in "${!commands[@]}"; do
    run "${commands[$i]}" >"$dir/.out" 2>"$dir/.err"
    status=$?
    ran=$((ran + 1))
    if [ "$status" != "${statuses[$i]}" ]; then
      fail "$name: '${commands[$i]}' ended with status $status, not ${statuses[$i]}: $(head -c 600 "$dir/.err")"
    elif [ -n "${outputs[$i]+set}" ] && [ "$(cat "$dir/.out")" != "$(printf '%s' "${outputs[$i]}")" ]; then
      fail "$name: '${commands[$i]}' does not print what the page shows:
$(diff <(printf '%s' "${outputs[$i]}") "$dir/.out" | head -20)"
    fi
  done
  rm -rf "$dir"
  trap - EXIT
done
[ $failures = 0 ] || exit 1
echo "$ran manual page examples run as shown"
