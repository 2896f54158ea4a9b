#!/usr/bin/env bash
# Lists every include in src/platform/ that reaches a module at or above its own layer. Exit 1 if any.
# engine.h is the service locator every module may include: it declares the module types without
# including any of them. Layers, bottom first (a module may include only modules of a lower layer):
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A layer=([object]=0 [storage]=1 [input]=2 [audio]=2 [routine]=2 [physics]=2
                  [render]=3 [ui]=4 [tween]=5 [scene]=6 [sdk]=7)
bad=0
for dir in src/platform/*/; do
  from=$(basename "$dir")
  while IFS=: read -r file to; do
    [ "$to" = "$from" ] && continue
    if [ "${layer[$to]}" -ge "${layer[$from]}" ]; then
      echo "$file: $from (layer ${layer[$from]}) includes $to (layer ${layer[$to]})"
      bad=1
    fi
  done < <(grep -rHoE '#include "platform/[a-z]+/' "$dir" | sed -E 's|#include "platform/([a-z]+)/|\1|')
done
exit $bad
