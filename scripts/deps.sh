#!/usr/bin/env bash
# Installs what the station and its tests need on Debian 12 (run as root).
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ clang clang-format pkg-config git mold
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libqt6sql6-sqlite libqt6sql6-odbc libqt6svg6
  qt6-image-formats-plugins fonts-wqy-microhei
  xvfb xauth libxcb1-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-alsa
  unixodbc unixodbc-dev odbc-postgresql libsqliteodbc postgresql sqlite3 libsqlite3-dev
  mdbtools mdbtools-dev libshp-dev libgif-dev libjpeg-dev
  libbenchmark-dev imagemagick
  libtiff-dev libxlsxwriter-dev poppler-utils libtiff-tools python3-openpyxl
  libopencv-dev opencv-data python3-skimage libdlib-dev libdlib-data
  libzxing-dev
  libexiv2-dev liblcms2-dev libimage-exiftool-perl
  libmicrohttpd-dev chromium
  qtkeychain-qt6-dev libsecret-1-0
  dpkg-dev file dosfstools help2man lintian
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
