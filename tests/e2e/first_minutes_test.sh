# The first minutes of a new user in voskutil, on a real terminal:
# - keys typed during the start-up pause (`hello`, whose e would open the
#   comm editor) are dropped: the menu stays;
# - C on a site with no rate tables says so on the menu's last row, until
#   the next key;
# - text pasted into a field (tmux's bracketed paste) stays in that field:
#   "ab<Tab>cd<newline>" pasted into the system password saves "abcd";
# - with no settings file, the window that names the files looked for
#   breaks a long path at a "/", its lines together;
# - in monochrome the rate-file maker's list shows its highlight reversed
#   and the other lines plain.
# Usage: bash first_minutes_test.sh BUILD_DIR SOURCE_DIR
build=$1 src=$2
. "$src/tests/e2e/lib.sh"

e2e_voskutil_site "$build" "$src"
env="LC_ALL=C.UTF-8 VOSK_CONF=$conf VOSK_PRINTER=$site/printer.out"

# --- keys typed at the start-up line are dropped
e2e_start "$site" "$build/voskutil" "$env"
e2e_wait "Editor debug test mode"
e2e_keys h e l l o
e2e_wait "The Vosk Utility Menu"
e2e_wait_steady
e2e_screen | grep -qF "SYSTEM SET UP FILE" && e2e_fail "a key typed during the pause opened an editor"
e2e_wait_row 8 "►A    Edit Standard Rate tables"

# --- C without tables: the notice on row 25, gone at the next key
e2e_keys c
e2e_wait_row_is 25 " There are no rate tables yet: make them with A and B first"
e2e_wait_row 10 "►C    Make Rate tables"
e2e_keys Down
e2e_wait_row 11 "►D    Edit Setup table"
e2e_wait_row_is 25 ""

# --- a paste stays in its field: Tab and the line end beep, F9 saves
e2e_keys d
e2e_wait "SYSTEM SET UP FILE"
e2e_keys e
e2e_wait "The System password"
e2e_keys F5
tmux -L "$E2E_SOCK" set-buffer -b paste "$(printf 'ab\tcd\n')"
tmux -L "$E2E_SOCK" paste-buffer -p -b paste -t e2e
e2e_wait_row 8 "Password   ****        Sw.Password  **********"
e2e_wait "The System password"   # still the first field's help line
e2e_keys F9
e2e_wait "Saved sup.dat"
[ "$(od -An -tx1 -j2 -N5 "$site/sup.dat" | tr -d ' \n')" = 0461626364 ] ||
  e2e_fail "sup.dat holds the password $(od -An -c -j2 -N11 "$site/sup.dat")"
e2e_keys Escape
e2e_wait "The Vosk Utility Menu"
e2e_quit_voskutil
e2e_stop

# --- no settings file: the paths looked for break at a "/", lines together
deep="$E2E_TMP/an-installation-folder-with-a-long-name/another-folder-of-the-tree/bin"
mkdir -p "$deep"
cp "$build/voskutil" "$deep/voskutil"
rm -f "$site/sup.dat" "$E2E_TMP/rc"
e2e_start "$site" "$deep/voskutil" "LC_ALL=C.UTF-8 VOSK_CONF= VOSK_PRINTER=$site/printer.out"
e2e_wait "The Vosk Utility Menu"
e2e_keys d
e2e_wait "No settings file was found; looked for:"
row=$(e2e_screen | grep -nF "No settings file was found" | cut -d: -f1)
# The installed settings file of that tree (an installed program looks
# nowhere else, not beside itself), on the next rows of the window: each but the
# last ends at a "/", no row is blank, and together they give the path.
inner() { e2e_rows "$1" | sed 's/^░║ *║   //; s/ *║ *║░*$//'; }
joined=""
for r in 1 2 3; do
  part=$(inner $((row + r)))
  [ -n "$part" ] || e2e_fail "row $((row + r)) of the window is blank"
  [ "$r" = 3 ] || [[ $part == */ ]] || e2e_fail "row $((row + r)) breaks the path inside a name: '$part'"
  joined="$joined$part"
done
want=${deep%/bin}/etc/vosk.conf
[ "$joined" = "$want" ] || e2e_fail "the rows give '$joined', not '$want'"
e2e_keys Enter
e2e_wait "SYSTEM SET UP FILE"
e2e_keys Escape
e2e_wait "The Vosk Utility Menu"
e2e_quit_voskutil
e2e_stop

# --- monochrome: the maker's highlight reversed, the other lines plain
table() {
  local name=$1 size=$2
  printf "\\$(printf %03o ${#name})%s" "$name"
  head -c $((size - 1 - ${#name})) /dev/zero
}
{ table LOCAL 267; table INTRASTATE 267; table INTERSTATE 267; } >"$site/rates.dat"
rm -f "$E2E_TMP/rc"
e2e_start "$site" "$build/voskutil" "$env NO_COLOR=1"
e2e_wait "The Vosk Utility Menu"
e2e_keys c
e2e_wait "For Intra Lata, Intra State  Rate1:"
e2e_keys Down
e2e_wait_steady
# A list row as tmux keeps it, SGR codes and all: what lies between the
# frame's two vertical lines.
list_row() { e2e_screen_colours | sed -n "${1}p" | awk -F'│' '{print $2}'; }
reversed() { [[ $1 =~ $'\e'\[([0-9]*\;)*7[m\;] ]]; }
for r in 6 7 8; do
  [[ $(list_row $r) == *[A-Z]* ]] || e2e_fail "no list line on row $r: $(list_row $r | cat -v)"
done
reversed "$(list_row 7)" || e2e_fail "the highlight is not reversed: $(list_row 7 | cat -v)"
reversed "$(list_row 6)" && e2e_fail "the line above the highlight is reversed: $(list_row 6 | cat -v)"
reversed "$(list_row 8)" && e2e_fail "the line below the highlight is reversed: $(list_row 8 | cat -v)"
e2e_keys Escape Escape Escape
e2e_wait "The Vosk Utility Menu"
e2e_quit_voskutil
echo "ok"
