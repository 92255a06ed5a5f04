#!/bin/sh
# Installs the Debian packages the build and the tests need. Idempotent: when
# everything is installed it only checks, and it never runs apt-get then.
# Without root it uses sudo; without either it fails only if something is missing.
set -eu

PKGS="cmake ninja-build g++ binutils pkg-config libgtest-dev libgmock-dev zlib1g-dev libpng-dev
libfreetype-dev libsdl2-dev fonts-liberation2 python3
clang clang-format libclang-rt-14-dev lld
xvfb xauth xdotool libx11-dev"

missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "setup: not root and no sudo; install these packages first:$missing" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
