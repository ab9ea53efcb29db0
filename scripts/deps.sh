#!/usr/bin/env bash
# Installs the Debian packages Velkaro needs when they are missing (as root
# with apt-get); otherwise names the ones to install.
# Usage: deps.sh [test|windows|docs]
#   test     also what the tests need, the Windows stage's included
#   windows  the mingw-w64 toolchain for the Windows program, and Wine
#   docs     Doxygen, for the API reference
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config libcairo2-dev libpango1.0-dev libpixman-1-dev libpng-dev
          libjpeg62-turbo-dev zlib1g-dev libx11-dev libxext-dev libasound2-dev fonts-arphic-uming
          libgtest-dev libbenchmark-dev libgif-dev libtiff-dev libwebp-dev libdeflate-dev hyperfine)
# The Windows program: built with mingw-w64, run under 32-bit Wine (the
# tests run it on a desktop of their own).
windows=(g++-mingw-w64-i686 wine wine32:i386 xvfb xauth openbox x11-utils)
case "${1:-}" in
  test) packages+=(xvfb xauth openbox xdotool x11-utils imagemagick xclip doxygen "${windows[@]}") ;;
  windows) packages+=("${windows[@]}") ;;
  docs) packages+=(doxygen) ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
needs_i386=no
for p in "${missing[@]}"; do
  [[ $p == *:i386 ]] && needs_i386=yes
done
if [ "$(id -u)" = 0 ]; then
  echo "velkaro: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Wine for 32-bit programs comes from the i386 architecture.
  if [ $needs_i386 = yes ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "velkaro: please install these Debian packages: ${missing[*]}" >&2
  if [ $needs_i386 = yes ]; then
    echo "  sudo dpkg --add-architecture i386 && sudo apt-get update" >&2
  fi
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
