# ccsplan on a real terminal: a CSV whose group names carry ESC sequences
# (clear the screen, retitle the window) leaves the screen and the title as
# they were and shows the bytes as \xhh; a whole day of quarter hours with
# quiet nights sizes with exit 0, and its picture's axis runs 00:00 first.
# Usage: bash ccsplan_terminal_test.sh BUILD_DIR SOURCE_DIR
build=$1 src=$2
. "$src/tests/e2e/lib.sh"

work="$E2E_TMP/work"
mkdir -p "$work"
cp "$build/CCS.DAT" "$work/"
printf 'group,sizing,count,duration,wrap\n"A\033[2J\033]2;owned\007",calls,100,3:00,0:00\n' >"$work/names.csv"
{
  echo "group,start,sizing,count,duration,wrap"
  # The day's rows with the evening first: the axis still runs from midnight.
  for q in $(seq 80 95) $(seq 0 79); do
    calls=0
    [ "$q" -ge 32 ] && [ "$q" -lt 80 ] && calls=$((40 + q))
    printf 'Sales,%02d:%02d,calls,%d,3:00,0:30\n' $((q / 4)) $((q % 4 * 15)) "$calls"
  done
} >"$work/day.csv"
cat >"$E2E_TMP/runs.sh" <<SCRIPT
echo "the line before"
"$build/ccsplan" --csv names.csv >names.out
echo "names rc=\$?"
"$build/ccsplan" --interval 15 --service-level 80/20 --plot day.svg --csv day.csv >day.out
echo "day rc=\$? \$(grep -c ',calls,0,' day.out) quiet, \$(grep ',total,' day.out | cut -d, -f1,2,10)"
SCRIPT
e2e_start "$work" "bash $E2E_TMP/runs.sh"
e2e_wait "day rc="
[ "$(e2e_exit_code)" = 0 ] || e2e_fail "the runs did not end"
e2e_wait "the line before"
e2e_wait "ccsplan: names.csv:2: the group name 'A\x1b[2J\x1b]2;owned\x07' holds"
e2e_wait "names rc=1"
[ "$(e2e_pane '#{pane_title}')" != owned ] || e2e_fail "a group name retitled the window"
grep -q $'\033' "$work/names.out" && e2e_fail "an ESC in the CSV output"
# 48 night quarter hours, the day's calls all in the totals.
e2e_wait "day rc=0 48 quiet, Sales,total,4584"
first=$(grep -o '<text x="[0-9.]*" y="430.0" text-anchor="middle">[0-9:]*<' "$work/day.svg" | head -1)
case $first in *'>00:00<') ;; *) e2e_fail "the axis starts at '$first', not 00:00" ;; esac
echo "ok"
