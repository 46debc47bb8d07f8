#!/usr/bin/env bash
# run_test.sh SOURCE: ./run says nothing when nothing needs building (ninja's
# re-check of the source folders is no news), says so once and shows ninja's
# lines when there is work, stops when the build fails, and refuses any
# argument after the program's name with the usage line (exit code 2). ./run
# runs here on a copy of itself with a stand-in for ninja and the programs.
set -euo pipefail
src=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tree=$tmp/tree fakes=$tmp/bin
mkdir -p "$tree/tools" "$tree/build-release" "$fakes"
cp "$src/run" "$tree/run"
cp "$src/tools/deps.sh" "$src/tools/install-site.sh" "$tree/tools/"
touch "$tree/build-release/build.ninja"
printf '#!/usr/bin/env bash\necho "voskutil ran with $# arguments"\n' >"$tree/build-release/voskutil"
chmod +x "$tree/build-release/voskutil"
# What ninja prints, up to date (FAKE_NINJA unset), with work, or failing.
cat >"$fakes/ninja" <<'NINJA'
#!/usr/bin/env bash
echo "ninja: Entering directory \`$2'"
echo "${NINJA_STATUS:-[%f/%t] }Re-checking globbed directories..." | sed 's/%f/0/; s/%t/2/; s/%p/  0%/'
case ${FAKE_NINJA:-} in
  work) echo "[1/2  50%] Building CXX object CMakeFiles/shell.dir/process/Settings.cpp.o"
        echo "[2/2 100%] Linking CXX executable voskutil" ;;
  fail) echo "[1/2  50%] Building CXX object CMakeFiles/shell.dir/process/Settings.cpp.o"
        echo "FAILED: CMakeFiles/shell.dir/process/Settings.cpp.o"
        echo "ninja: build stopped: subcommand failed."; exit 1 ;;
  *) echo "ninja: no work to do." ;;
esac
NINJA
chmod +x "$fakes/ninja"

# run NAME WANT_RC WANT_STDOUT WANT_STDERR [VAR=VALUE ...] -- ARGS...
run() {
  local name=$1 want_rc=$2 want_out=$3 want_err=$4 rc=0
  shift 4
  local -a vars=()
  while [ "$1" != -- ]; do vars+=("$1"); shift; done
  shift
  env PATH="$fakes:$PATH" "${vars[@]}" bash "$tree/run" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
  [ "$rc" = "$want_rc" ] || { cat "$tmp/out" "$tmp/err" >&2; fail "$name: exit code $rc, not $want_rc"; }
  [ "$(cat "$tmp/out")" = "$want_out" ] || { diff <(echo "$want_out") "$tmp/out" >&2; fail "$name: standard output"; }
  [ "$(cat "$tmp/err")" = "$want_err" ] || { diff <(echo "$want_err") "$tmp/err" >&2; fail "$name: standard error"; }
}
usage="usage: ./run voskutil | ./run ccscalc"
run "nothing to build" 0 "voskutil ran with 0 arguments" "" -- voskutil
run "something to build" 0 "Building the programs and their files in build-release/ ...
[1/2  50%] Building CXX object CMakeFiles/shell.dir/process/Settings.cpp.o
[2/2 100%] Linking CXX executable voskutil
voskutil ran with 0 arguments" "" FAKE_NINJA=work -- voskutil
run "the build fails" 1 "Building the programs and their files in build-release/ ...
[1/2  50%] Building CXX object CMakeFiles/shell.dir/process/Settings.cpp.o
FAILED: CMakeFiles/shell.dir/process/Settings.cpp.o
ninja: build stopped: subcommand failed." "" FAKE_NINJA=fail -- voskutil
run "an argument after the program" 2 "" "$usage" -- voskutil --help
run "two arguments after the program" 2 "" "$usage" -- ccscalc a b
run "no program" 2 "" "$usage" --
run "not a program" 2 "" "$usage" -- vosktool
echo "ok"
