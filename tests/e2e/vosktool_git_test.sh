# vosktool as git's diff driver for a site kept in a real repository, set up
# with the lines the manual page gives: a changed rate and a changed
# password show in `git diff` and `git log -p` as their field lines alone,
# with no heading or other line that differs only because git hands the
# driver a temporary copy of the file.
# Usage: bash vosktool_git_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1 src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v git >/dev/null || { echo "SKIP: git is not installed"; exit 0; }
export PATH="$build:$PATH" HOME=$tmp GIT_CONFIG_NOSYSTEM=1 GIT_PAGER=cat
git config --global user.name "Site Keeper" && git config --global user.email keeper@example.invalid

repo=$tmp/sites
mkdir -p "$repo/north" && cd "$repo" || fail "no repository folder"
git init -q . || fail "git init"
# The lines the manual page gives, exactly.
attributes=$(sed -n '/^\.\\" example-file \.gitattributes/,/^\.fi/p' "$src/man/vosktool.1" | grep -v '^\.')
config=$(grep '^git config' "$src/man/vosktool.1" | sed 's/\\-/-/g')
[ -n "$config" ] || fail "the manual page gives no git config line"
echo "$attributes" >.gitattributes
eval "$config" || fail "$config"
# Every site file goes through the driver, and no other file: a .dat file
# whose kind vosktool cannot tell would fail the driver, and git diff with it.
for name in sup.dat vcomm.dat rates.dat rates2.dat Rate1.dat Rate2.dat Rate3.dat Rate5.dat; do
  [ "$(git check-attr diff -- "north/$name")" = "north/$name: diff: vosk" ] ||
    fail "the manual page's .gitattributes leaves out $name: '$attributes'"
done
for name in CCS.DAT calls.dat; do
  [ "$(git -c core.ignorecase=true check-attr diff -- "north/$name")" = "north/$name: diff: unspecified" ] ||
    fail "the manual page's .gitattributes takes $name: '$attributes'"
done
printf 'the recorder: 1\n' >north/calls.dat

head -c 534 /dev/zero >north/rates.dat
vosktool dump north/rates.dat | sed -e '0,/^Name = ""/s//Name = "LOCAL"/' >rates.txt
vosktool load rates.txt north/rates.dat >/dev/null || fail "load of the first rates"
head -c 109 /dev/zero >north/sup.dat
vosktool dump --show-passwords north/sup.dat | sed -e 's/^Password = .*/Password = "first"/' \
  -e 's/^Exchg1 Trap = .*/Exchg1 Trap = 976/' -e 's/^Exchg2 Trap = .*/Exchg2 Trap = 111/' \
  -e 's/^ACD Retain = .*/ACD Retain = 31/' -e 's/^CDR Retain = .*/CDR Retain = 31/' >sup.txt
vosktool load sup.txt north/sup.dat >/dev/null || fail "load of sup.dat"
git add . && git commit -qm "north as installed" || fail "first commit"

vosktool dump north/rates.dat | sed '0,/^Col2 Row 3 = 0$/s//Col2 Row 3 = -12/' >rates.txt
vosktool load rates.txt north/rates.dat >/dev/null || fail "load of the changed rate"
vosktool dump --show-passwords north/sup.dat | sed 's/^Password = .*/Password = "second"/' >sup.txt
vosktool load sup.txt north/sup.dat >/dev/null || fail "load of the new password"

# The changed lines of a patch: those after its hunk headings that start
# with + or -.
changed() { awk '/^@@/ { hunk = 1; next } /^diff --git/ { hunk = 0 } hunk && /^[-+]/' ; }
want='-Col2 Row 3 = 0
+Col2 Row 3 = -12'
printf 'the recorder: 2\n' >north/calls.dat
got=$(git diff -- north/rates.dat | changed)
[ "$got" = "$want" ] || fail "git diff of the working copy shows: $got"
# Another .dat file beside them is diffed as git diffs any file.
all=$(git diff 2>&1) || fail "git diff of the whole working copy failed: $all"
grep -qxF '+Col2 Row 3 = -12' <<<"$all" && grep -qxF '+the recorder: 2' <<<"$all" ||
  fail "git diff of the whole working copy shows: $all"
# sup.dat's passwords are masked in the text, so only the bytes the mask
# hides changed: git shows no changed line, never the password.
got=$(git diff -- north/sup.dat)
! grep -q 'second\|first' <<<"$got" || fail "git diff shows a password: $got"
git commit -qam "north: col2 row 3 at -12, new password" || fail "second commit"
got=$(git log -p -1 -- north/rates.dat | changed)
[ "$got" = "$want" ] || fail "git log -p shows: $got"
git log -p >/dev/null 2>err.txt || fail "git log -p of the whole history failed: $(cat err.txt)"
# Both sides through the temporary copies git makes of old blobs.
got=$(git diff HEAD~1 HEAD -- north/rates.dat | changed)
[ "$got" = "$want" ] || fail "git diff of two commits shows: $got"
# The same bytes in another folder dump to the same text.
mkdir -p south && cp north/rates.dat south/rates.dat
[ "$(vosktool dump north/rates.dat)" = "$(vosktool dump "$repo/south/rates.dat")" ] ||
  fail "the dump depends on the folder"
echo "ok"
