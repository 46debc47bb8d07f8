# Both programs on a real terminal with arguments: --help and --version answer
# at once with exit code 0 and never open the full screen; a bad argument
# gives the usage line on standard error and exit code 2. A settings file
# that VOSK_CONF names but that is missing stops each program before its
# screen opens, with one line on standard error and exit code 78; without a
# terminal each says so in one line and exits with 1.
# Usage: bash command_line_test.sh BUILD_DIR SOURCE_DIR
build=$1 src=$2
. "$src/tests/e2e/lib.sh"

site="$E2E_TMP/site"
mkdir -p "$site"
# One line per run: program, argument, exit code, what went to each stream.
cat >"$E2E_TMP/runs.sh" <<SCRIPT
for prog in voskutil ccscalc; do
  for arg in --help --version -x extra; do
    "$build/\$prog" "\$arg" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
    echo "\$prog \$arg rc=\$? out=\$(head -n 1 "$E2E_TMP/out") err=\$(tail -n 1 "$E2E_TMP/err")" >>"$E2E_TMP/log"
  done
  VOSK_CONF=$E2E_TMP/missing.conf "$build/\$prog" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
  echo "\$prog missing-conf rc=\$? out=\$(head -n 1 "$E2E_TMP/out") err=\$(cat "$E2E_TMP/err")" >>"$E2E_TMP/log"
  "$build/\$prog" </dev/null >"$E2E_TMP/out" 2>"$E2E_TMP/err"
  echo "\$prog no-terminal rc=\$? out=\$(head -n 1 "$E2E_TMP/out") err=\$(cat "$E2E_TMP/err")" >>"$E2E_TMP/log"
done
echo "all runs done"
SCRIPT
e2e_start "$site" "bash $E2E_TMP/runs.sh" "VOSK_CONF=/dev/null"
e2e_wait "all runs done" 20
[ "$(e2e_exit_code)" = 0 ] || e2e_fail "the runs did not end"
e2e_wait_pane '#{alternate_on}' 0

expect() {  # expect LINE: the log holds exactly that line
  grep -qxF -- "$1" "$E2E_TMP/log" || { cat "$E2E_TMP/log" >&2; e2e_fail "no line '$1'"; }
}
version=$(sed -n 's/^project(vosk VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
for prog in voskutil ccscalc; do
  usage="usage: $prog [--help | --version]"
  expect "$prog --help rc=0 out=$usage err="
  expect "$prog --version rc=0 out=$prog $version err="
  expect "$prog -x rc=2 out= err=$usage"
  expect "$prog extra rc=2 out= err=$usage"
  expect "$prog missing-conf rc=78 out= err=$prog: VOSK_CONF names $E2E_TMP/missing.conf, which could not be found"
  expect "$prog no-terminal rc=1 out= err=$prog: This program needs a terminal: standard input and output must not be redirected."
done
echo "ok"
