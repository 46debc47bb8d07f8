# vosktool's CSV of the rate tables as an administrator with a spreadsheet
# uses it: a rate sheet dumped, one cell changed by a CSV writer of its own
# (Python's, which ends lines in CR LF and quotes as it likes), loaded back:
# diff shows that field alone; a band table's CSV loads back to the same
# bytes; a refused CSV names its line and column and leaves the file as it
# was (bytes, inode and time); --drop and --update.
# Usage: bash vosktool_csv_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
tool="$build/vosktool"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v python3 >/dev/null || fail "python3 is needed to play the spreadsheet"
cd "$tmp" || fail "no folder"

# Three tables with odd bytes: random tails, a spare word, a value outside
# what the editors take; names that need quoting and the formula guard.
python3 - <<'EOF' || fail "could not make rates.dat"
import random, struct
random.seed(7)
def table(name, desc):
    b = bytearray(random.randbytes(267))
    b[0] = len(name); b[1:1 + len(name)] = name.encode()
    b[21] = len(desc); b[22:22 + len(desc)] = desc.encode()
    for off in range(107, 267, 2):
        struct.pack_into('<h', b, off, random.randrange(0, 100))
    for off in range(77, 107, 2):
        struct.pack_into('<h', b, off, random.randrange(0, 50))
    return bytes(b)
t = [table('LOCAL', 'Local, "in town"'), table('=LONG', 'Long distance'), table('NIGHT', 'Nights')]
b = bytearray(t[2]); struct.pack_into('<h', b, 171, 5000)  # col3 row 1 above 999
open('rates.dat', 'wb').write(t[0] + t[1] + bytes(b))
bands = bytearray(random.randbytes(2 * 1115))  # texts plain, their tails random
for at, name in ((0, b'ZONES'), (1115, b'FAR')):
    bands[at] = len(name); bands[at + 1:at + 1 + len(name)] = name; bands[at + 21] = 3; bands[at + 22:at + 25] = b'occ'
open('rates2.dat', 'wb').write(bands)
EOF
cp rates.dat rates.orig

"$tool" dump --csv rates.dat >rates.csv || fail "dump --csv"
[ "$(wc -l <rates.csv)" = 4 ] || fail "a header and three lines expected: $(cat rates.csv)"
grep -q "^'=LONG,Long distance," rates.csv || fail "the formula-like name is not guarded: $(cut -c1-40 rates.csv)"
grep -q '^LOCAL,"Local, ""in town""",' rates.csv || fail "the description is not quoted: $(cut -c1-40 rates.csv)"

# The spreadsheet: Col2 Row 3 of LONG becomes 777, written back its own way.
python3 - <<'EOF' || fail "the spreadsheet could not change the cell"
import csv
rows = list(csv.reader(open('rates.csv', newline='')))
rows[2][rows[0].index('Col2 Row 3')] = '777'
csv.writer(open('sheet.csv', 'w', newline=''), quoting=csv.QUOTE_ALL).writerows(rows)
EOF
grep -q $'\r$' sheet.csv || fail "the sheet has no CR LF line ends"
"$tool" load --csv sheet.csv rates.dat || fail "load --csv of the sheet"
out=$("$tool" diff rates.orig rates.dat --kind rates)
[ "$out" = $'--- rates.orig\n+++ rates.dat\nrecord 2: Col2 Row 3: '"$(sed -n 's/^record 2: Col2 Row 3: \(.*\) -> 777$/\1/p' <<<"$out")"' -> 777' ] ||
  fail "diff after one cell: $out"
[ "$(cmp -l rates.orig rates.dat | wc -l)" -le 2 ] || fail "more than the field's two bytes changed"

# A band table's CSV loads back byte for byte.
cp rates2.dat rates2.orig
"$tool" dump --csv rates2.dat >bands.csv || fail "dump --csv rates2.dat"
[ "$(wc -l <bands.csv)" = 25 ] || fail "a header and 2 x 12 band lines expected"
"$tool" load --csv bands.csv rates2.dat || fail "load --csv of rates2.dat"
cmp -s rates2.dat rates2.orig || fail "the band tables changed in a round trip"

# Refused: NIGHT's col3 row 1 changed to 5001, still above 999. The file
# keeps its bytes, inode and time; the message names line 4 and the cell.
cp rates.dat before.dat
touch -d '2020-01-01 00:00' rates.dat
stamp=$(stat -c '%i %Y' rates.dat)
sed '4s/^NIGHT,Nights,\([0-9]*\),\([0-9]*\),5000,/NIGHT,Nights,\1,\2,5001,/' rates.csv >bad.csv
cmp -s bad.csv rates.csv && fail "the bad CSV is no different"
col=$(($(sed -n '4p' bad.csv | grep -bo ',5001,' | cut -d: -f1) + 2))
err=$("$tool" load --csv bad.csv rates.dat 2>&1) && fail "a refused CSV loaded"
[ "$err" = "vosktool: bad.csv:4:$col: Col3 Row 1: 5001 is outside 0 to 999; rates.dat not written" ] ||
  fail "refusal: $err"
[ "$(stat -c '%i %Y' rates.dat)" = "$stamp" ] || fail "the refused load touched rates.dat"
cmp -s rates.dat before.dat || fail "the refused load changed rates.dat"

# Fewer tables: refused unless --drop. --update changes only LOCAL and adds NEW.
head -3 rates.csv >two.csv
"$tool" load --csv two.csv rates.dat 2>/dev/null && fail "a CSV of fewer tables shortened the file"
cmp -s rates.dat before.dat || fail "the refused short CSV changed rates.dat"
python3 - <<'EOF' || fail "could not write update.csv"
import csv
rows = list(csv.reader(open('rates.csv', newline='')))
local = rows[1][:]
local[1] = 'Local calls'
new = rows[1][:]
new[0:2] = ['NEW', 'New table']
csv.writer(open('update.csv', 'w', newline='')).writerows([rows[0], local, new])
EOF
"$tool" load --csv --update update.csv rates.dat || fail "load --csv --update"
[ "$(stat -c %s rates.dat)" = $((4 * 267)) ] || fail "--update did not add the new table"
cmp -s <(tail -c +268 rates.dat | head -c 534) <(tail -c +268 before.dat) || fail "--update touched another table"
out=$("$tool" diff before.dat rates.dat --kind rates)
# (The shorter text leaves its old characters as the tail, which raw shows.)
[ "$(grep -v '^record 1: raw: ' <<<"$out" | grep -c '^record 1: ')" = 1 ] && grep -qxF 'record 1: Description: "Local, \"in town\"" -> "Local calls"' <<<"$out" ||
  fail "--update of LOCAL: $out"
"$tool" load --csv --drop two.csv rates.dat || fail "load --csv --drop"
[ "$(stat -c %s rates.dat)" = 534 ] || fail "--drop left $(stat -c %s rates.dat) bytes"

# Usage: --drop and --update go with --csv, and a CSV only for rate files.
for args in "load --drop two.csv rates.dat" "load --csv --drop --update two.csv rates.dat" \
  "dump --csv rates.dat rates2.dat" "--kind setup dump --csv rates.dat"; do
  # shellcheck disable=SC2086
  "$tool" $args >/dev/null 2>&1
  [ $? = 2 ] || fail "vosktool $args is no usage error"
done
echo "vosktool csv: ok"
