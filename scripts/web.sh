#!/usr/bin/env bash
# The browser build. Installs what it needs (scripts/install-deps.sh --web), builds app/web into build-web/
# and serves it on http://127.0.0.1:8080/ until stopped.
#   --build  only build
#   --test   build with warnings as errors, then play it in headless chromium (tests/web/browser_test.mjs)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=serve
case "${1:-}" in
  "") ;;
  --build) mode=build ;;
  --test) mode=test ;;
  *) echo "usage: scripts/web.sh [--build | --test]" >&2; exit 2 ;;
esac
scripts/install-deps.sh --web

werror=OFF
if [ "$mode" = test ]; then werror=ON; fi
emcmake cmake -S app/web -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DTG_WERROR=$werror >/dev/null
cmake --build build-web -j "${TG_JOBS:-$(nproc 2>/dev/null || echo 2)}"

case $mode in
  build) ;;
  test)
    # The test's one package, at the version the lock file pins; fetched again only when the lock changes.
    if [ ! tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]; then
      (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    fi
    node tests/web/browser_test.mjs build-web build-web/phone.png
    ;;
  serve)
    echo "turretgrid: open http://127.0.0.1:8080/ (Ctrl-C stops)"
    exec python3 -m http.server 8080 --bind 127.0.0.1 --directory build-web
    ;;
esac
