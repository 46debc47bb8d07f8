# vosktool make puts a table into service from a script: the named table of
# rates.dat (rates2.dat for Rate5.dat) in the rate file's folder, byte for
# byte into the rate file, as the maker copies it; the same table again
# leaves the file untouched; --check writes nothing and answers as load
# --check does; a name no table or two tables have, a missing source and a
# file that is no rate file are refused with the rate file as it was.
# Usage: bash vosktool_make_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
tool="$build/vosktool"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
site=$tmp/site
mkdir -p "$site" && cd "$tmp" || fail "no folder"

# rates.dat: LOCAL, LONG (25 in Col1 Row 1), NIGHT, NIGHT;
# rates2.dat: one band table OCC.
head -c $((4 * 267)) /dev/zero >"$site/rates.dat"
"$tool" dump "$site/rates.dat" | awk '
  /^Name = ""/ { n++; sub(/""/, n == 1 ? "\"LOCAL\"" : n == 2 ? "\"LONG\"" : "\"NIGHT\"") }
  /^Col1 Row 1 = / && n == 2 { $0 = "Col1 Row 1 = 25" }
  { print }' >rates.txt
"$tool" load rates.txt "$site/rates.dat" >/dev/null || fail "load of rates.dat"
head -c 1115 /dev/zero >"$site/rates2.dat"
"$tool" dump "$site/rates2.dat" | sed '0,/^Name = ""/s//Name = "OCC"/' >rates2.txt
"$tool" load rates2.txt "$site/rates2.dat" >/dev/null || fail "load of rates2.dat"
table() { dd if="$1" bs="$2" skip="$3" count=1 2>/dev/null; }

out=$(umask 027; "$tool" make "$site/Rate1.dat" LONG) && [ "$out" = written ] || fail "make Rate1.dat LONG: $out"
cmp -s "$site/Rate1.dat" <(table "$site/rates.dat" 267 1) || fail "Rate1.dat is not table 2 of rates.dat"
[ "$(stat -c %a "$site/Rate1.dat")" = 640 ] || fail "a new Rate1.dat is $(stat -c %a "$site/Rate1.dat") under umask 027"
(cd "$site" && "$tool" make Rate5.dat OCC >/dev/null) || fail "make Rate5.dat OCC"
cmp -s "$site/Rate5.dat" "$site/rates2.dat" || fail "Rate5.dat is not the table of rates2.dat"

touch -d '2020-01-02 03:04:05' "$site/Rate1.dat"
before=$(stat -c '%i %Y' "$site/Rate1.dat")
[ "$("$tool" make "$site/Rate1.dat" LONG)" = unchanged ] || fail "the same table again is not unchanged"
[ "$(stat -c '%i %Y' "$site/Rate1.dat")" = "$before" ] || fail "the same table again touched Rate1.dat"

out=$("$tool" make --check "$site/Rate1.dat" LOCAL); rc=$?
[ $rc = 1 ] || fail "make --check of another table gave $rc"
[ "$out" = "--- $site/Rate1.dat
+++ $site/rates.dat table 1 (\"LOCAL\")
record 1: Name: \"LONG\" -> \"LOCAL\"
record 1: Col1 Row 1: 25 -> 0" ] || fail "make --check shows: $out"
"$tool" make --check "$site/Rate1.dat" LONG >out.txt && [ ! -s out.txt ] || fail "make --check of the same table"
[ "$(stat -c '%i %Y' "$site/Rate1.dat")" = "$before" ] || fail "make --check touched Rate1.dat"

# Refusals: the rate file stays as it was.
while read -r want message args; do
  # shellcheck disable=SC2086
  err=$("$tool" make $args 2>&1 >/dev/null); rc=$?
  [ "$rc" = "$want" ] || fail "'make $args' gave $rc, not $want: $err"
  grep -qF "${message//_/ }" <<<"$err" || fail "'make $args' says: $err"
  [ "$(stat -c '%i %Y' "$site/Rate1.dat")" = "$before" ] || fail "'make $args' touched Rate1.dat"
done <<CASES
1 no_table_named_"FAR"_in_$site/rates.dat;_$site/Rate1.dat_not_written $site/Rate1.dat FAR
1 2_tables_are_named_"NIGHT" $site/Rate1.dat NIGHT
2 2_tables_are_named_"NIGHT" --check $site/Rate1.dat NIGHT
2 no_rate_file_the_recorder_prices_with $site/rates.dat LONG
2 no_rate_file_the_recorder_prices_with $site/Rate4.dat LONG
2 make_takes_RATEFILE_and_TABLE $site/Rate1.dat
CASES
# While another program saves rates.dat (holds its writer's lock), make
# waits for it, and then writes nothing: the table it found by name could
# be another by the time it is copied. --check takes no lock.
exec 9>"$site/.rates.dat.lock"
flock -n 9 || fail "could not take rates.dat's lock"
err=$("$tool" make "$site/Rate2.dat" LONG 2>&1); rc=$?
[ $rc = 1 ] && [ ! -e "$site/Rate2.dat" ] || fail "make while rates.dat is saved gave $rc: $err"
[ "$err" = "vosktool: $site/rates.dat is being saved by another program; $site/Rate2.dat not written" ] ||
  fail "make while rates.dat is saved says: $err"
"$tool" make --check "$site/Rate2.dat" LONG >/dev/null; rc=$?
[ $rc = 1 ] || fail "make --check while rates.dat is saved gave $rc"
exec 9>&-
[ "$("$tool" make "$site/Rate2.dat" LONG)" = written ] || fail "make once rates.dat is saved"
mkdir -p "$tmp/empty"
err=$("$tool" make "$tmp/empty/Rate2.dat" LONG 2>&1); rc=$?
[ $rc = 1 ] && [ ! -e "$tmp/empty/Rate2.dat" ] || fail "make without rates.dat gave $rc: $err"
echo "ok"
