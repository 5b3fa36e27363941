#!/usr/bin/env bash
# Installs the Debian 12 packages Vidorka needs to build, run and test (as root, or through sudo).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qtkeychain-qt6-dev nlohmann-json3-dev
  libcurl4-gnutls-dev zlib1g-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev googletest
  dbus dbus-x11 gnome-keyring xvfb xauth
  fonts-dejavu-core fonts-crosextra-carlito
  libgsf-1-dev python3-xlrd python3-xlwt gnumeric
  libssl-dev openssl
  clang-format
  libsqlite3-dev libargon2-dev
  unrtf pandoc
  libmediainfo-dev ffmpeg
  qt6-image-formats-plugins desktop-file-utils
  qt6-webengine-dev qt6-pdf-dev fonts-liberation poppler-utils
  famfamfam-flag-png xdg-utils
  qt6-translations-l10n
  lintian appstream
  chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
