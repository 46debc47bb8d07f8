#!/usr/bin/env bash
# test_counts_test.sh SOURCE: ./test ends with its closing counts whatever
# failed (a test, a fuzz target, the build of the fuzz targets) and exits
# non-zero then; zero only when everything passed. On the way it says what
# each step does and what its counts are made of, in lines of at most 80
# columns, and shows a failure with its output but not the tools' lines. ./test runs here on a copy
# of itself with stand-ins for cmake, ninja, ctest and the compilers, so the
# check takes a second.
set -euo pipefail
src=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tree=$tmp/tree fakes=$tmp/bin
mkdir -p "$tree/tools" "$tree/tests/fuzz" "$fakes"
cp "$src/test" "$tree/test"
cp "$src/tools/deps.sh" "$src/tools/install-site.sh" "$tree/tools/"
cp "$src/tests/fuzz/run" "$tree/tests/fuzz/"
touch "$tree/tests/fuzz/one_fuzz.cpp"

fake() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$fakes/$1"; chmod +x "$fakes/$1"; }
for tool in g++ clang++ tmux rsvg-convert ansible-playbook pkg-config; do fake "$tool" 'exit 0'; done
fake nproc 'echo 2'
fake cmake 'while [ $# -gt 0 ]; do [ "$1" = -B ] && mkdir -p "$2"; shift; done'
# The stand-in fuzz target: libFuzzer's closing counts on stderr; with
# FAKE_FUZZ_RC other than 0 it leaves a crash input where it is told to and
# exits with that code.
cat >"$fakes/fuzz_one.in" <<'EOF'
#!/usr/bin/env bash
for a; do case $a in -artifact_prefix=*) prefix=${a#-artifact_prefix=} ;; esac; done
echo "stat::number_of_executed_units: 123456" >&2
[ "${FAKE_FUZZ_RC:-0}" = 0 ] && exit 0
echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow" >&2
echo x >"${prefix}crash-0a1b2c"
exit "$FAKE_FUZZ_RC"
EOF
export FAKE_FUZZER=$fakes/fuzz_one.in
# ninja -C DIR: -t targets names two programs, a test program and a
# library; a build says its steps (and the globbed-folder check, which is
# not counted). The fuzz build fails when FAKE_FUZZ_BUILD=fail, else leaves
# the stand-in fuzz target.
fake ninja 'dir=$2
case $3 in
  -t) printf "%s: CXX_EXECUTABLE_LINKER__x\n" voskutil vosktool screen_tests
      echo "libvosk_screen.a: CXX_STATIC_LIBRARY_LINKER__vosk_screen"; exit 0 ;;
esac
echo "[0/3] Re-checking globbed directories..."
for i in 1 2 3; do echo "[$i/3] Building CXX object step$i.o"; done
case $dir in
  *build-fuzz) [ "${FAKE_FUZZ_BUILD:-}" = fail ] && { echo "FAILED: fuzz_one.o"; echo "ninja: build stopped: subcommand failed."; exit 1; }
    cp "$FAKE_FUZZER" "$dir/fuzz_one"; chmod +x "$dir/fuzz_one" ;;
esac'
# ctest: -N lists a GoogleTest case and an end-to-end one; a run passes
# both, or with FAKE_CTEST=fail fails the first with its output.
fake ctest 'if [ "${1:-}" = -N ]; then
  echo "Test project $PWD"; echo "  Test #1: Suite.Case"; echo "  Test #2: e2e.start_test"; echo "Total Tests: 2"; exit 0
fi
echo "Test project $PWD"
echo "    Start 1: Suite.Case"
echo "    Start 2: e2e.start_test"
if [ "${FAKE_CTEST:-}" = fail ]; then
  echo "1/2 Test #1: Suite.Case .......................***Failed    0.01 sec"
  echo "case.cpp:12: Failure: the output of the failed case"
  echo "2/2 Test #2: e2e.start_test ...................   Passed    1.00 sec"
  echo; echo "50% tests passed, 1 tests failed out of 2"; exit 8
