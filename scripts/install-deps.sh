#!/usr/bin/env bash
# Installs the Debian 12 packages turretgrid needs to build, test and run. Safe to run again: it only
# installs what is missing. Needs root (or sudo) when something is missing.
#   --web: instead, what the browser build (scripts/web.sh) needs on top: the toolchain and a browser to test in.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  nlohmann-json3-dev libglm-dev libspdlog-dev libfmt-dev libcli11-dev
  libcurl4-openssl-dev libstb-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libtweeny-dev libbullet-dev
  libsdl2-dev libsdl2-image-dev fonts-dejavu-core libopenal-dev sox
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0 libgl-dev xvfb xauth
  clang-14 libclang-rt-14-dev
  python3
)

if [ "${1:-}" = "--web" ]; then
  packages=(emscripten chromium python3)
  # emscripten brings a node; npm may come with a node from elsewhere.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
