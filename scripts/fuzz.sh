#!/usr/bin/env bash
# Builds the fuzz targets (clang 14, libFuzzer, ASan + UBSan) in build-fuzz/ and runs each for the given
# seconds (default 60), one per core at a time (so each gets a whole core for its time), from the seed
# corpora under fuzz/corpus/ with fuzz/dict/ dictionaries.
# New inputs go to build-fuzz/corpus/<target>/ (kept between runs; the committed seeds are never written).
# Any crash, leak, hang (10 s), runaway memory or broken promise fails the run; the input that did it is
# left in build-fuzz/findings/. Usage: scripts/fuzz.sh [seconds] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
case "$seconds" in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [seconds] [target ...]" >&2; exit 2 ;; esac
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(scene_loader store_file save_record input_script); fi
for t in "${targets[@]}"; do
  [ -d "fuzz/corpus/$t" ] || { echo "fuzz.sh: no fuzz target '$t'" >&2; exit 2; }
done

jobs=$(nproc 2>/dev/null || echo 2)
command -v clang++-14 >/dev/null || { echo "fuzz.sh: clang++-14 is missing; run scripts/install-deps.sh" >&2; exit 2; }
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_FUZZ=ON \
  -DTG_WERROR=ON -DTG_BUILD_APP=OFF -DTG_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
running=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings"
  rm -f "build-fuzz/$t.status"
  # The main scene is ~32 KB; the other formats are small.
  max_len=4096
  [ "$t" = scene_loader ] && max_len=65536
  if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
  (
    status=0
    build-fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -max_len="$max_len" -dict="fuzz/dict/$t.dict" -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$t-" "build-fuzz/corpus/$t" "fuzz/corpus/$t" \
      >"build-fuzz/$t.log" 2>&1 || status=$?
    echo "$status" >"build-fuzz/$t.status"
  ) &
  running=$((running + 1))
done
wait

failed=()
for t in "${targets[@]}"; do
  if [ "$(cat "build-fuzz/$t.status" 2>/dev/null)" = 0 ]; then status=clean; else status=FAILED; failed+=("$t"); fi
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "build-fuzz/$t.log" | tail -1 || true)
  execs=$(sed -n 's/^stat::average_exec_per_sec:[[:space:]]*//p' "build-fuzz/$t.log" | tail -1)
  corpus=$(echo "$done_line" | grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' || true)
  echo "fuzz $t: $status, ${execs:-?} exec/s, ${corpus:-corp: ?}"
done
if [ ${#failed[@]} -gt 0 ]; then
  for t in "${failed[@]}"; do
    echo "---- $t (build-fuzz/$t.log) ----"
    grep -E 'FUZZ FINDING|ERROR:|runtime error|SUMMARY|Test unit written' "build-fuzz/$t.log" | head -20
  done
  exit 1
fi
