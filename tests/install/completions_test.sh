#!/usr/bin/env bash
# completions_test.sh SOURCE [BUILD]: the bash completions of data/completions offer,
# in a site folder, what each program takes at each place: options, commands,
# sizings, the kinds of --kind, and only the files of the right kind. Each
# case sources the completion in a fresh bash and calls the function its
# `complete` line names, with the words bash would give it.
set -euo pipefail
src=$1
# vosktool's completion asks vosktool for its command table: the one built.
[ -n "${2-}" ] && PATH=$2:$PATH
fail() { echo "FAIL: $*" >&2; exit 1; }
site=$(mktemp -d)
trap 'rm -rf "$site"' EXIT
touch "$site"/{sup.dat,VCOMM.DAT,rates.dat,Rate1.dat,Rate2.dat,Rate5.dat,notes.txt,day.csv,day.svg,CCS.DAT}
mkdir "$site/old"

# offered LINE: what completing the end of LINE offers, on one line in byte
# order (capitals first).
# Words split at blanks; a blank at the end starts an empty word; "=" given
# as a word of its own is how bash splits "--kind=ra" by COMP_WORDBREAKS.
offered() {
  (cd "$site" && bash --norc --noprofile -c '
    prog=${1%% *}
    source "$2/data/completions/$prog"
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$1 COMP_POINT=${#1}
    fn=$(complete -p "$prog" | sed -E "s/.*-F ([^ ]+).*/\1/")
    "$fn" "$prog" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "' _ "$1" "$src")
}

cases=(
  # line                                  | offered
  "voskutil |--help --version"
  "voskutil --v|--version"
  "voskutil --help |"
  "ccscalc |--help --version"
  "ccsgen --|--help --version"
  "ccsgen |"
  "ccsgen 0.02 d|day.csv day.svg"
  "hlpc n|notes.txt"
  "hlpc notes.txt d|day.csv day.svg"
  "hlpc a b |"
  "vosktool |check diff dump load make"
  "vosktool d|diff dump"
  "vosktool --|--help --kind --show-passwords --version"
  "vosktool --kind |comm rate rate5 rates rates2 setup"
  "vosktool --kind=rates|--kind=rates --kind=rates2"
  "vosktool --kind = s|setup"
  "vosktool --show-passwords dump |Rate1.dat Rate2.dat Rate5.dat VCOMM.DAT old rates.dat sup.dat"
  "vosktool dump sup.dat R|Rate1.dat Rate2.dat Rate5.dat"
  "vosktool --kind rates dump n|notes.txt"
  "vosktool dump --kind=rate d|day.csv day.svg"
  "vosktool load |CCS.DAT Rate1.dat Rate2.dat Rate5.dat VCOMM.DAT day.csv day.svg notes.txt old rates.dat sup.dat"
  "vosktool load notes.txt |Rate1.dat Rate2.dat Rate5.dat VCOMM.DAT old rates.dat sup.dat"
  "vosktool load notes.txt sup.dat |"
  "vosktool load --|--check --csv --drop --help --kind --show-passwords --update --version"
  "vosktool load --check notes.txt |Rate1.dat Rate2.dat Rate5.dat VCOMM.DAT old rates.dat sup.dat"
  "vosktool diff Rate1.dat |Rate1.dat Rate2.dat old"
  "vosktool diff old/sup.dat |old sup.dat"
  "vosktool diff a b |"
  "vosktool make |Rate1.dat Rate2.dat Rate5.dat old"
  "vosktool make Rate1.dat |"
  "vosktool make --|--check --help --kind --show-passwords --version"
  "vosktool check |old"
  "vosktool check old |old"
  "vosktool check --j|--json"
  "ccsplan |agents calls trunks"
  "ccsplan t|trunks"
  "ccsplan --grade 0.01 |agents calls trunks"
  "ccsplan --grade=1e-3 c|calls"
  "ccsplan --grade = 0.01 a|agents"
  "ccsplan agents |"
  "ccsplan --csv |- CCS.DAT Rate1.dat Rate2.dat Rate5.dat VCOMM.DAT day.csv day.svg notes.txt old rates.dat sup.dat"
  "ccsplan --csv d|day.csv day.svg"
  "ccsplan --csv day.csv |"
  "ccsplan --table=C|--table=CCS.DAT"
  "ccsplan --plot |day.svg old"
  "ccsplan --interval |15 30 60"
  "ccsplan --service-level |"
  "ccsplan --j|--json"
  "ccsplan --w|--with-agents"
)
for c in "${cases[@]}"; do
  line=${c%%|*} want=${c#*|}
  got=$(offered "$line")
  [ "$got" = "$want" ] || fail "'$line': offered '$got', not '$want'"
done
echo "${#cases[@]} completions checked"
