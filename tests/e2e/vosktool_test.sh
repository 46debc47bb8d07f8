# vosktool as an administrator uses it: a site made from text, checked clean;
# a rate changed in its text, loaded back (two bytes change), diffed, and the
# check naming the active rate file that no longer matches; a refused text
# writes nothing, nor does an empty, comment-only or cut text; masked
# passwords; the modes of new files; a file's kind by its size; the
# command-line conventions and a table of exit codes.
# Usage: bash vosktool_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1 src=$2
tool="$build/vosktool"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
site="$tmp/site"
mkdir -p "$site"
cd "$site" || fail "no site folder"

# sup.dat from a text: the dump of an empty record with its values filled in.
head -c 109 /dev/zero >sup.dat
"$tool" dump --show-passwords sup.dat >sup.txt || fail "dump of sup.dat"
sed -i -e 's/^Password = .*/Password = "pw one"/' -e 's/^Sw.Password = .*/Sw.Password = "pw two"/' \
  -e 's/^Exchg1 Trap = .*/Exchg1 Trap = 976/' -e 's/^Exchg2 Trap = .*/Exchg2 Trap = 111/' \
  -e 's/^Com Port # = .*/Com Port # = 1/' -e 's/^Trace Flag = .*/Trace Flag = N/' \
  -e 's/^Enb. CDR = .*/Enb. CDR = Y/' -e 's/^ACD Retain = .*/ACD Retain = 31/' \
  -e 's/^CDR Retain = .*/CDR Retain = 31/' sup.txt
"$tool" load sup.txt sup.dat || fail "load of sup.txt"
[ "$(stat -c %s sup.dat)" = 109 ] || fail "sup.dat is not 109 bytes"
head -c 48 /dev/zero >vcomm.dat
head -c 534 /dev/zero >rates.dat
"$tool" dump rates.dat | sed -e '0,/^Name = ""/s//Name = "LOCAL"/' -e '0,/^Name = ""/s//Name = "LONG"/' >rates.txt
"$tool" load rates.txt rates.dat || fail "load of rates.txt"
dd if=rates.dat of=Rate1.dat bs=267 skip=1 count=1 2>/dev/null
dd if=rates.dat of=Rate2.dat bs=267 count=1 2>/dev/null
cp Rate1.dat Rate3.dat
head -c 1115 /dev/zero >rates2.dat
cp rates2.dat Rate5.dat
cp "$build/V.HLP" "$build/CCS.DAT" .
out=$("$tool" check) || fail "a clean site has findings: $out"
echo "$out" | grep -qxF 'ok: Rate2.dat: table 1 of rates.dat ("LOCAL")' || fail "check does not name Rate2's table: $out"
cp -r "$site" "$tmp/clean"

# A rate changed in the text: only its two bytes change, diff names it, and
# check finds that Rate2.dat no longer matches.
cp rates.dat rates.old
"$tool" dump rates.dat >rates.txt
sed -i '0,/^Col2 Row 3 = 0$/s//Col2 Row 3 = -12/' rates.txt
"$tool" load rates.txt rates.dat || fail "load of the changed rate"
[ "$(cmp -l rates.old rates.dat | wc -l)" = 2 ] || fail "more than two bytes changed"
[ "$(od -An -tx1 -j143 -N2 rates.dat | tr -d ' ')" = f4ff ] || fail "col2 row 3 is not -12 at offset 143"
diff_out=$("$tool" diff rates.old rates.dat); rc=$?
[ $rc = 1 ] || fail "diff of different files gave $rc"
echo "$diff_out" | grep -qxF 'record 1: Col2 Row 3: 0 -> -12' || fail "diff: $diff_out"
"$tool" diff rates.dat rates.dat >/dev/null || fail "diff of a file with itself"
out=$("$tool" check "$site"); rc=$?
[ $rc = 1 ] || fail "check after the change gave $rc"
[ "$out" = "$site/Rate2.dat: matches no table of rates.dat"$'\n'"$(echo "$out" | grep '^ok: ')" ] || fail "check: $out"

