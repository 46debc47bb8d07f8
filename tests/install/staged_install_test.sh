#!/usr/bin/env bash
# staged_install_test.sh BUILD SOURCE PREFIX SETTINGS_DIR "PROGRAMS": installs
# the build into a staging folder (DESTDIR) and checks every file there (no
# file missing, none extra), its mode and contents, and that the installed
# programs, started from an empty folder, name the installed files they
# found in their --version output. Then installs it with `--prefix P`: every
# file lies under P (the settings file in P/etc) and the programs find it
# there; and with `--prefix /usr`, where the settings file is /etc/vosk.conf.
# Last, packs the build with `cpack -G DEB` (where cpack and dpkg-deb are
# installed) and checks that the package holds the same files with the same
# modes (and the lintian override), the settings file as its conffile,
# bash-completion recommended, the programs stripped and their symbols in a
# -dbgsym package.
set -euo pipefail
build=$1 src=$2 prefix=$3 settings_dir=$4 programs=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage empty=$work/empty
mkdir "$empty"
fail() { echo "FAIL: $*" >&2; exit 1; }
package=vosk-site-tools

# expected_files PREFIX SETTINGS_DIR [package]: "mode path" of every file an
# install into PREFIX (or the package) must give, sorted by path.
expected_files() {
  local p=$1 etc=$2 page name section
  {
    for prog in ${programs//;/ }; do
      echo "755 $p/bin/$prog"
      echo "644 $p/share/bash-completion/completions/$prog"
    done
    echo "644 $p/share/ansible/plugins/modules/vosk_file.py"
    echo "644 $p/share/vosk/V.HLP"
    echo "644 $p/share/vosk/CCS.DAT"
    for page in "$src"/man/*.[1-8]; do
      name=$(basename "$page"); section=${name##*.}
      echo "644 $p/share/man/man$section/$name.gz"
    done
    echo "644 $p/share/doc/$package/copyright"
    echo "644 $p/share/doc/$package/changelog.gz"
    echo "600 $etc/vosk.conf"
    # The package's word to lintian: in the package only.
    [ "${3:-}" != package ] || echo "644 $p/share/lintian/overrides/$package"
  } | sort -k2
}
# found_files ROOT: the same for the files under ROOT, as paths from ROOT.
found_files() { (cd "$1" && find . -type f -printf '%m /%P\n' | sort -k2); }

# finds_installed BIN SETTINGS SHARE: the programs in BIN, started from an
# empty folder, name SETTINGS as their settings file and the files in SHARE.
# A vosk.conf planted beside them is not looked for: installed, they read
# the settings folder's only.
finds_installed() {
  local bin=$1 settings=$2 share=$3 out
  version() { (cd "$empty" && env -u VOSK_CONF PATH=/usr/bin:/bin "$bin/$1" --version); }
  printf 'printer = /planted\n' >"$bin/vosk.conf"
  out=$(version voskutil) || fail "voskutil --version exit code $?"
  rm "$bin/vosk.conf"
  grep -qxF "settings file: $settings" <<<"$out" || fail "voskutil takes a vosk.conf beside it, not $settings: $out"
  ! grep -qF "$bin/" <<<"$(grep -A1 '^settings file:' <<<"$out")" || fail "voskutil looks for vosk.conf in $bin: $out"
  out=$(version voskutil) || fail "voskutil --version exit code $?"
  grep -qxF "voskutil $(sed -n 's/^project(vosk VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")" <<<"$out" \
    || fail "voskutil --version does not start with its name and version: $out"
  grep -qxF "settings file: $settings" <<<"$out" || fail "voskutil names no installed settings file $settings: $out"
  grep -qxF "help file V.HLP: $share/V.HLP" <<<"$out" || fail "voskutil finds no installed V.HLP: $out"
  out=$(version ccscalc) || fail "ccscalc --version exit code $?"
  grep -qxF "settings file: $settings" <<<"$out" || fail "ccscalc names no installed settings file $settings: $out"
  grep -qxF "traffic table CCS.DAT: $share/CCS.DAT" <<<"$out" || fail "ccscalc finds no installed CCS.DAT: $out"
  for p in ${programs//;/ }; do
    (cd "$empty" && "$bin/$p" --version >/dev/null) || fail "$p --version exit code $?"
  done
}

# 1. Staged under DESTDIR with the configured prefix.
DESTDIR=$stage cmake --install "$build" >/dev/null || fail "cmake --install failed"
expected_files "$prefix" "$settings_dir" >"$work/expected"
found_files "$stage" >"$work/found"
diff -u "$work/expected" "$work/found" >&2 || fail "the staged files (mode path) differ from the expected ones"

# Contents: the data files as built, the settings as shipped, the pages as
# written, the completions as in data/, the copyright file around LICENSE.
cmp -s "$build/V.HLP" "$stage$prefix/share/vosk/V.HLP" || fail "V.HLP differs from the build's"
cmp -s "$build/CCS.DAT" "$stage$prefix/share/vosk/CCS.DAT" || fail "CCS.DAT differs from the build's"
cmp -s "$src/data/vosk.conf" "$stage$settings_dir/vosk.conf" || fail "vosk.conf differs from data/vosk.conf"
for page in "$src"/man/*.[1-8]; do
  name=$(basename "$page"); section=${name##*.}
  gzip -dc "$stage$prefix/share/man/man$section/$name.gz" | cmp -s - "$page" || fail "$name.gz is not $name"
done
grep -qF "All rights reserved." "$stage$prefix/share/doc/$package/copyright" || fail "the copyright file does not hold LICENSE"
gzip -dc "$stage$prefix/share/doc/$package/changelog.gz" | head -n 1 | grep -q "^$package (" \
  || fail "changelog.gz does not begin with an entry of $package"
for p in ${programs//;/ }; do
  f=$stage$prefix/share/bash-completion/completions/$p
  cmp -s "$src/data/completions/$p" "$f" || fail "the completion of $p differs from data/completions/$p"
  bash --norc --noprofile -c 'source "$1" && complete -p "$2"' _ "$f" "$p" >/dev/null \
    || fail "the completion file of $p completes no $p"
done
finds_installed "$stage$prefix/bin" "$stage$settings_dir/vosk.conf" "$stage$prefix/share/vosk"
# A user who may not read the 0600 settings file (as root: run as nobody) is
# told it is the one in use, and that it could not be read.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  chmod 755 "$work" "$empty"
  for p in voskutil ccscalc; do
    out=$(cd "$empty" && env -u VOSK_CONF setpriv --reuid=65534 --regid=65534 --clear-groups \
            "$stage$prefix/bin/$p" --version) || fail "$p --version as nobody: exit code $?"
    grep -qxF "settings file: $stage$settings_dir/vosk.conf, which could not be read (Permission denied)" <<<"$out" \
      || fail "$p --version does not say that nobody cannot read the settings file: $out"
  done
fi
echo "staged install: $(wc -l <"$work/expected") files checked"

# 2. Into a prefix of one's own: every file under it, none elsewhere (the
# install manifest lists each file written).
own=$work/own
cmake --install "$build" --prefix "$own" >/dev/null || fail "cmake --install --prefix failed"
expected_files "$own" "$own/etc" >"$work/expected"
(cd / && find "${own#/}" -type f -printf '%m /%p\n' | sort -k2) >"$work/found"
diff -u "$work/expected" "$work/found" >&2 || fail "the files installed with --prefix (mode path) differ from the expected ones"
outside=$(grep -v "^$own/" "$build/install_manifest.txt" || true)
[ -z "$outside" ] || fail "--prefix $own installed files outside it: $outside"
finds_installed "$own/bin" "$own/etc/vosk.conf" "$own/share/vosk"
# An install over it keeps the site's own settings file, passwords and mode.
printf '# the site own\n' >>"$own/etc/vosk.conf"
chmod 0640 "$own/etc/vosk.conf"
cp "$own/etc/vosk.conf" "$work/site.conf"
cmake --install "$build" --prefix "$own" >/dev/null || fail "a second cmake --install --prefix failed"
cmp -s "$work/site.conf" "$own/etc/vosk.conf" || fail "a second install replaced the site's vosk.conf"
[ "$(stat -c %a "$own/etc/vosk.conf")" = 640 ] || fail "a second install changed the mode of the site's vosk.conf"
rm -rf "$own"

# 3. With the prefix /usr (staged), the settings file is /etc/vosk.conf.
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install --prefix /usr failed"
expected_files /usr /etc >"$work/expected"
found_files "$stage" >"$work/found"
diff -u "$work/expected" "$work/found" >&2 || fail "the files installed with --prefix /usr (mode path) differ from the expected ones"
finds_installed "$stage/usr/bin" "$stage/etc/vosk.conf" "$stage/usr/share/vosk"
rm -rf "$stage"
echo "--prefix P and --prefix /usr: every file where it belongs"

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  debdir=$work/deb
  (cd "$build" && cpack -G DEB -B "$debdir" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
  deb=$(ls "$debdir"/*.deb)
  # "-rwxr-xr-x root/root SIZE DATE TIME ./path" -> "755 /path"
  dpkg-deb -c "$deb" | awk '$1 ~ /^-/ {
      m = 0; p = substr($1, 2, 9)
      for (i = 1; i <= 9; i++) { m = m * 2 + (substr(p, i, 1) != "-") }
      printf "%o %s\n", m, substr($6, 2) }' | sort -k2 >"$work/found"
  expected_files "$prefix" "$settings_dir" package >"$work/expected"
  diff -u "$work/expected" "$work/found" >&2 || fail "the package's files (mode path) differ from the expected ones"
  [ "$(dpkg-deb -I "$deb" conffiles)" = "$settings_dir/vosk.conf" ] || fail "the settings file is not the package's conffile"
  dpkg-deb -f "$deb" Depends | grep -q libncursesw6 || fail "the package does not depend on ncursesw"
  [ "$(dpkg-deb -f "$deb" Recommends)" = bash-completion ] || fail "the package does not recommend bash-completion"
  # The programs go in stripped, their symbols into the -dbgsym package.
  mkdir "$work/unpacked" && dpkg-deb -x "$deb" "$work/unpacked"
  for p in ${programs//;/ }; do
    file "$work/unpacked$prefix/bin/$p" | grep -q ', stripped' || fail "$p is not stripped in the package"
  done
  ls "$debdir"/*-dbgsym*.ddeb >/dev/null 2>&1 || fail "no -dbgsym package beside $(basename "$deb")"
  echo "package $(basename "$deb"): the same files, stripped, with its -dbgsym"
fi
