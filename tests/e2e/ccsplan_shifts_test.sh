# ccsplan --shifts on a real terminal: the manual page's plan is printed as
# the page shows it, with its coverage file beside it; a shifts file whose
# names carry ESC sequences (clear the screen, retitle the window) is
# refused with exit 2, its bytes shown as \xhh, and the screen and title
# stay as they were; seats below the need exit 1 and name the hour short.
# Usage: bash ccsplan_shifts_test.sh BUILD_DIR SOURCE_DIR
build=$1 src=$2
. "$src/tests/e2e/lib.sh"

work="$E2E_TMP/work"
mkdir -p "$work"
printf 'start,agents\n07:00,1\n08:00,2\n09:00,4\n10:00,5\n11:00,4\n12:00,4\n13:00,3\n14:00,3\n15:00,2\n16:00,2\n17:00,2\n18:00,1\n19:00,1\n20:00,1\n' >"$work/need.csv"
cat >"$work/shifts.csv" <<'CSV'
name,start,end,cost,max,break_minutes,break_earliest,break_latest
Day,08:00,16:00,,,60,11:00,14:00
Early,07:00,11:00,,,,,
Late,12:00,20:00,,,60,15:00,18:00
Night,20:00,08:00,100,2,60,00:00,05:00
CSV
printf 'name,start,end\n"A\033[2J\033]2;owned\007",08:00,12:00\n' >"$work/names.csv"
cat >"$E2E_TMP/runs.sh" <<SCRIPT
echo "the line before"
"$build/ccsplan" --shifts shifts.csv --need need.csv --coverage cover.csv
echo "plan rc=\$? \$(grep -c . cover.csv) coverage lines"
"$build/ccsplan" --shifts names.csv --need need.csv
echo "names rc=\$?"
"$build/ccsplan" --shifts shifts.csv --need need.csv --seats 4 | tail -n 1
echo "seats rc=\${PIPESTATUS[0]}"
SCRIPT
e2e_start "$work" "bash $E2E_TMP/runs.sh"
e2e_wait "seats rc="
[ "$(e2e_exit_code)" = 0 ] || e2e_fail "the runs did not end"
e2e_wait "the line before"
e2e_wait ",Night,20:00,08:00,1,11,100,,,,"
e2e_wait ",total,,,8,57,146,22,0,optimal,0.00"
e2e_wait "plan rc=0 25 coverage lines"
e2e_wait "names.csv:2: the shift name 'A\x1b[2J\x1b]2;owned\x07' holds"
e2e_wait "names rc=2"
[ "$(e2e_pane '#{pane_title}')" != owned ] || e2e_fail "a shift name retitled the window"
e2e_wait ",total,,,,,,,,infeasible,"
e2e_wait "none covers 10:00 (need 5)"
e2e_wait "seats rc=1"
echo "ok"