fi
echo "1/2 Test #1: Suite.Case .......................   Passed    0.01 sec"
echo "2/2 Test #2: e2e.start_test ...................   Passed    1.00 sec"
echo; echo "100% tests passed, 0 tests failed out of 2"'

# run NAME EXPECTED_RC EXPECTED_LAST_LINE [VAR=VALUE ...]; the output stays
# in $tmp/out.
run() {
  local name=$1 want_rc=$2 want_last=$3 rc=0
  shift 3
  env PATH="$fakes:$PATH" "$@" bash "$tree/test" >"$tmp/out" 2>&1 || rc=$?
  local last
  last=$(tail -n 1 "$tmp/out")
  [ "$last" = "$want_last" ] || { cat "$tmp/out" >&2; fail "$name: last line '$last', not '$want_last'"; }
  if [ "$want_rc" = 0 ]; then
    [ "$rc" = 0 ] || { cat "$tmp/out" >&2; fail "$name: exit code $rc"; }
  else
    [ "$rc" != 0 ] || { cat "$tmp/out" >&2; fail "$name: exit code 0 after a failure"; }
  fi
}
# has NAME PATTERN: a line of the output is that extended regular expression.
has() { grep -qxE "$2" "$tmp/out" || { cat "$tmp/out" >&2; fail "$1: no line like '$2'"; }; }
# lacks NAME TEXT: no line of the output holds TEXT.
lacks() { ! grep -qF -- "$2" "$tmp/out" || { cat "$tmp/out" >&2; fail "$1: a line holds '$2'"; }; }
# narrow NAME: every line of the output fits in 80 columns.
narrow() {
  local wide
  wide=$(awk 'length($0) > 80' "$tmp/out")
  [ -z "$wide" ] || { cat "$tmp/out" >&2; fail "$1: lines wider than 80 columns: $wide"; }
}
ran='123456 inputs in [0-9]+\.[0-9] s \([0-9]+/s\)'
run "all pass" 0 "tests: 3 passed, 0 failed" VOSK_JOBS=2
has "all pass" "fuzz_one: $ran, nothing found"
# Each long step says what it does and what its counts are made of; the
# tools' own lines (ninja's steps, ctest's results) stay in the logs.
has "all pass" "building with AddressSanitizer and UBSan in build-asan/:"
has "all pass" "  2 programs, 1 test program, 1 library\.\.\."
has "all pass" "  built: 3 steps in [0-9]+ s"
has "all pass" "running 2 ctest cases, 2 at once: 1 unit \(GoogleTest\),"
has "all pass" "  1 end-to-end in tmux, 0 install and package, 0 of the scripts\.\.\."
has "all pass" "ctest: 100% tests passed, 0 tests failed out of 2, in [0-9]+ s"
lacks "all pass" "Building CXX object"
lacks "all pass" "Test #"
narrow "all pass"
grep -qxF "Building CXX object step3.o" <(sed 's/^\[3\/3\] //' "$tree/build-asan/build.log") \
  || fail "the build's log does not hold ninja's output"
run "a test fails" 1 "tests: 2 passed, 1 failed" FAKE_CTEST=fail
# The failed case by name with its output; the case that passed not at all.
has "a test fails" "FAILED: Suite.Case"
has "a test fails" "case.cpp:12: Failure: the output of the failed case"
lacks "a test fails" "e2e.start_test"
narrow "a test fails"
run "a fuzz target fails" 1 "tests: 2 passed, 1 failed" FAKE_FUZZ_RC=1
has "a fuzz target fails" "FAILED: fuzz_one: $ran, found $tree/build-fuzz/findings-fuzz_one/crash-0a1b2c \(log: $tree/build-fuzz/fuzz_one.log\)"
run "the fuzz targets do not build" 1 "tests: 2 passed, 1 failed" FAKE_FUZZ_BUILD=fail
has "the fuzz targets do not build" "FAILED: fuzz_one.o"
run "a test fails and the fuzz targets do not build" 1 "tests: 1 passed, 2 failed" FAKE_CTEST=fail FAKE_FUZZ_BUILD=fail
echo "ok"
