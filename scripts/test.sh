#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then the same suite again in a separate
# AddressSanitizer + UndefinedBehaviorSanitizer build with leak checks, ending in a soak of the bot under the
# sanitizers and 30 s of each fuzz target (any finding fails); between them the browser build and its test in
# headless chromium. --quick skips the sanitizer pass and the fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-layers.sh

jobs=$(nproc 2>/dev/null || echo 2)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_WERROR=ON
# The browser build, played in headless chromium at a phone's viewport.
TG_JOBS=$jobs scripts/web.sh --test
if [ "${1:-}" != "--quick" ]; then
  # Leaks count too; only the graphics drivers' own are suppressed. The front-end and its tests run here as well.
  # The runtime's dynamic-TLS tracking (GCC 12, clang 14) can take a block of a library opened at run time (the
  # window module's GL drivers) for an old glibc layout and crash the leak checker after a passing run; our own
  # thread-locals are static TLS and are still scanned.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
  export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/graphics_drivers.supp
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTG_WERROR=ON -DTG_SANITIZE=ON -DTG_BUILD_BENCH=OFF
  scripts/soak.sh build-sanitize/app/turretgrid
  scripts/fuzz.sh 30
fi
