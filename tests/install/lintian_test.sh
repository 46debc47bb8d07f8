#!/usr/bin/env bash
# lintian_test.sh BUILD SOURCE: builds the Debian package as the README says
# (prefix /usr, RelWithDebInfo, in BUILD/lintian-deb; later runs rebuild
# only what changed) and checks that lintian finds nothing in it or in its
# -dbgsym package but what the package overrides with its reason. Exit code
# 77 (skipped) where lintian or the packaging tools are not installed.
set -euo pipefail
build=$1 src=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in lintian cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed, the package was not linted"; exit 77; }
done
deb_build=$build/lintian-deb
mkdir -p "$build"
log=$deb_build.log
{ cmake -S "$src" -B "$deb_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
        -DVOSK_TESTS=OFF -DVOSK_BENCH=OFF && ninja -C "$deb_build" -j 4 \
  && rm -rf "$deb_build/packages" && (cd "$deb_build" && cpack -G DEB -B "$deb_build/packages"); } >"$log" 2>&1 \
  || { tail -n 40 "$log" >&2; fail "the package did not build (log: $log)"; }
shopt -s nullglob
packages=("$deb_build"/packages/*.deb "$deb_build"/packages/*.ddeb)
[ ${#packages[@]} -eq 2 ] || fail "expected the package and its -dbgsym, found: ${packages[*]}"
for deb in "${packages[@]}"; do
  # lintian warns when it runs as root unless told that is meant.
  out=$(lintian --allow-root "$deb" 2>&1) || { echo "$out" >&2; fail "lintian failed on $(basename "$deb")"; }
  [ -z "$out" ] || { echo "$out" >&2; fail "lintian reports on $(basename "$deb")"; }
  echo "lintian: nothing to report on $(basename "$deb")"
done
