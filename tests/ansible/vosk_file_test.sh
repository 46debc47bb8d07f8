#!/usr/bin/env bash
# vosk_file_test.sh BUILD SOURCE: the vosk_file module run by ansible-playbook
# against three site folders on this machine (local connection, one host a
# site), as the README's playbook runs it: the rate tables from a text given
# through lookup('file', ...) and a table put into service. The first run
# changes every site, the second changes nothing, a check run after a change
# reports it with the changed field and writes nothing, a diff run shows the
# field and masks passwords, and a bad text fails its site alone, naming its
# line, while the other sites go on.
# Exits 77 (skipped) where ansible-playbook is not installed.
set -uo pipefail
build=$(cd "$1" && pwd) src=$(cd "$2" && pwd)
command -v ansible-playbook >/dev/null || { echo "SKIP: ansible-playbook is not installed"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
tool=$build/vosktool
export PATH="$build:$PATH" HOME=$tmp ANSIBLE_LIBRARY=$src/ansible/library ANSIBLE_NOCOLOR=1 \
  ANSIBLE_LOCAL_TEMP=$tmp/.ansible/tmp ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_STDOUT_CALLBACK=default \
  ANSIBLE_PYTHON_INTERPRETER=$(command -v python3) ANSIBLE_DEPRECATION_WARNINGS=0
cd "$tmp" || fail "no folder"

# The texts the controlling machine holds: rate tables LOCAL and LONG, and
# sup.dat with a password.
head -c 534 /dev/zero >zero.dat
"$tool" dump --kind=rates zero.dat | sed -e '0,/^Name = ""/s//Name = "LOCAL"/' -e '0,/^Name = ""/s//Name = "LONG"/' >rates.txt
head -c 109 /dev/zero >zero.dat
"$tool" dump --kind=setup --show-passwords zero.dat | sed -e 's/^Password = .*/Password = "first pw"/' \
  -e 's/^Exchg1 Trap = .*/Exchg1 Trap = 976/' -e 's/^Exchg2 Trap = .*/Exchg2 Trap = 111/' \
  -e 's/^ACD Retain = .*/ACD Retain = 31/' -e 's/^CDR Retain = .*/CDR Retain = 31/' >sup.txt
for s in north south east; do mkdir -p "sites/$s"; done

cat >inventory.ini <<EOF
[sites]
north vosk_site=$tmp/sites/north
south vosk_site=$tmp/sites/south
east vosk_site=$tmp/sites/east
[sites:vars]
ansible_connection=local
EOF
cat >site.yml <<'EOF'
- hosts: sites
  gather_facts: false
  tasks:
    - name: Rate tables
      vosk_file:
        site: "{{ vosk_site }}"
        file: rates.dat
        text: "{{ lookup('file', rates_text | default('rates.txt')) }}"
    - name: Setup
      vosk_file:
        site: "{{ vosk_site }}"
        file: sup.dat
        text: "{{ lookup('file', 'sup.txt') }}"
    - name: The long-distance table in service
      vosk_file:
        site: "{{ vosk_site }}"
        file: Rate1.dat
        table: LONG
EOF
play() { ansible-playbook -i inventory.ini site.yml "$@" >play.out 2>&1; }
# recap HOST: "ok=N changed=N failed=N" of the last run.
recap() { grep -E "^$1 +:" play.out | grep -oE '(ok|changed|failed)=[0-9]+' | paste -sd ' '; }
states() { for s in north south east; do stat -c '%i %Y %s' "sites/$s"/*.dat; done; }

play || fail "the first run failed: $(tail -30 play.out)"
for s in north south east; do
  [ "$(recap $s)" = "ok=3 changed=3 failed=0" ] || fail "first run, $s: $(recap $s)"
  cmp -s "sites/$s/Rate1.dat" <(dd if="sites/$s/rates.dat" bs=267 skip=1 count=1 2>/dev/null) ||
    fail "$s: Rate1.dat is not the LONG table"
  "$tool" dump --show-passwords "sites/$s/sup.dat" | grep -qx 'Password = "first pw"' || fail "$s: sup.dat"
done
# The lookup stripped the final line end, which the module put back: the
# file dumps to the text itself.
cmp -s <(tail -n +2 rates.txt) <("$tool" dump sites/north/rates.dat | tail -n +2) || fail "north's rates.dat does not dump to rates.txt"

before=$(states)
play || fail "the second run failed: $(tail -30 play.out)"
for s in north south east; do
  [ "$(recap $s)" = "ok=3 changed=0 failed=0" ] || fail "second run, $s: $(recap $s)"
done
[ "$(states)" = "$before" ] || fail "a run that changed nothing touched the files"

# A changed rate and a new password: a check run reports them, writes nothing.
sed -i '0,/^Col2 Row 3 = 0$/s//Col2 Row 3 = -12/' rates.txt
sed -i 's/^Password = .*/Password = "second pw"/' sup.txt
play --check --diff || fail "the check run failed: $(tail -30 play.out)"
for s in north south east; do
  [ "$(recap $s)" = "ok=3 changed=2 failed=0" ] || fail "check run, $s: $(recap $s)"
done
grep -qF 'record 1: Col2 Row 3: 0 -> -12' play.out || fail "the check run's diff: $(cat play.out)"
grep -qF 'record 1: Password differs' play.out || fail "the check run does not name the password"
! grep -q "first pw\|second pw" play.out || fail "the check run shows a password"
[ "$(states)" = "$before" ] || fail "a check run wrote"

# A bad text for east alone: east fails with its line, north and south change.
sed '0,/^Col3 Row 1 = 0$/s//Col3 Row 1 = 1000/' rates.txt >bad.txt
line=$(grep -n '^Col3 Row 1 = 1000' bad.txt | head -n 1 | cut -d: -f1)
east_before=$(stat -c '%i %Y %s' sites/east/rates.dat)
sed -i "s|^east vosk_site=\(.*\)$|east vosk_site=\1 rates_text=bad.txt|" inventory.ini
play --diff && fail "a run with a bad text did not fail"
[ "$(recap east)" = "ok=0 changed=0 failed=1" ] || fail "east with a bad text: $(recap east)"
grep -qF "\"msg\": \"vosktool: -:$line: Col3 Row 1: 1000 is outside 0 to 999" play.out ||
  fail "east's failure does not give the refusal's line: $(grep -A3 'FAILED' play.out)"
for s in north south; do
  [ "$(recap $s)" = "ok=3 changed=2 failed=0" ] || fail "a bad text for east, $s: $(recap $s)"
  grep -qxF 'record 1: Col2 Row 3: 0 -> -12' <<<"$("$tool" diff "sites/east/rates.dat" "sites/$s/rates.dat")" ||
    fail "$s did not get the new rate"
done
! grep -q "first pw\|second pw" play.out || fail "the diff run shows a password"
[ "$(stat -c '%i %Y %s' sites/east/rates.dat)" = "$east_before" ] ||
  fail "east's rates.dat was touched"
echo "ansible runs as expected"
