# Files another user put in the way, on a real terminal (root ignores file
# modes, so the unreadable case runs voskutil as nobody):
# 1. nobody plants sup.dat as a symlink to root's file in a folder everyone
#    may write; root's D says on entry that sup.dat is not read through it,
#    Edit, F9 is refused in the save window, the file and the link stay as
#    they were.
# 2. nobody opens a sup.dat only root may read: a window says it exists and
#    could not be read, the editor shows a new record, F9 is refused with the
#    reason and the file keeps its bytes.
# Usage: bash file_cases_test.sh BUILD_DIR SOURCE_DIR
build=$1 src=$2
. "$src/tests/e2e/lib.sh"
if [ "$(id -u)" != 0 ] || ! command -v runuser >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "skipped: needs root, runuser and the user nobody"
  exit 0
fi

chmod 755 "$E2E_TMP"
site="$E2E_TMP/site"
mkdir -p "$site"
chmod 1777 "$site"
chmod -t "$site"  # everyone may write, no sticky bit: the symlink rule alone decides
# One topic, no text: enough for the editor to open its help file.
printf 'TPH2\001\000\020\000\000\000\000\050               \000\377\377\377\377\000\000\001\000' >"$site/V.HLP"
chmod 644 "$site/V.HLP"
conf="$E2E_TMP/vosk.conf"
printf 'initialSystemPassword = quindort\ninitialSwitchPassword = Tin Marvel\n' >"$conf"
chmod 644 "$conf"
env="LC_ALL=C.UTF-8 VOSK_CONF=$conf VOSK_PRINTER=$site/printer.out"

# 1. The planted symlink.
printf 'root secrets, not a setup record\n' >"$E2E_TMP/victim"
cp "$E2E_TMP/victim" "$E2E_TMP/victim.before"
runuser -u nobody -- ln -s "$E2E_TMP/victim" "$site/sup.dat"
e2e_start "$site" "$build/voskutil" "$env"
e2e_wait "The Vosk Utility Menu"
e2e_keys d
e2e_wait "sup.dat exists but could not be read:"
e2e_wait "sup.dat is a symlink made by another user (nobody) to a"
e2e_keys Space
e2e_wait_row 9 " Exchg1 Trap  976"
e2e_keys e
e2e_wait_row 24 "ESC: Abort"
e2e_keys F9
e2e_wait "ERROR"
e2e_wait "it is a symlink made by another"
e2e_wait "user (nobody) to a file that is not theirs"
e2e_wait "Record not saved"
cmp -s "$E2E_TMP/victim" "$E2E_TMP/victim.before" || e2e_fail "the symlink's target was changed"
[ -L "$site/sup.dat" ] || e2e_fail "the symlink was replaced"
e2e_keys Space q
e2e_wait "The Vosk Utility Menu"
e2e_keys f Enter
rc=$(e2e_exit_code)
[ "$rc" = 0 ] || e2e_fail "exit code $rc, not 0"
e2e_stop
rm -f "$E2E_TMP/rc" "$site/sup.dat"

# 2. A sup.dat that nobody may not read.
printf '1\010quindort' >"$site/sup.dat"
head -c 99 /dev/zero >>"$site/sup.dat"
chmod 600 "$site/sup.dat"
cp "$site/sup.dat" "$E2E_TMP/sup.before"
# nobody runs a copy outside the checkout, whose folders may be private.
cp "$build/voskutil" "$E2E_TMP/voskutil"
chmod 755 "$E2E_TMP/voskutil"
e2e_start "$site" "runuser -u nobody -- env $env $E2E_TMP/voskutil"
e2e_wait "The Vosk Utility Menu"
e2e_keys d
e2e_wait "WARNING"
e2e_wait "sup.dat exists but could not be read:"
e2e_wait "sup.dat could not be read (Permission denied)"
e2e_wait "A new record is shown; a save will not replace that file."
e2e_keys Space
e2e_wait_row 9 " Exchg1 Trap  976"
e2e_keys e
e2e_wait_row 24 "ESC: Abort"
e2e_keys F9
e2e_wait "ERROR"
e2e_wait "it exists but could not be read"
e2e_wait "(Permission denied; mode 0600, owner root)"
e2e_wait "Record not saved"
cmp -s "$site/sup.dat" "$E2E_TMP/sup.before" || e2e_fail "the unreadable sup.dat was changed"
ls -A "$site" | grep -q '^\.' && e2e_fail "a temporary file was left: $(ls -A "$site")"
e2e_keys Space q
e2e_wait "The Vosk Utility Menu"
e2e_keys f Enter
rc=$(e2e_exit_code)
[ "$rc" = 0 ] || e2e_fail "exit code $rc, not 0"
echo "ok"
