# Two voskutils on one site, as two administrators would run them, each in
# the standard rate editor on table 1 of rates.dat. A saves Col1 Row 1, then
# B saves the description: the file holds both, and B's screen shows A's
# value. A renames the table, then B changes the description again: B's
# save stops in the red window naming the Name, the file holds A's name;
# B's next F9 saves what B's screen shows.
# Usage: bash two_editors_test.sh BUILD_DIR SOURCE_DIR
build=$1 src=$2
. "$src/tests/e2e/lib.sh"

e2e_voskutil_site "$build" "$src"
rates="$site/rates.dat"
# Two tables of zeros; table 1 named EAST, described OLD.
head -c 534 /dev/zero >"$rates"
put() { printf "$2" | dd of="$1" bs=1 seek="$3" conv=notrunc 2>/dev/null; }
put "$rates" '\004EAST' 0
put "$rates" '\003OLD' 21

env="LC_ALL=C.UTF-8 VOSK_CONF=$conf VOSK_PRINTER=$site/printer.out"
e2e_start "$site" "$build/voskutil" "$env"
# B runs in a second session of the same server.
tmux -L "$E2E_SOCK" new-session -d -x 80 -y 25 -s b \
  "cd '$site' && env TERM=tmux-256color $env '$build/voskutil'; echo \$? > '$E2E_TMP/rc-b'; sleep 30"
b_screen() { tmux -L "$E2E_SOCK" capture-pane -p -t b; }
b_keys() { tmux -L "$E2E_SOCK" send-keys -t b "$@"; }
b_wait() {
  E2E_TEXT=$1
  e2e_until "$E2E_WAIT" 'b_screen | grep -qF -- "$E2E_TEXT"' || {
    b_screen >&2
    e2e_fail "no '$1' on B's screen"
  }
}

e2e_wait "The Vosk Utility Menu"
b_wait "The Vosk Utility Menu"
e2e_keys a
e2e_wait_row 4 " Name   EAST"
b_keys a
b_wait " Name   EAST"

# Different fields: both kept.
e2e_keys e
e2e_wait_row 23 "The Table Name"
e2e_keys Tab Tab
e2e_wait_gone "Table Description" 23
e2e_keys 1 2 3 4
e2e_wait_row 7 "1234"
e2e_keys F9
e2e_wait_row 23 "Saved rates.dat"
b_keys e
b_wait "The Table Name"
b_keys Tab
b_wait "Table Description"
b_keys F5 NORTHDESC F9
b_wait "Saved rates.dat"
cp "$E2E_TMP/site/rates.dat" "$E2E_TMP/got1.dat"
head -c 534 /dev/zero >"$E2E_TMP/want1.dat"
put "$E2E_TMP/want1.dat" '\004EAST' 0
put "$E2E_TMP/want1.dat" '\011NORTHDESC' 21
put "$E2E_TMP/want1.dat" '\322\004' 107
cmp "$E2E_TMP/want1.dat" "$E2E_TMP/got1.dat" >&2 || e2e_fail "rates.dat does not hold both changes"
b_screen | sed -n 7p | grep -qF 1234 || e2e_fail "B does not show A's 1234: $(b_screen | sed -n 7p)"

# The same table renamed by A: B is told, and the file keeps A's name.
e2e_keys e
e2e_wait_row 23 "The Table Name"
e2e_keys F5 WEST F9
e2e_wait_row 23 "Saved rates.dat"
b_keys e
b_wait "The Table Name"
b_keys Tab
b_wait "Table Description"
b_keys F5 SOUTH F9
b_wait "Name was changed by another program since you opened this table"
b_wait "Record not saved"
cp "$E2E_TMP/want1.dat" "$E2E_TMP/want2.dat"
put "$E2E_TMP/want2.dat" '\004WEST' 0
cmp "$E2E_TMP/want2.dat" "$rates" >&2 || e2e_fail "the refused save changed rates.dat"
b_screen | grep -qF "Saved" && e2e_fail "B says Saved"
b_keys Space
E2E_TEXT="Record not saved"
e2e_until "$E2E_WAIT" '! b_screen | grep -qF -- "$E2E_TEXT"' || e2e_fail "B's window stays"
b_keys e
b_wait "The Table Name"
b_keys F9
b_wait "Saved rates.dat"
cp "$E2E_TMP/want1.dat" "$E2E_TMP/want3.dat"
put "$E2E_TMP/want3.dat" '\005SOUTH' 21
cmp "$E2E_TMP/want3.dat" "$rates" >&2 || e2e_fail "B's second F9 did not save what B shows"
[ -e "$site/.rates.dat.lock" ] && e2e_fail "the lock file was left"

b_keys q
b_wait "The Vosk Utility Menu"
b_keys f
e2e_until 5 '[ -s "$E2E_TMP/rc-b" ]' || b_keys Enter
e2e_until "$E2E_WAIT" '[ -s "$E2E_TMP/rc-b" ]' || e2e_fail "B did not end"
[ "$(cat "$E2E_TMP/rc-b")" = 0 ] || e2e_fail "B ended with $(cat "$E2E_TMP/rc-b")"
e2e_keys q
e2e_wait "The Vosk Utility Menu"
e2e_quit_voskutil
echo "ok"
