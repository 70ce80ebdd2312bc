#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and any others
# named as arguments.
set -euo pipefail
pkgs=(build-essential cmake pkg-config libgtest-dev libgmock-dev libsqlite3-dev sqlite3
      libx11-dev libxft-dev libfontconfig-dev libxinerama-dev libxrandr-dev libxtst-dev fonts-dejavu-core
      xvfb xserver-xephyr openbox xdotool wmctrl x11-utils imagemagick
      libncurses-dev libvterm-dev tmux
      libpng-dev desktop-file-utils lintian groff man-db dpkg-dev file "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
