# The bash completions in a real interactive bash, as a user presses Tab:
# "=" splits an option from its value, a folder gets its "/", and only the
# files of the right kind are listed.
# Usage: bash completion_test.sh BUILD_DIR SOURCE_DIR
src=$2
. "$src/tests/e2e/lib.sh"
site=$E2E_TMP/site
mkdir -p "$site/old"
touch "$site"/{sup.dat,Rate1.dat,Rate2.dat,Rate5.dat,rates.dat,notes.txt}
# vosktool's completion asks the vosktool it completes for its commands.
e2e_start "$site" "bash --norc --noprofile" "PS1='$ '" "INPUTRC=/dev/null" "PATH=$1:$PATH"
e2e_wait '$'
# Row 1 already reads "$" before the keys arrive, so the sourcing says when
# it is done; keys typed while it runs would be echoed ahead of the prompt.
e2e_keys "source $src/data/completions/vosktool; source $src/data/completions/ccsplan; clear; echo sourced" Enter
e2e_wait_row_is 1 'sourced'
e2e_keys "clear" Enter
e2e_wait_row_is 1 '$'

e2e_keys "vosktool --kind=ra" Tab
e2e_wait_row_is 1 '$ vosktool --kind=rate'
e2e_keys C-u "vosktool check o" Tab
e2e_wait_row_is 1 '$ vosktool check old/'
e2e_keys C-u "vosktool diff Rate1.dat Rate" Tab Tab
e2e_wait_row_is 2 'Rate1.dat  Rate2.dat'
e2e_keys C-u "clear" Enter
e2e_wait_row_is 1 '$'
e2e_keys "ccsplan --interval=" Tab Tab
e2e_wait_row_is 2 '15  30  60'
e2e_keys C-u "clear" Enter
e2e_wait_row_is 1 '$'
e2e_keys "ccsplan --shifts notes.txt --objective " Tab Tab
e2e_wait_row_is 2 'cost      mismatch'
echo "ok"
