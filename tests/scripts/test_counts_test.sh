#!/usr/bin/env bash
# test_counts_test.sh SOURCE: ./test ends with its closing counts whatever
# failed (a test, a fuzz target, the build of the fuzz targets) and exits
# non-zero then; zero only when everything passed. ./test runs here on a copy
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
for tool in g++ clang++ tmux rsvg-convert; do fake "$tool" 'exit 0'; done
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
# ninja -C DIR: the fuzz build fails when FAKE_FUZZ_BUILD=fail, else leaves
# the stand-in fuzz target.
fake ninja 'dir=$2
case $dir in
  *build-fuzz) [ "${FAKE_FUZZ_BUILD:-}" = fail ] && { echo "ninja: build stopped: subcommand failed."; exit 1; }
    cp "$FAKE_FUZZER" "$dir/fuzz_one"; chmod +x "$dir/fuzz_one" ;;
esac'
fake ctest 'if [ "${FAKE_CTEST:-}" = fail ]; then
  echo "50% tests passed, 1 tests failed out of 2"; exit 8
fi
echo "100% tests passed, 0 tests failed out of 2"'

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
ran='123456 inputs in [0-9]+\.[0-9] s \([0-9]+ a second\)'
run "all pass" 0 "tests: 3 passed, 0 failed"
has "all pass" "fuzz_one: $ran, nothing found"
run "a test fails" 1 "tests: 2 passed, 1 failed" FAKE_CTEST=fail
run "a fuzz target fails" 1 "tests: 2 passed, 1 failed" FAKE_FUZZ_RC=1
has "a fuzz target fails" "FAILED: fuzz_one: $ran, found $tree/build-fuzz/findings-fuzz_one/crash-0a1b2c \(log: $tree/build-fuzz/fuzz_one.log\)"
run "the fuzz targets do not build" 1 "tests: 2 passed, 1 failed" FAKE_FUZZ_BUILD=fail
run "a test fails and the fuzz targets do not build" 1 "tests: 1 passed, 2 failed" FAKE_CTEST=fail FAKE_FUZZ_BUILD=fail
echo "ok"