# A refused text names its line and writes nothing.
cp rates.dat rates.before
sed 's/^Col3 Row 1 = 0$/Col3 Row 1 = 1000/' rates.txt >bad.txt
line=$(grep -n '^Col3 Row 1 = 1000' bad.txt | head -n 1 | cut -d: -f1)
err=$("$tool" load bad.txt rates.dat 2>&1 >/dev/null); rc=$?
[ $rc = 1 ] || fail "a refused load gave $rc"
[ "$err" = "vosktool: bad.txt:$line: Col3 Row 1: 1000 is outside 0 to 999; rates.dat not written" ] || fail "refusal: $err"
cmp -s rates.dat rates.before || fail "a refused load changed rates.dat"

# No text wipes or shortens a file: an empty standard input, a text of
# comments, a dump cut where a record begins; dropping a record on purpose
# changes the records line too.
loads() { "$tool" load - rates.dat 2>&1; rc=$?; [ $rc = 1 ] && cmp -s rates.dat rates.before || echo "gave $rc"; }
err=$(: | loads); [ "$err" = "vosktool: -: the text holds no record; rates.dat not written" ] || fail "empty: $err"
err=$(echo "# nothing here" | loads); echo "$err" | grep -q 'holds no record' || fail "comments: $err"
err=$(sed '/^record 2$/,$d' rates.txt | loads)
[ "$err" = "vosktool: -:3: the text holds 1 record, not the 2 records this line states; to drop records, change this line too; rates.dat not written" ] || fail "cut: $err"
sed -e '/^record 2$/,$d' -e 's/^records = 2$/records = 1/' rates.txt | "$tool" load - rates.dat || fail "dropping a record"
[ "$(stat -c %s rates.dat)" = 267 ] || fail "dropping a record left $(stat -c %s rates.dat) bytes"
cp rates.before rates.dat

# Masked passwords: back over the same file unchanged; into a new file refused.
cp sup.dat sup.before
"$tool" dump sup.dat | grep -q 'pw one' && fail "the dump shows a password"
"$tool" dump sup.dat | "$tool" load - sup.dat || fail "masked load over sup.dat"
cmp -s sup.dat sup.before || fail "a masked dump loaded back changed sup.dat"
"$tool" dump sup.dat >masked.txt
err=$("$tool" load masked.txt "$tmp/new-sup.dat" 2>&1); rc=$?
[ $rc = 1 ] && [ ! -e "$tmp/new-sup.dat" ] || fail "a masked load into a new file: $rc"
echo "$err" | grep -qF -- "--show-passwords" || fail "masked refusal: $err"
"$tool" dump --show-passwords sup.dat >shown.txt
"$tool" load shown.txt "$tmp/new-sup.dat" || fail "load of shown passwords"
cmp -s "$tmp/new-sup.dat" sup.dat || fail "a dump with passwords loaded into a new file differs"
[ "$(stat -c %a "$tmp/new-sup.dat")" = 600 ] || fail "a new file is readable by others"

# A new rate file is made as voskutil makes it, 0666 less the umask (the
# recorder may read it as another user); sup.dat and vcomm.dat stay 0600.
for mask in 022 027; do
  mkdir "$tmp/new$mask"
  for f in sup.dat vcomm.dat rates.dat rates2.dat Rate1.dat Rate5.dat; do
    "$tool" dump --show-passwords "$f" >"$tmp/new.txt" || fail "dump of $f"
    (umask $mask; "$tool" load "$tmp/new.txt" "$tmp/new$mask/$f") || fail "load into a new $f"
    case $f in sup.dat | vcomm.dat) want=600 ;; *) want=$(printf '%o' $((0666 & ~0$mask))) ;; esac
    got=$(stat -c %a "$tmp/new$mask/$f")
    [ "$got" = "$want" ] || fail "a new $f under umask $mask is $got, not $want"
  done
done

