# ccscalc without its traffic table: the halt message after the terminal is
# given back, and exit code 1; with a table that holds a number that is none,
# its Runtime error line and exit code 106.
# Usage: bash ccscalc_missing_test.sh BUILD_DIR SOURCE_DIR
build=$1 src=$2
. "$src/tests/e2e/lib.sh"

site="$E2E_TMP/site"
mkdir -p "$site" "$E2E_TMP/alone"
# A copy alone in its folder: the build's CCS.DAT beside the program is not
# there, and neither is an installed one (else there is nothing to test).
cp "$build/ccscalc" "$E2E_TMP/alone/ccscalc"
if "$E2E_TMP/alone/ccscalc" --version | grep -q "^traffic table CCS.DAT: /"; then
  echo "skipped: an installed CCS.DAT is found"; exit 0
fi
e2e_start "$site" "$E2E_TMP/alone/ccscalc" "LC_ALL=C.UTF-8 VOSK_CONF=/dev/null VOSK_PRINTER=$site/printer.out"

rc=$(e2e_exit_code 20)
[ "$rc" = 1 ] || e2e_fail "exit code $rc, not 1"
alt=$(tmux -L "$E2E_SOCK" display -p -t e2e '#{alternate_on}')
[ "$alt" = 0 ] || e2e_fail "the terminal is still on the alternate screen"
e2e_screen | grep -qF "The CCS data file (CCS.DAT) could not be found - system halting." \
  || e2e_fail "no halt message on the restored terminal"
e2e_screen | grep -qF "Select Calculation" && e2e_fail "the menu showed without a table"
[ -e "$site/printer.out" ] && e2e_fail "something was printed"

e2e_stop
rm -f "$E2E_TMP/rc"
printf '1\r\n7,5\r\n' >"$site/CCs.dat"
e2e_start "$site" "$E2E_TMP/alone/ccscalc" "LC_ALL=C.UTF-8 VOSK_CONF=/dev/null VOSK_PRINTER=$site/printer.out"
rc=$(e2e_exit_code 20)
[ "$rc" = 106 ] || e2e_fail "a malformed table: exit code $rc, not 106"
e2e_screen | grep -qF "Runtime error 106: invalid numeric format in CCS.DAT, line 2." \
  || e2e_fail "no Runtime error line for the malformed table"
e2e_screen | grep -qF "system halting" && e2e_fail "a malformed table got the missing file's sentence"
echo "ok"
