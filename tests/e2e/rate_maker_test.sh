# The rate-file maker on a real terminal: main menu entry C, the second
# standard table chosen for Rate1, Esc at Rate2, Rate3 and RATE5; Rate1.dat
# then holds bytes 267..533 of rates.dat and no other rate file exists, and
# the menu reopens on C. Then another program holds Rate2.dat's writer's
# lock: the maker says so on its screen, leaves Rate2.dat as it was, makes
# Rate1, Rate3 and Rate5, and voskutil goes on to its menu. Then a
# Rate2.dat that is a folder: choosing a table
# for it ends voskutil with "Runtime error 5" on the restored terminal and
# exit code 5, Rate1.dat written just before staying written.
# Usage: bash rate_maker_test.sh BUILD_DIR SOURCE_DIR
build=$1 src=$2
. "$src/tests/e2e/lib.sh"

site="$E2E_TMP/site"
mkdir -p "$site"

# table NAME DESCRIPTION FILL SIZE: a rate table record, the length bytes at
# 0 and 21, the bytes after the description FILL (a character for tr).
table() {
  local name=$1 desc=$2 fill=$3 size=$4
  printf "\\$(printf %03o ${#name})%s" "$name"
  head -c $((20 - ${#name})) /dev/zero
  printf "\\$(printf %03o ${#desc})%s" "$desc"
  head -c $((55 - ${#desc})) /dev/zero
  head -c $((size - 77)) /dev/zero | tr '\0' "$fill"
}
{ table LOCAL "Local calls" a 267; table INTRASTATE "Within the state" b 267
  table INTERSTATE "Across state lines" c 267; } >"$site/rates.dat"
table "OCC EAST" "Eastern carrier" d 1115 >"$site/rates2.dat"
[ "$(stat -c %s "$site/rates.dat")" = 801 ] || { echo "FAIL: fixture rates.dat" >&2; exit 1; }

e2e_start "$site" "$build/voskutil" "LC_ALL=C.UTF-8 VOSK_CONF=/dev/null VOSK_PRINTER=$site/printer.out"
e2e_wait "The Vosk Utility Menu"

e2e_keys c
e2e_wait "For Intra Lata, Intra State  Rate1:"
e2e_wait_row 1 "This is to make Rate1-Rate4"
e2e_wait_row 7 "INTRASTATE           Within the state"
e2e_keys Down Enter
e2e_wait "For Inter Lata, Intra State  Rate2:"
e2e_keys Escape
e2e_wait "For Inter Lata, Inter State  Rate3:"
e2e_keys Escape
e2e_wait "Occ rate table RATE5:"
e2e_wait_row 6 "OCC EAST             Eastern carrier"
e2e_keys Escape
e2e_wait "The Vosk Utility Menu"
e2e_wait_row 10 "►C    Make Rate tables"

cmp -s "$site/Rate1.dat" <(dd if="$site/rates.dat" bs=267 skip=1 count=1 2>/dev/null) ||
  e2e_fail "Rate1.dat is not bytes 267..533 of rates.dat"
for f in Rate2.dat Rate3.dat Rate5.dat; do
  [ -e "$site/$f" ] && e2e_fail "Esc made $f"
done
[ "$(ls -A "$site" | tr '\n' ' ')" = "Rate1.dat printer.out rates.dat rates2.dat " ] ||
  [ "$(ls -A "$site" | tr '\n' ' ')" = "Rate1.dat rates.dat rates2.dat " ] ||
  e2e_fail "unexpected files: $(ls -A "$site" | tr '\n' ' ')"

# Another program holds Rate2.dat's lock (taken after the tmux server
# started, so that only this shell holds it): not made, and said so.
printf 'OLD RATE2' >"$site/Rate2.dat"
cp "$site/Rate2.dat" "$E2E_TMP/rate2.before"
exec 9>"$site/.Rate2.dat.lock"
flock -n 9 || e2e_fail "could not take Rate2.dat's lock"
e2e_keys c
e2e_wait "For Intra Lata, Intra State  Rate1:"
e2e_keys Enter
e2e_wait "For Inter Lata, Intra State  Rate2:"
e2e_keys Enter
e2e_wait_row 4 " Rate2.dat is being saved by another program; not made "
e2e_wait "For Inter Lata, Inter State  Rate3:"
e2e_keys Enter
e2e_wait "Occ rate table RATE5:"
e2e_keys Enter
e2e_wait "The Vosk Utility Menu"
[ -s "$E2E_TMP/rc" ] && e2e_fail "voskutil ended"
cmp -s "$site/Rate2.dat" "$E2E_TMP/rate2.before" || e2e_fail "Rate2.dat was changed under another program's lock"
for f in Rate1.dat Rate3.dat; do
  cmp -s "$site/$f" <(head -c 267 "$site/rates.dat") || e2e_fail "$f does not hold the first table"
done
cmp -s "$site/Rate5.dat" "$site/rates2.dat" || e2e_fail "Rate5.dat does not hold the band table"
exec 9>&-
rm -f "$site/.Rate2.dat.lock" "$site/Rate2.dat"

# A folder where Rate2.dat should be: the copy is fatal.
mkdir "$site/Rate2.dat"
e2e_keys c
e2e_wait "For Intra Lata, Intra State  Rate1:"
e2e_keys End Enter
e2e_wait "For Inter Lata, Intra State  Rate2:"
e2e_keys Enter
rc=$(e2e_exit_code)
[ "$rc" = 5 ] || e2e_fail "exit code $rc, not 5"
e2e_wait "Runtime error 5: could not save Rate2.dat: Is a directory"
e2e_screen | grep -qF "The Vosk Utility Menu" && e2e_fail "the terminal was not given back"
cmp -s "$site/Rate1.dat" <(dd if="$site/rates.dat" bs=267 skip=2 count=1 2>/dev/null) ||
  e2e_fail "Rate1.dat does not hold the third table"
[ -d "$site/Rate2.dat" ] || e2e_fail "the folder Rate2.dat was replaced"
echo "ok"