# Conventions.
"$tool" --version | grep -qx 'vosktool [0-9.]*' || fail "--version"
"$tool" --help | grep -q '^usage: vosktool ' || fail "--help"
# Between the usage line and the files' paths, --help fits an 80-column
# terminal.
wide=$("$tool" --help | sed -e 1d -e '/^Files:/,$d' | awk 'length > 80')
[ -z "$wide" ] || fail "--help lines wider than 80 columns: $wide"
"$tool" --kind setup dump sup.before >/dev/null || fail "--kind"
# Every command of the table is in the usage line, in --help and in the
# manual page's synopsis.
commands=$("$tool" --completions | awk '$1 == "command" { print $2 }')
[ "$(echo "$commands" | wc -l)" -ge 4 ] || fail "the command table lists: $commands"
synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH DESCRIPTION/p' "$src/man/vosktool.1")
for c in $commands; do
  "$tool" --help | grep -q "^  $c " || fail "--help does not explain $c"
  "$tool" --help | head -1 | grep -q " $c" || fail "the usage line has no $c"
  grep -Eq "^\.B (vosktool )?$c\b" <<<"$synopsis" || fail "the manual page's synopsis has no $c"
done

# A file whose name does not tell its kind takes the one kind its size fits,
# and says so; a size that fits none is still bad usage.
"$tool" load rates.txt "$tmp/tables.bin" || fail "load into tables.bin"
"$tool" dump "$tmp/tables.bin" >tables.txt 2>err.txt || fail "dump of tables.bin: $(cat err.txt)"
[ "$(cat err.txt)" = "vosktool: $tmp/tables.bin: taken as rates (rates.dat), the one kind its 534 bytes fit; --kind names another" ] ||
  fail "the kind by size is not said: $(cat err.txt)"
grep -qx 'kind = rates' tables.txt || fail "tables.bin not dumped as rates"

# Exit codes as diff and cmp give them: 0 equal or clean, 1 differ or a
# finding (for dump and load: a failure), 2 bad usage or trouble (a file diff
# or check could not read, a folder that is not there, output not written).
# A rates2.dat above 64 MB (sparse: its tables all zero) is checked like any other.
mkdir -p "$tmp/huge" && cp -r "$tmp/clean/." "$tmp/huge" && truncate -s $((61200 * 1115)) "$tmp/huge/rates2.dat"
while read -r want args; do
  # shellcheck disable=SC2086
  "$tool" $args >/dev/null 2>&1; rc=$?
  [ "$rc" = "$want" ] || fail "'vosktool $args' gave $rc, not $want"
done <<CODES
0 diff rates.dat rates.dat
1 diff rates.old rates.dat
2 diff rates.dat $tmp/none/rates.dat
2 diff rates.dat
0 check $tmp/clean
1 check $site
2 check $tmp/no-such-site
0 check $tmp/huge
0 diff $tmp/huge/rates2.dat $tmp/huge/rates2.dat
1 check $tmp/clean $site $tmp/clean
2 check $tmp/clean $tmp/no-such-site $site
0 dump sup.dat
1 dump $tmp/none/rates.dat
0 load shown.txt $tmp/again-sup.dat
1 load bad.txt rates.dat
2 frob
2
2 dump
2 load one
2 dump notes.txt
2 --kind=tables dump sup.dat
2 --bogus check
CODES
err=$("$tool" check "$tmp/no-such-site" 2>&1)
[ "$err" = "vosktool: $tmp/no-such-site: no such folder" ] || fail "a missing folder: $err"
# Output that cannot be written is a failure, not a clean site or equal files.
while read -r want args; do
  # shellcheck disable=SC2086
  err=$("$tool" $args 2>&1 >/dev/full); rc=$?
  [ "$rc" = "$want" ] && [ -n "$err" ] || fail "'vosktool $args' into a full disk gave $rc: $err"
done <<CODES
2 check
1 dump sup.dat
2 diff rates.old rates.dat
CODES
echo "ok"
