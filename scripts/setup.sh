#!/bin/sh
# Installs the Debian packages the build needs (idempotent).
set -eu
PKGS="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev zlib1g-dev libpng-dev libfreetype-dev libsdl2-dev fonts-liberation2"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
