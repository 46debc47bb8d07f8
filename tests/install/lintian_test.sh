#!/usr/bin/env bash
# lintian_test.sh BUILD SOURCE: lintian finds nothing in the package that
# release_build.sh made, or in its -dbgsym package, but what the package
# overrides with its reason; and with every tag shown (-I --pedantic) no
# hardening tag. Exit code 77 (skipped) where lintian or the packaging tools
# are not installed.
set -euo pipefail
build=$1 src=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in lintian cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed, the package was not linted"; exit 77; }
done
shopt -s nullglob
packages=("$build"/release-deb/packages/*.deb "$build"/release-deb/packages/*.ddeb)
[ ${#packages[@]} -eq 2 ] || fail "expected the package and its -dbgsym, found: ${packages[*]}"
for deb in "${packages[@]}"; do
  # lintian warns when it runs as root unless told that is meant.
  out=$(lintian --allow-root "$deb" 2>&1) || { echo "$out" >&2; fail "lintian failed on $(basename "$deb")"; }
  [ -z "$out" ] || { echo "$out" >&2; fail "lintian reports on $(basename "$deb")"; }
  out=$(lintian --allow-root -I --pedantic "$deb" 2>&1) || { echo "$out" >&2; fail "lintian -I failed on $(basename "$deb")"; }
  hardening=$(grep -E ' hardening-' <<<"$out" || true)
  [ -z "$hardening" ] || { echo "$hardening" >&2; fail "lintian -I --pedantic: hardening tags on $(basename "$deb")"; }
  echo "lintian: nothing to report on $(basename "$deb"), no hardening tag"
done
