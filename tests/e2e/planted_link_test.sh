# Symlinks another user planted are never read through, in the two places
# they are planted: a folder of that user's own (every site file a link to a
# file of root's), and a sticky folder everyone may write (every site file a
# link to a file of that user's). Root runs vosktool and voskutil there, and
# the bytes of the files the links lead to ("SHADOW" over and over) are
# looked for in every output: vosktool dump and check, every screen of the
# rate-file maker (its pick lists) and of the three editors (their fields),
# and every file the site holds afterwards. The refusals: vosktool one line
# per file and exit 1, a "WARNING" window on entry to each editor and before
# the maker's questions of a source, which it skips (no rate file is made).
# Then the same for a link on the way to the file (a folder's link: sub ->
# a folder of root's, in nobody's folder and in the sticky one) and for a
# hard link (a second name of root's file in nobody's folder), each read by
# root's vosktool dump, and by ccsplan as a CSV.
# Usage: bash planted_link_test.sh BUILD_DIR SOURCE_DIR
build=$1 src=$2
. "$src/tests/e2e/lib.sh"
if [ "$(id -u)" != 0 ] || ! command -v runuser >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "skipped: needs root, runuser and the user nobody"
  exit 0
fi
chmod 755 "$E2E_TMP"

# Any four letters of "SHADOW" repeated, as text or as hex bytes.
secret='SHAD|HADO|ADOW|DOWS|OWSH|WSHA|53484144|4841444f|41444f57|444f5753|4f575348|57534841'
shows_secret() { grep -Eqi -- "$secret" "$@"; }
files="sup.dat vcomm.dat rates.dat rates2.dat Rate1.dat Rate5.dat"

conf="$E2E_TMP/vosk.conf"
printf 'initialSystemPassword = quindort\ninitialSwitchPassword = Tin Marvel\n' >"$conf"
chmod 644 "$conf"
env="LC_ALL=C.UTF-8 VOSK_CONF=$conf"

# plant SITE TARGET: TARGET full of the secret; every site file in SITE a
# link to it made by nobody; beside them a help file of one empty topic,
# enough for the editors.
plant() {
  local site=$1 target=$2
  yes SHADOW | tr -d '\n' | head -c 4000 >"$target"
  cp "$target" "$E2E_TMP/target.before"
  for f in $files; do runuser -u nobody -- ln -s "$target" "$site/$f"; done
  printf 'TPH2\001\000\020\000\000\000\000\050               \000\377\377\377\377\000\000\001\000' >"$site/V.HLP"
  chmod 644 "$site/V.HLP"
}

# seen TEXT: waits for TEXT, then keeps the screen for the search.
seen() {
  e2e_wait "$1"
  e2e_screen >>"$E2E_TMP/screens"
}

