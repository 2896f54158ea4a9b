#!/usr/bin/env bash
# A soak for a sanitizer build: the bot plays 12 levels on each of 3 seeds at once, each in its own save
# folder. Fails when a run does not exit cleanly (a sanitizer report aborts it) or ends short of 12 levels.
# Usage: scripts/soak.sh path/to/turretgrid
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:?usage: scripts/soak.sh path/to/turretgrid}
levels=12
# A RAM disk when there is one: every save is fsynced, and the soak is about memory errors, not disks.
scratch=$(mktemp -d -p "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$scratch"' EXIT
declare -A pids
for seed in 1 2 3; do
  "$app" --headless --autoplay --levels "$levels" --seed "$seed" --save-dir "$scratch/save-$seed" \
    >"$scratch/out-$seed.txt" 2>"$scratch/err-$seed.txt" &
  pids[$seed]=$!
done
failed=0
for seed in 1 2 3; do
  status=0
  wait "${pids[$seed]}" || status=$?
  played=$(grep -cE '^level [0-9]+ scene [0-9]+ (won|lost)' "$scratch/out-$seed.txt" || true)
  echo "soak seed $seed: exit $status, $played of $levels levels"
  if [ "$status" -ne 0 ] || [ "$played" -lt "$levels" ]; then
    failed=1
    tail -n 40 "$scratch/err-$seed.txt"
  fi
done
exit "$failed"
