# voskutil's rate editor while another program holds rates.dat's writer's
# lock (flock(1) on .rates.dat.lock, as an install script may take it): F9
# is refused in the "ERROR" window and rates.dat stays as it was; once the
# other program lets go, F9 again saves the same change, and no lock file
# is left. Then the lock held again, and TERM sent while an F9 waits for it
# in the kernel: voskutil ends at once (within 0.2 s), rates.dat as it was.
# Usage: bash writer_lock_test.sh BUILD_DIR SOURCE_DIR
build=$1 src=$2
. "$src/tests/e2e/lib.sh"

e2e_voskutil_site "$build" "$src"
head -c 534 /dev/zero | tr '\0' '\3' >"$site/rates.dat"
printf '\004EAST' | dd of="$site/rates.dat" bs=1 seek=0 conv=notrunc 2>/dev/null
cp "$site/rates.dat" "$E2E_TMP/before.dat"

e2e_start "$site" "$build/voskutil" "LC_ALL=C.UTF-8 VOSK_CONF=$conf VOSK_PRINTER=$site/printer.out"
e2e_wait "The Vosk Utility Menu"
# Taken after the tmux server started, so that only this shell holds it.
exec 9>"$site/.rates.dat.lock"
flock -n 9 || e2e_fail "could not take the lock"

e2e_keys a
e2e_wait_row 4 " Name   EAST"
e2e_keys e
e2e_wait_row 23 "The Table Name"
e2e_keys Tab Tab
e2e_wait_gone "Table Description" 23
e2e_keys 1 2 3 4
e2e_wait_row 7 "1234"
e2e_keys F9
e2e_wait "ERROR"
e2e_wait "rates.dat is being saved by another program; not"
e2e_wait "Record not saved"
cmp -s "$E2E_TMP/before.dat" "$site/rates.dat" || e2e_fail "a refused save changed rates.dat"

flock -u 9
exec 9>&-
e2e_keys Space
e2e_wait_gone "Record not saved"
e2e_wait_row 7 "1234"
e2e_keys e
e2e_wait_row 23 "The Table Name"
e2e_keys F9
e2e_wait_row 23 "Saved rates.dat"
value=$(od -An -tu2 -j107 -N2 "$site/rates.dat" | tr -d ' ')
[ "$value" = 1234 ] || e2e_fail "offset 107 holds $value, not 1234"
[ "$(cmp -l "$E2E_TMP/before.dat" "$site/rates.dat" | wc -l)" = 2 ] || e2e_fail "more than two bytes changed"
[ -e "$site/.rates.dat.lock" ] && e2e_fail "the lock file was left"
cp "$site/rates.dat" "$E2E_TMP/saved.dat"

exec 9>"$site/.rates.dat.lock"
flock -n 9 || e2e_fail "could not take the lock again"
e2e_keys e
e2e_wait_row 23 "The Table Name"
e2e_keys Tab Tab 9
e2e_wait_row 7 "9"
pane=$(e2e_pane '#{pane_pid}')
pid=$(ps -o pid= --ppid "$pane" | head -1 | tr -d ' ')
[ -n "$pid" ] || e2e_fail "no voskutil in the pane"
e2e_keys F9
# The waiter's request shows in /proc/locks ("-> FLOCK ... WRITE pid").
E2E_PID=$pid
e2e_until 10 'grep -Eq -- "-> FLOCK +ADVISORY +WRITE +$E2E_PID " /proc/locks' ||
  e2e_fail "voskutil does not wait for the lock: $(cat /proc/locks)"
start=${EPOCHREALTIME/[.,]/}
kill -TERM "$pid"
until [ -s "$E2E_TMP/rc" ]; do
  [ $((${EPOCHREALTIME/[.,]/} - start)) -gt 2000000 ] && break
  sleep 0.01
done
took=$(( (${EPOCHREALTIME/[.,]/} - start) / 1000 ))
[ -s "$E2E_TMP/rc" ] || e2e_fail "TERM did not end voskutil"
[ "$took" -le 200 ] || e2e_fail "voskutil ended ${took} ms after TERM, not within 200 ms"
rc=$(cat "$E2E_TMP/rc")
[ "$rc" = 143 ] || e2e_fail "exit code $rc, not 143"
cmp -s "$E2E_TMP/saved.dat" "$site/rates.dat" || e2e_fail "rates.dat changed"
exec 9>&-
echo "ok (TERM ended the wait in ${took} ms)"
