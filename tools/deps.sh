# Sourced by ./run and ./test: makes sure the Debian packages the build needs
# are installed, installing them with apt-get when we are root.
# Each entry: package name, then a command or file that shows it is there.
vosk_need_packages() {
  local missing=() pkg probe
  while [ $# -gt 0 ]; do
    pkg=$1 probe=$2; shift 2
    case $probe in
      /*) [ -e "$probe" ] || missing+=("$pkg") ;;
      *) command -v "$probe" >/dev/null 2>&1 || missing+=("$pkg") ;;
    esac
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing missing packages: ${missing[*]}"
    apt-get update -qq >/dev/null || true
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null || {
      echo "apt-get could not install: ${missing[*]}" >&2; return 1; }
  else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

vosk_build_packages() {
  vosk_need_packages g++ g++ cmake cmake ninja-build ninja \
    libncurses-dev /usr/include/ncursesw/curses.h pkg-config pkg-config \
    coinor-libcbc-dev /usr/include/coin/Cbc_C_Interface.h
}
