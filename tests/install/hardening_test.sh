#!/usr/bin/env bash
# hardening_test.sh BUILD SOURCE: the programs of the plain release build
# (release_build.sh) read back hardened with readelf: position-independent,
# full RELRO (the relocations made read-only, all bound at start), a stack
# protector and fortified calls. Then, configuring only: the flags Debian's
# dpkg-buildflags exports (CPPFLAGS too) reach every compile and link, with
# no second _FORTIFY_SOURCE, and the sanitizer and fuzz builds are not
# hardened.
set -euo pipefail
build=$1 src=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v readelf >/dev/null || fail "readelf (binutils) is not installed"
release=$build/release-deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# what | readelf options | a line it must print
checks=(
  "position-independent|-hW|Type: +DYN \(Position-Independent Executable file\)"
  "marked PIE|-dW|\(FLAGS_1\) .*PIE"
  "relocations read-only|-lW|GNU_RELRO"
  "bound at start|-dW|\((FLAGS|BIND_NOW)\) .*(BIND_NOW|NOW)"
  "stack protector|--dyn-syms -W|__stack_chk_fail"
  "fortified calls|--dyn-syms -W|__[a-z_]+_chk(@|$| )"
)
programs=(voskutil ccscalc vosktool ccsplan ccsgen hlpc)
for p in "${programs[@]}"; do
  [ -x "$release/$p" ] || fail "no $p in $release"
  for c in "${checks[@]}"; do
    IFS='|' read -r what opts pattern <<<"$c"
    # shellcheck disable=SC2086 # the options are words
    readelf $opts "$release/$p" >"$work/out" 2>&1 || fail "readelf $opts $p failed: $(head -n 3 "$work/out")"
    grep -qE "$pattern" "$work/out" || fail "$p is not $what: readelf $opts shows no '$pattern'"
  done
done
echo "${#programs[@]} release programs: ${#checks[@]} hardening checks each"

# The builds below get only the flags each is given.
unset CPPFLAGS CXXFLAGS LDFLAGS
# configure DIR [cmake options]: a build configured (not built) in DIR.
configure() {
  local dir=$1; shift
  cmake -S "$src" -B "$dir" -G Ninja -DVOSK_TESTS=OFF -DVOSK_BENCH=OFF "$@" >"$dir.log" 2>&1 \
    || { tail -n 20 "$dir.log" >&2; fail "configuring $(basename "$dir") failed"; }
}
# compiles DIR: every compile command of DIR's compile_commands.json, one a line.
compiles() { grep -E '^ *"command": ' "$1/compile_commands.json"; }
links() { grep -E '^ *LINK_FLAGS = ' "$1/build.ninja"; }

# The package's flags, as dpkg-buildflags exports them where it is installed,
# with a mark of our own on each, to see that each of the three arrives.
if command -v dpkg-buildflags >/dev/null; then
  cppflags=$(dpkg-buildflags --get CPPFLAGS) cxxflags=$(dpkg-buildflags --get CXXFLAGS)
  ldflags=$(dpkg-buildflags --get LDFLAGS)
else
  cppflags="-Wdate-time -D_FORTIFY_SOURCE=2" ldflags="-Wl,-z,relro"
  cxxflags="-g -O2 -fstack-protector-strong -Wformat -Werror=format-security"
fi
cppflags+=" -DVOSK_FROM_CPPFLAGS" cxxflags+=" -fno-plt" ldflags+=" -Wl,--as-needed"
CPPFLAGS=$cppflags CXXFLAGS=$cxxflags LDFLAGS=$ldflags configure "$work/flags" -DCMAKE_BUILD_TYPE=None
compiles "$work/flags" >"$work/compiles"
links "$work/flags" >"$work/links"
[ -s "$work/compiles" ] && [ -s "$work/links" ] || fail "the configured build has no compile or link commands"
for flag in $cppflags $cxxflags; do
  n=$(grep -cvF -- " $flag " "$work/compiles" || true)
  [ "$n" = 0 ] || fail "$n compile commands lack '$flag' (CPPFLAGS='$cppflags', CXXFLAGS='$cxxflags')"
done
for flag in $ldflags; do
  n=$(grep -cvF -- " $flag" "$work/links" || true)
  [ "$n" = 0 ] || fail "$n links lack '$flag' (LDFLAGS='$ldflags')"
done
twice=$(grep -cE '_FORTIFY_SOURCE.*_FORTIFY_SOURCE' "$work/compiles" || true)
[ "$twice" = 0 ] || fail "$twice compile commands define _FORTIFY_SOURCE twice"
# They compile under -Werror as they are: one file is enough to see it.
object=$(sed -nE 's/.*-o ([^ ]*FilePlaces\.cpp\.o) .*/\1/p' "$work/compiles" | head -n 1)
ninja -C "$work/flags" "$object" >"$work/flags.build.log" 2>&1 \
  || { tail -n 20 "$work/flags.build.log" >&2; fail "a file does not compile with the package's flags"; }
echo "CPPFLAGS, CXXFLAGS and LDFLAGS: in every compile and link"

# The sanitizer build, and the fuzz build where clang is installed: none of
# the hardening flags.
configure "$work/asan" -DCMAKE_BUILD_TYPE=Debug -DVOSK_SANITIZE=ON
builds=(asan)
if command -v clang++ >/dev/null; then
  CXX=clang++ configure "$work/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSK_FUZZ=ON
  builds+=(fuzz)
fi
for b in "${builds[@]}"; do
  found=$({ compiles "$work/$b"; links "$work/$b"; } | grep -oE -- '-fstack-protector-strong|_FORTIFY_SOURCE|-z,now|-z,relro' \
          | sort -u | paste -sd ' ' || true)
  [ -z "$found" ] || fail "the $b build is hardened: $found"
done
echo "the ${builds[*]} builds: not hardened"
