#!/usr/bin/env bash
# Installs the Debian packages Rollrun needs to build, test and play.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nettle-dev nlohmann-json3-dev libglm-dev libcurl4-openssl-dev ca-certificates
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev libepoxy-dev
  libfontconfig-dev fonts-wqy-microhei
  libgl1-mesa-dri libegl-mesa0 libgles-dev
  xvfb xauth openssl python3
  desktop-file-utils appstream
  libboost1.81-dev libsqlite3-dev sqlite3 libpq-dev postgresql
)

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update
  "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
