#!/bin/sh
# Installs, on Debian 12, every package that the build, the tests and the program need.
# Does nothing when all of them are present already.
set -e
PACKAGES="build-essential cmake ninja-build pkg-config lld
qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-pdf-dev libqt6pdf6 qt6-translations-l10n
qt6-image-formats-plugins libgl-dev
libsqlite3-dev libzip-dev nlohmann-json3-dev
fonts-roboto-unhinted fonts-material-design-icons-iconfont
xvfb xauth x11-utils poppler-utils dbus-daemon at-spi2-core
desktop-file-utils appstream"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086
  apt-get install -y -q --no-install-recommends $missing
fi
