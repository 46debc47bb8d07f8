# The terminal's cursor follows the highlight on a real terminal, hidden, so
# that a screen reader or braille display finds the highlighted entry:
# voskutil's main menu (on the marker of the entry), the rate-file maker's
# pick list (the first cell of the row), the rate editor's action bar (the
# first cell of the label), ccscalc's calculation menu (the first cell of the
# item); in an entry field the cursor shows, at the field.
# Usage: bash cursor_test.sh BUILD_DIR SOURCE_DIR
build=$1 src=$2
. "$src/tests/e2e/lib.sh"

# e2e_cursor_at COL ROW: waits until the terminal's cursor stands at the
# 1-based COL, ROW, hidden.
e2e_cursor_at() { e2e_wait_pane '#{cursor_x},#{cursor_y},#{cursor_flag}' "$(($1 - 1)),$(($2 - 1)),0"; }

e2e_voskutil_site "$build" "$src"
# Three standard tables of 267 bytes, named ONE, TWO and THREE.
head -c 801 /dev/zero >"$site/rates.dat"
printf '\003ONE' | dd of="$site/rates.dat" bs=1 seek=0 conv=notrunc 2>/dev/null
printf '\003TWO' | dd of="$site/rates.dat" bs=1 seek=267 conv=notrunc 2>/dev/null
printf '\005THREE' | dd of="$site/rates.dat" bs=1 seek=534 conv=notrunc 2>/dev/null

e2e_start "$site" "$build/voskutil" "LC_ALL=C.UTF-8 VOSK_CONF=$conf VOSK_PRINTER=$site/printer.out"
e2e_wait "The Vosk Utility Menu"
# The box spans columns 19 to 61; the marker of each entry is at column 25,
# entries A to F on rows 8 to 13.
e2e_wait_row 8 "►A    Edit Standard Rate tables"
e2e_cursor_at 25 8
e2e_keys Down
e2e_wait_row 9 "►B"
e2e_cursor_at 25 9
e2e_keys Down
e2e_wait_row 10 "►C"
e2e_cursor_at 25 10

# The maker's list, (5,5)-(75,20): rows from 6, text from column 6.
e2e_keys Enter
e2e_wait "For Intra Lata, Intra State  Rate1:"
e2e_wait_row 6 "ONE"
e2e_cursor_at 6 6
e2e_keys Down
e2e_cursor_at 6 7
e2e_keys End
e2e_cursor_at 6 8
e2e_keys Escape
e2e_wait "For Inter Lata, Intra State  Rate2:"
e2e_cursor_at 6 6
e2e_keys Escape
e2e_wait "For Inter Lata, Inter State  Rate3:"
e2e_keys Escape
e2e_wait "The Vosk Utility Menu"
e2e_cursor_at 25 10

# The rate editor's bar on row 24: View at column 1, Edit at 15.
e2e_keys a
e2e_wait_row 4 " Name   ONE"
e2e_wait_row 24 "Previous"
e2e_cursor_at 1 24
e2e_keys Right
e2e_wait_row 25 "Edit the record on the screen"
e2e_cursor_at 15 24
e2e_keys Left
e2e_cursor_at 1 24
# Edit: the caret shows in the first field, as it always has.
e2e_keys e
e2e_wait_row 23 "The Table Name"
e2e_wait_pane '#{cursor_flag},#{cursor_y}' "1,3"
e2e_keys Escape
e2e_wait_row 24 "Previous"
e2e_cursor_at 15 24
e2e_keys q
e2e_wait "The Vosk Utility Menu"
e2e_cursor_at 25 8
e2e_quit_voskutil
e2e_stop

# ccscalc's menu, (28,12)-(52,...): items from row 13, text from column 29.
mkdir -p "$E2E_TMP/calc"
"$build/ccsgen" >"$E2E_TMP/calc/CCS.DAT" || e2e_fail "ccsgen failed"
rm -f "$E2E_TMP/rc"
e2e_start "$E2E_TMP/calc" "$build/ccscalc" "LC_ALL=C.UTF-8 VOSK_CONF=/dev/null VOSK_PRINTER=$E2E_TMP/calc/printer.out"
e2e_wait "Select Calculation"
e2e_cursor_at 29 13
e2e_keys Down
e2e_cursor_at 29 14
e2e_keys Down
e2e_cursor_at 29 15
e2e_keys Up
e2e_cursor_at 29 14
e2e_keys Escape
e2e_wait "Hit Any Key To Continue .."
e2e_keys x
rc=$(e2e_exit_code)
[ "$rc" = 0 ] || e2e_fail "exit code $rc, not 0"
echo "ok"
