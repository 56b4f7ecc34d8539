#!/usr/bin/env bash
# The one list of Debian packages the program and its tests need. Installs only what is missing,
# through sudo when not root. Usage: deps.sh [run|test]
set -euo pipefail

run_pkgs=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libcairo2-dev libpango1.0-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev
  librsvg2-dev libpugixml-dev nlohmann-json3-dev zlib1g-dev libpng-dev libcurl4-openssl-dev
  libblkid-dev libglib2.0-dev pci.ids xdg-utils
  fonts-liberation fonts-wine fonts-dejavu fonts-wqy-microhei fonts-tlwg-loma-otf
  librsvg2-bin
  libatk1.0-dev libatk-bridge2.0-dev
)
test_pkgs=(
  locales libxml2-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick libpixman-1-dev libgif-dev
  xcompmgr openbox xclip x11-xserver-utils x11-utils
  clang libclang-rt-14-dev
  desktop-file-utils appstream man-db dpkg-dev
  dbus at-spi2-core libatspi2.0-dev
)

want=("${run_pkgs[@]}")
[ "${1:-run}" = "test" ] && want+=("${test_pkgs[@]}")

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
