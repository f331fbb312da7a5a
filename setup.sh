#!/usr/bin/env bash
# Set-up of a fresh Debian 12 machine and the two everyday commands:
#   bash setup.sh run    install, build, lay out build/school and start the program there
#   bash setup.sh test   install, build and run every test
# Both are safe to repeat; with everything installed and built they only rebuild what changed.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

PACKAGES=(
  cmake g++ make clang libgtest-dev libgmock-dev libbenchmark-dev
  qt6-httpserver-dev qt6-websockets-dev libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev postgresql chromium
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-multimedia-dev libgl-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-liberation2 fonts-dejavu-core fonts-crosextra-carlito fonts-comic-neue fonts-wine
  xvfb xauth xdotool imagemagick
  libfluidsynth3 timgm6mb-soundfont
  libxkbcommon-dev xkb-data
  libx11-dev libxext-dev libxrender-dev libfontconfig-dev x11-xkb-utils
  libxdamage-dev libxtst-dev
  dpkg-dev desktop-file-utils appstream
  lintian man-db procps strace x11-utils debootstrap
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

build() {
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(jobs)"
}

case "${1:-}" in
  run)
    install_packages
    build
    cd build/school
    exec ../bin/sot "${@:2}"
    ;;
  test)
    install_packages
    build
    ctest --preset default -j "$(jobs)"
    # What the package's checks found (lintian, the validators, the clean root).
    cat build/package-report.txt build/package-install-report.txt 2>/dev/null || true
    # The plain C++ layer once more under AddressSanitizer and UBSan.
    cmake --preset sanitize >/dev/null
    cmake --build --preset sanitize -j "$(jobs)"
    ctest --preset sanitize -j "$(jobs)"
    ;;
  *)
    echo "usage: bash setup.sh run | test" >&2
    exit 2
    ;;
esac
