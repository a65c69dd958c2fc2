#!/usr/bin/env bash
# velanu.sh run   installs what is missing, builds and starts the editor
# velanu.sh test  installs what is missing, checks the include order, builds
#                 and runs every test
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VELANU_BUILD:-$top/build}

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core fonts-liberation python3 python3-pyftpdlib mythes-en-us
  openbox poppler-utils)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
  cmake -S "$top" -B "$build" -G Ninja
  cmake --build "$build" -j "$(nproc)"
}

case "${1:-}" in
  run)
    install_missing
    build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      exec xvfb-run -a "$build/app/velanu"
    fi
    exec "$build/app/velanu"
    ;;
  test)
    install_missing
    python3 "$top/tools/check_includes.py" "$top"
    build
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 900
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
