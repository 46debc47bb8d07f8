# vosktool check over a fleet, as an installer's script runs it: three site
# folders in one check, each line naming its folder; --json read back by
# Python's JSON reader, every finding with its site, file, record and field
# (null where it is about a whole file); the exit status the worst of the
# folders'; an area code placed in two bands, and twice in one band.
# Usage: bash vosktool_fleet_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
tool="$build/vosktool"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v python3 >/dev/null || fail "python3 is needed to read the JSON back"

# A sound site, made as an installer would: from the dumps of empty files.
mkdir -p "$tmp/north" && cd "$tmp/north" || fail "no site folder"
head -c 109 /dev/zero >sup.dat
"$tool" dump --show-passwords sup.dat | sed -e 's/^Password = .*/Password = "pw one"/' \
  -e 's/^Sw.Password = .*/Sw.Password = "pw two"/' -e 's/^Exchg1 Trap = .*/Exchg1 Trap = 976/' \
  -e 's/^Exchg2 Trap = .*/Exchg2 Trap = 111/' -e 's/^Com Port # = .*/Com Port # = 1/' \
  -e 's/^Trace Flag = .*/Trace Flag = N/' -e 's/^Enb. CDR = .*/Enb. CDR = Y/' \
  -e 's/^ACD Retain = .*/ACD Retain = 31/' -e 's/^CDR Retain = .*/CDR Retain = 31/' >sup.txt
"$tool" load sup.txt sup.dat >/dev/null || fail "load of sup.txt"
head -c 48 /dev/zero >vcomm.dat
head -c 267 /dev/zero >rates.dat
head -c 1115 /dev/zero >rates2.dat
for f in Rate1 Rate2 Rate3; do cp rates.dat $f.dat; done
cp rates2.dat Rate5.dat
cp "$build/V.HLP" "$build/CCS.DAT" .
rm sup.txt
"$tool" check >/dev/null || fail "the sound site has findings: $("$tool" check)"

# South: 415 in bands 2 and 5, 212 twice in band 1; a cut rates.dat.
cp -r "$tmp/north" "$tmp/south" && cd "$tmp/south" || fail "no south"
"$tool" dump rates2.dat | sed -e 's/^Band 2 Area Codes 1-20 = 0 0 /Band 2 Area Codes 1-20 = 0 415 /' \
  -e 's/^Band 5 Area Codes 21-40 = 0 /Band 5 Area Codes 21-40 = 415 /' \
  -e 's/^Band 1 Area Codes 1-20 = 0 /Band 1 Area Codes 1-20 = 212 /' \
  -e 's/^Band 1 Area Codes 21-40 = \(.*\) 0$/Band 1 Area Codes 21-40 = \1 212/' >bands.txt
"$tool" load bands.txt rates2.dat >/dev/null || fail "load of bands.txt"
rm bands.txt
cp rates2.dat Rate5.dat
truncate -s 200 rates.dat

cd "$tmp" || fail "no folder"
out=$("$tool" check north south 2>err.txt); rc=$?
[ $rc = 1 ] || fail "check north south gave $rc: $out $(cat err.txt)"
want="south: rates.dat: 200 bytes, not a whole number of 267-byte records (0 and 200 bytes)
south: rates2.dat record 1: Band 1 Area Codes 21-40: area code 212 twice in band 1 (places 1 and 40)
south: rates2.dat record 1: Band 5 Area Codes 21-40: area code 415 in band 2 (place 2) and band 5 (place 21)
south: Rate1.dat: matches no table of rates.dat"
[ "$(grep -v '^ok: \|^south: Rate[235]' <<<"$out")" = "$want" ] || fail "the findings of two sites: $out"
grep -qxF 'ok: north: Rate1.dat: table 1 of rates.dat ("")' <<<"$out" || fail "north's sound lines: $out"

# Three folders, one of them not there: trouble is the worst, exit 2; the
# JSON holds every finding and the trouble, and reads back.
"$tool" check --json north south gone >fleet.json 2>err.txt; rc=$?
[ $rc = 2 ] || fail "check of three folders gave $rc"
[ "$(cat err.txt)" = "vosktool: gone: no such folder" ] || fail "trouble: $(cat err.txt)"
python3 - fleet.json <<'EOF' || fail "the JSON: $(cat fleet.json)"
import json, sys
items = json.load(open(sys.argv[1]))
assert isinstance(items, list), items
for i in items:
    assert set(i) == {"site", "file", "record", "field", "severity", "message"}, i
assert not [i for i in items if i["site"] == "north"], items
south = [i for i in items if i["site"] == "south"]
assert {i["severity"] for i in south} == {"finding"}, south
whole = [i for i in south if i["file"] == "rates.dat"]
assert whole == [{"site": "south", "file": "rates.dat", "record": None, "field": None, "severity": "finding",
                  "message": "200 bytes, not a whole number of 267-byte records (0 and 200 bytes)"}], whole
bands = [i for i in south if i["file"] == "Rate5.dat"]
assert [(i["record"], i["field"]) for i in bands] == [(1, "Band 1 Area Codes 21-40"),
                                                      (1, "Band 5 Area Codes 21-40")], bands
assert items[-1] == {"site": "gone", "file": None, "record": None, "field": None, "severity": "trouble",
                     "message": "no such folder"}, items[-1]
EOF
# One folder reads as it always has: paths, no folder before them.
out=$("$tool" check south)
grep -qxF "south/Rate1.dat: matches no table of rates.dat" <<<"$out" || fail "one folder: $out"
[ "$("$tool" check --json north)" = "[]" ] || fail "a sound site's JSON is not an empty array"
# A folder whose name holds ESC (a name anyone may give a folder): the
# terminal is shown the byte, never sent it, on every kind of line.
esc=$(printf 'east\033]0;owned\a')
cp -r "$tmp/south" "$tmp/$esc"
out=$("$tool" check north "$esc")
! grep -q $'\033' <<<"$out" || fail "an ESC of a folder's name reached the terminal: $out"
grep -qxF 'east\x1b]0;owned\x07: Rate1.dat: matches no table of rates.dat' <<<"$out" || fail "the shown name: $out"
grep -qxF 'ok: east\x1b]0;owned\x07: V.HLP: 20 topics, 38 cross-references, all resolving' <<<"$out" || fail "a sound line's name: $out"
echo "vosktool fleet: ok"
