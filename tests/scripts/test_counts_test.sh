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
touch "$tree/tests/fuzz/one_fuzz.cpp"

fake() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$fakes/$1"; chmod +x "$fakes/$1"; }
for tool in g++ clang++ tmux rsvg-convert; do fake "$tool" 'exit 0'; done
fake nproc 'echo 2'
fake cmake 'while [ $# -gt 0 ]; do [ "$1" = -B ] && mkdir -p "$2"; shift; done'
# ninja -C DIR: the fuzz build fails when FAKE_FUZZ_BUILD=fail, else leaves
# a fuzz target that exits with FAKE_FUZZ_RC.
fake ninja 'dir=$2
case $dir in
  *build-fuzz) [ "${FAKE_FUZZ_BUILD:-}" = fail ] && { echo "ninja: build stopped: subcommand failed."; exit 1; }
    printf "#!/usr/bin/env bash\nexit %s\n" "${FAKE_FUZZ_RC:-0}" >"$dir/fuzz_one"; chmod +x "$dir/fuzz_one" ;;
esac'
fake ctest 'if [ "${FAKE_CTEST:-}" = fail ]; then
  echo "50% tests passed, 1 tests failed out of 2"; exit 8
fi
echo "100% tests passed, 0 tests failed out of 2"'

# run NAME EXPECTED_RC EXPECTED_LAST_LINE [VAR=VALUE ...]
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
run "all pass" 0 "tests: 3 passed, 0 failed"
run "a test fails" 1 "tests: 2 passed, 1 failed" FAKE_CTEST=fail
run "a fuzz target fails" 1 "tests: 2 passed, 1 failed" FAKE_FUZZ_RC=1
run "the fuzz targets do not build" 1 "tests: 2 passed, 1 failed" FAKE_FUZZ_BUILD=fail
run "a test fails and the fuzz targets do not build" 1 "tests: 1 passed, 2 failed" FAKE_CTEST=fail FAKE_FUZZ_BUILD=fail
echo "ok"
