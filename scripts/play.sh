#!/usr/bin/env bash
# Builds the game and starts it. Without a display it plays three levels headless with the bot instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target turretgrid
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/turretgrid "$@"
fi
echo "No display found: running the bot headless for three levels instead."
exec build/app/turretgrid --headless --autoplay --levels 3 "$@"
