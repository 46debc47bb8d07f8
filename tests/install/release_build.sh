#!/usr/bin/env bash
# release_build.sh BUILD SOURCE: builds the programs as the README makes the
# Debian package (prefix /usr, RelWithDebInfo, no other flags, in
# BUILD/release-deb; later runs rebuild only what changed) and packs them
# into BUILD/release-deb/packages where cpack and the packaging tools are
# installed. The lintian and hardening tests read what it leaves.
set -euo pipefail
build=$1 src=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
deb_build=$build/release-deb
mkdir -p "$build"
log=$deb_build.log
# The flags of the environment would be honoured: this build is the plain one.
{ env -u CPPFLAGS -u CXXFLAGS -u LDFLAGS cmake -S "$src" -B "$deb_build" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DVOSK_TESTS=OFF -DVOSK_BENCH=OFF \
    && ninja -C "$deb_build" -j 4; } >"$log" 2>&1 \
  || { tail -n 40 "$log" >&2; fail "the release build failed (log: $log)"; }
rm -rf "$deb_build/packages"
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "built; not packed: $tool is not installed"; exit 0; }
done
(cd "$deb_build" && cpack -G DEB -B "$deb_build/packages") >>"$log" 2>&1 \
  || { tail -n 40 "$log" >&2; fail "the package did not build (log: $log)"; }
echo "built and packed in $deb_build"