# refused_everywhere CASE SITE TARGET WHY: the whole round in SITE.
refused_everywhere() {
  local case=$1 site=$2 target=$3 why=$4
  : >"$E2E_TMP/screens"
  cd "$site" || e2e_fail "$case: no site"

  # vosktool: one line per file, nothing of the target on standard output.
  rc=0
  "$build/vosktool" dump $files >"$E2E_TMP/out" 2>"$E2E_TMP/err" || rc=$?
  [ "$rc" = 1 ] || e2e_fail "$case: vosktool dump gave $rc, not 1"
  [ -s "$E2E_TMP/out" ] && e2e_fail "$case: vosktool dump wrote $(head -c 200 "$E2E_TMP/out")"
  [ "$(wc -l <"$E2E_TMP/err")" = 6 ] || e2e_fail "$case: vosktool dump said $(cat "$E2E_TMP/err")"
  for f in $files; do
    grep -qxF "vosktool: $f is a symlink made by another user (nobody) $why; a read does not follow such a link" \
      "$E2E_TMP/err" || e2e_fail "$case: no refusal of $f in $(cat "$E2E_TMP/err")"
  done
  "$build/vosktool" check . >>"$E2E_TMP/out" 2>&1 && e2e_fail "$case: vosktool check found nothing"
  grep -qxF "rates.dat: is a symlink made by another user (nobody) $why; a read does not follow such a link" \
    "$E2E_TMP/out" || e2e_fail "$case: vosktool check does not name the link: $(cat "$E2E_TMP/out")"
  shows_secret "$E2E_TMP/out" "$E2E_TMP/err" && e2e_fail "$case: vosktool showed the target: $(cat "$E2E_TMP/out")"

  e2e_start "$site" "$build/voskutil" "$env VOSK_PRINTER=$site/printer.out"
  seen "The Vosk Utility Menu"
  # The maker: why each source is skipped, and no question at all.
  e2e_keys c
  seen "rates.dat exists but could not be read:"
  seen "Its tables are not listed; its rate files are unchanged."
  e2e_keys Space
  seen "rates2.dat exists but could not be read:"
  e2e_keys Space
  seen "The Vosk Utility Menu"
  # The standard rate editor, the setup editor and the comm editor: each
  # says so on entry and shows a new record.
  for entry in a:rates.dat d:sup.dat e:vcomm.dat; do
    e2e_keys "${entry%%:*}"
    seen "${entry#*:} exists but could not be read:"
    seen "${entry#*:} is a symlink made by another user (nobody)"
    e2e_keys Space
    e2e_wait_gone "exists but could not be read:"
    seen "SYSTEM SET UP FILE"
    e2e_wait_steady
    e2e_screen >>"$E2E_TMP/screens"
    e2e_keys q
    seen "The Vosk Utility Menu"
  done
  e2e_keys f Enter
  rc=$(e2e_exit_code)
  [ "$rc" = 0 ] || e2e_fail "$case: voskutil's exit code $rc, not 0"
  e2e_stop
  rm -f "$E2E_TMP/rc"

  shows_secret "$E2E_TMP/screens" && e2e_fail "$case: a screen showed the target"
  grep -rlEi -- "$secret" "$site" && e2e_fail "$case: a file in the site holds the target's bytes"
  for f in $files; do [ -L "$site/$f" ] || e2e_fail "$case: $f is no longer the link"; done
  for f in Rate2.dat Rate3.dat; do [ -e "$site/$f" ] && e2e_fail "$case: the maker made $f"; done
  cmp -s "$target" "$E2E_TMP/target.before" || e2e_fail "$case: the target was changed"
  cd "$E2E_TMP" || exit 1
}

# 1. A folder of nobody's own, the links to a file only root may read.
mkdir -p "$E2E_TMP/home" "$E2E_TMP/roots"
chown nobody "$E2E_TMP/home"
plant "$E2E_TMP/home" "$E2E_TMP/roots/shadow"
chmod 600 "$E2E_TMP/roots/shadow"
refused_everywhere "another user's folder" "$E2E_TMP/home" "$E2E_TMP/roots/shadow" "to a file that is not theirs"

# 2. A sticky folder everyone may write, the links to a file of nobody's.
mkdir -p "$E2E_TMP/tmp" "$E2E_TMP/nobodys"
chmod 1777 "$E2E_TMP/tmp"
chown nobody "$E2E_TMP/nobodys"
plant "$E2E_TMP/tmp" "$E2E_TMP/nobodys/own"
chown nobody "$E2E_TMP/nobodys/own"
refused_everywhere "a sticky folder" "$E2E_TMP/tmp" "$E2E_TMP/nobodys/own" "in a folder that everyone may write"

# dump_refused CASE PATH WHY: root's vosktool dump of PATH says WHY after
# the path, exits 1, and shows nothing of the secret.
dump_refused() {
  local case=$1 path=$2 why=$3 rc=0
  "$build/vosktool" dump "$path" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || rc=$?
  [ "$rc" = 1 ] || e2e_fail "$case: vosktool dump gave $rc, not 1: $(cat "$E2E_TMP/err")"
  [ "$(cat "$E2E_TMP/err")" = "vosktool: $path $why; a read does not follow such a link" ] ||
    e2e_fail "$case: vosktool dump said $(cat "$E2E_TMP/err")"
  shows_secret "$E2E_TMP/out" "$E2E_TMP/err" && e2e_fail "$case: vosktool showed the secret"
  return 0
}

