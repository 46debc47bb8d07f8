# vosktool load as a configuration tool drives it: a text whose bytes equal
# the file leaves the file untouched (same inode, same mtime) and says
# "unchanged"; another says "written"; load --check writes nothing, shows
# the fields that would change as diff shows them, and answers 0 (nothing
# would change), 1 (something would) or 2 (a refused text, trouble); a text
# on a slow pipe is read to its end before the writer's lock is taken, and
# so is a pipe the shell names.
# Usage: bash vosktool_load_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
tool="$build/vosktool"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$tmp" || fail "no folder"

head -c 534 /dev/zero >rates.dat
"$tool" dump rates.dat | sed '0,/^Name = ""/s//Name = "LOCAL"/' >rates.txt
[ "$("$tool" load rates.txt rates.dat)" = written ] || fail "a changing load does not say written"
touch -d '2020-01-02 03:04:05' rates.dat
before=$(stat -c '%i %Y %s' rates.dat)

# The same bytes again, from a file and from standard input: untouched.
[ "$("$tool" load rates.txt rates.dat)" = unchanged ] || fail "an identical load does not say unchanged"
"$tool" dump rates.dat | { out=$("$tool" load - rates.dat); [ "$out" = unchanged ]; } ||
  fail "an identical load from standard input"
[ "$(stat -c '%i %Y %s' rates.dat)" = "$before" ] || fail "an identical load touched rates.dat: $(stat -c '%i %Y %s' rates.dat), was $before"

# A pipe the shell names (<(command), /dev/stdin, /dev/fd/N) is read as
# standard input is, by load, dump and diff; a named FIFO stays refused,
# at once.
[ "$("$tool" load <(cat rates.txt) rates.dat)" = unchanged ] || fail "a load from <(command)"
for name in /dev/stdin /dev/fd/0 /proc/self/fd/0; do
  [ "$(cat rates.txt | "$tool" load "$name" rates.dat)" = unchanged ] || fail "a load from $name"
done
[ "$(stat -c '%i %Y %s' rates.dat)" = "$before" ] || fail "an identical load from a pipe touched rates.dat"
"$tool" dump --kind rates <(cat rates.dat) | tail -n +2 >piped.txt
"$tool" dump rates.dat | tail -n +2 | cmp -s - piped.txt || fail "a dump of <(command) differs from the file's"
"$tool" diff <(cat rates.dat) rates.dat >/dev/null || fail "a diff of <(command) and the same file"
"$tool" load <(printf 'kind = rates\nbad\n') rates.dat 2>err.txt && fail "a bad text from a pipe was loaded"
grep -q '^vosktool: /dev/fd/[0-9]*:2: ' err.txt || fail "a bad text from a pipe is not named with its line: $(cat err.txt)"
mkfifo fifo
timeout 5 "$tool" load fifo rates.dat 2>err.txt; rc=$?
[ "$rc" = 1 ] && grep -qxF 'vosktool: fifo is not a regular file; rates.dat not written' err.txt ||
  fail "a named FIFO gave $rc: $(cat err.txt)"
rm fifo

# --check: what would change, as diff shows it, and nothing written.
sed '0,/^Col2 Row 3 = 0$/s//Col2 Row 3 = -12/' rates.txt >changed.txt
sed '0,/^Col3 Row 1 = 0$/s//Col3 Row 1 = 1000/' rates.txt >bad.txt
cp rates.dat rates.old
while read -r want args; do
  # shellcheck disable=SC2086
  "$tool" load --check $args >out.txt 2>err.txt; rc=$?
  [ "$rc" = "$want" ] || fail "'load --check $args' gave $rc, not $want: $(cat err.txt)"
  [ "$(stat -c '%i %Y %s' rates.dat)" = "$before" ] || fail "'load --check $args' touched rates.dat"
done <<CODES
0 rates.txt rates.dat
1 changed.txt rates.dat
2 bad.txt rates.dat
2 none.txt rates.dat
1 rates.txt $tmp/new/rates.dat
CODES
[ ! -e "$tmp/new" ] || fail "load --check made a folder"
"$tool" load --check changed.txt rates.dat >out.txt
[ "$(cat out.txt)" = $'--- rates.dat\n+++ changed.txt\nrecord 1: Col2 Row 3: 0 -> -12' ] || fail "load --check shows: $(cat out.txt)"
"$tool" load --check rates.txt rates.dat >out.txt && [ ! -s out.txt ] || fail "an unchanged check prints: $(cat out.txt)"
err=$("$tool" load --check bad.txt rates.dat 2>&1 >/dev/null)
line=$(grep -n '^Col3 Row 1 = 1000' bad.txt | head -n 1 | cut -d: -f1)
[ "$err" = "vosktool: bad.txt:$line: Col3 Row 1: 1000 is outside 0 to 999" ] || fail "a refused check says: $err"
# Passwords stay masked in what a check shows.
head -c 109 /dev/zero >sup.dat
"$tool" dump --show-passwords sup.dat | sed -e 's/^Password = .*/Password = "secret one"/' \
  -e 's/^Exchg1 Trap = .*/Exchg1 Trap = 976/' -e 's/^Exchg2 Trap = .*/Exchg2 Trap = 111/' \
  -e 's/^ACD Retain = .*/ACD Retain = 31/' -e 's/^CDR Retain = .*/CDR Retain = 31/' >sup.txt
out=$("$tool" load --check sup.txt sup.dat); rc=$?
[ $rc = 1 ] && grep -qx 'record 1: Password differs' <<<"$out" && ! grep -q 'secret' <<<"$out" ||
  fail "a check of a new password shows: $out"
"$tool" load --kind=rates --check rates.txt rates.dat >/dev/null || fail "--check with --kind"
err=$("$tool" dump --check rates.dat 2>&1); rc=$?
[ $rc = 2 ] && grep -q "dump takes no --check" <<<"$err" || fail "dump --check gave $rc: $err"

# A text on a slow pipe holds no lock: another load of the same file goes
# through meanwhile (a held lock would keep it waiting, then refuse it), and
# the slow one writes when its text has all come.
{ head -n 6 changed.txt; sleep 3; tail -n +7 changed.txt; } | "$tool" load - rates.dat >slow.txt 2>&1 &
slow=$!
sleep 0.5
started=$(date +%s%N)
"$tool" load rates.txt rates.dat >/dev/null || fail "a load beside a slow pipe"
took=$((($(date +%s%N) - started) / 1000000))
[ "$took" -lt 1500 ] || fail "a load beside a slow pipe waited $took ms"
wait $slow || fail "the slow load: $(cat slow.txt)"
[ "$(cat slow.txt)" = written ] || fail "the slow load says: $(cat slow.txt)"
"$tool" diff rates.old rates.dat | grep -qxF 'record 1: Col2 Row 3: 0 -> -12' || fail "the slow load's change is not there"
echo "ok"