# 3. A link on the way: nobody's sub, to a folder only root may enter, in a
# folder of nobody's and in the sticky folder.
mkdir -p "$E2E_TMP/roots2"
chmod 700 "$E2E_TMP/roots2"
yes SHADOW | tr -d '\n' | head -c 4000 >"$E2E_TMP/roots2/rates.dat"
chmod 600 "$E2E_TMP/roots2/rates.dat"
"$build/vosktool" dump "$E2E_TMP/roots2/rates.dat" | shows_secret || e2e_fail "the secret is not in root's own dump"
for site in home tmp; do
  runuser -u nobody -- ln -s "$E2E_TMP/roots2" "$E2E_TMP/$site/sub"
  dump_refused "a link on the way in $site" "$E2E_TMP/$site/sub/rates.dat" \
    "is reached through the symlink $E2E_TMP/$site/sub, made by another user (nobody), to a folder that is not theirs"
done

# 4. A hard link: root's file given a second name in nobody's folder (as
# nobody may where the kernel's protected_hardlinks is off), and in the
# sticky folder.
mkdir -p "$E2E_TMP/home/second" "$E2E_TMP/tmp/second"
chown nobody "$E2E_TMP/home/second"
chmod 1777 "$E2E_TMP/tmp/second"
ln "$E2E_TMP/roots2/rates.dat" "$E2E_TMP/home/second/rates.dat"
dump_refused "a hard link in nobody's folder" "$E2E_TMP/home/second/rates.dat" \
  "is a hard link, in a folder of another user (nobody), to a file that is not theirs"
ln "$E2E_TMP/roots2/rates.dat" "$E2E_TMP/tmp/second/rates.dat"
dump_refused "a hard link in the sticky folder" "$E2E_TMP/tmp/second/rates.dat" \
  "is a hard link in a folder that everyone may write"
# 5. ccsplan's CSV inputs (--csv, and --need as --shifts reads it) meet the
# same rules: a link nobody planted on the last name, one on the way, and a
# hard link, each to a CSV of root's whose header is the secret, are refused
# with the reason and nothing of the secret; a FIFO and a shell's /dev/fd
# name still read.
yes SHADOW | tr -d '\n' | head -c 400 >"$E2E_TMP/roots2/plan.csv"
chmod 600 "$E2E_TMP/roots2/plan.csv"
runuser -u nobody -- ln -s "$E2E_TMP/roots2/plan.csv" "$E2E_TMP/home/plan.csv"
ln "$E2E_TMP/roots2/plan.csv" "$E2E_TMP/home/second/plan.csv"
printf 'name,start,end\nday,8:00,16:00\n' >"$E2E_TMP/shifts.csv"
for c in "home/plan.csv|is a symlink made by another user (nobody) to a file that is not theirs" \
         "home/sub/plan.csv|is reached through the symlink $E2E_TMP/home/sub, made by another user (nobody), to a folder that is not theirs" \
         "home/second/plan.csv|is a hard link, in a folder of another user (nobody), to a file that is not theirs"; do
  path=$E2E_TMP/${c%%|*} why=${c#*|}
  for args in "--csv $path" "--shifts $E2E_TMP/shifts.csv --need $path"; do
    rc=0
    # shellcheck disable=SC2086 # the options are words
    "$build/ccsplan" $args >"$E2E_TMP/out" 2>"$E2E_TMP/err" || rc=$?
    [ "$rc" = 1 ] || e2e_fail "ccsplan $args gave $rc, not 1: $(cat "$E2E_TMP/err")"
    [ "$(cat "$E2E_TMP/err")" = "ccsplan: $path: $why; a read does not follow such a link" ] ||
      e2e_fail "ccsplan $args said $(cat "$E2E_TMP/err")"
    shows_secret "$E2E_TMP/out" "$E2E_TMP/err" && e2e_fail "ccsplan $args showed the secret"
  done
done
group='group,sizing,count,duration,wrap,lost\nin,calls,100,3:00,0:30,10\n'
"$build/ccsplan" --csv <(printf "$group") | grep -q '^in,' || e2e_fail "ccsplan does not read /dev/fd"
mkfifo "$E2E_TMP/plan.fifo"
printf "$group" >"$E2E_TMP/plan.fifo" &
"$build/ccsplan" --csv "$E2E_TMP/plan.fifo" | grep -q '^in,' || e2e_fail "ccsplan does not read a FIFO"
wait
echo "ok"
