#!/usr/bin/env bash
# Makes the game's sound clips in assets/sounds/ with sox: short, 22.05 kHz, mono, 16-bit PCM WAV. The clips
# are committed; run this again after changing a recipe. Each clip is normalised to its own peak level; the
# data files set each source's volume on top (the shot plays quietly).
set -euo pipefail
cd "$(dirname "$0")/../assets/sounds"
command -v sox >/dev/null || { echo "make-sounds.sh: sox is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

fmt=(-r 22050 -c 1 -b 16 -e signed-integer)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tone() {  # file seconds synth-args... : one note with a short attack and a decay to silence
  local out=$1 len=$2; shift 2
  sox -n "${fmt[@]}" "$out" synth "$len" "$@" fade q 0.005 "$len" "$(awk -v l="$len" 'BEGIN { print l * 0.7 }')"
}

# Turret volley: a short filtered noise crack.
sox -n "${fmt[@]}" shot.wav synth 0.07 noise lowpass 2500 highpass 200 fade q 0.002 0.07 0.06 gain -n -3
# Merge: two rising notes; each tier's turret plays it at a higher pitch.
tone "$tmp/m1.wav" 0.08 sine 660
tone "$tmp/m2.wav" 0.14 sine 990
sox "$tmp/m1.wav" "$tmp/m2.wav" merge.wav gain -n -2
# Buy: a quick upward pop.
sox -n "${fmt[@]}" buy.wav synth 0.12 sine 350-900 fade q 0.005 0.12 0.08 gain -n -3
# Enemy death: a low burst that falls away.
sox -n "${fmt[@]}" enemy_death.wav synth 0.22 brownnoise synth 0.22 sine amod 60-20 gain -8 lowpass 900 \
  fade q 0.003 0.22 0.18 gain -n -2
# Turret lost: a falling buzz.
sox -n "${fmt[@]}" turret_lost.wav synth 0.35 square 320-90 gain -6 lowpass 1400 fade q 0.005 0.35 0.3 gain -n -8
# Boss hit: a dull thump.
sox -n "${fmt[@]}" boss_hit.wav synth 0.1 sine 140-60 fade q 0.002 0.1 0.08 gain -n -1
# Coin landing: a bright clink.
sox -n "${fmt[@]}" coin.wav synth 0.12 sine 1760 sine 2637 remix - fade q 0.002 0.12 0.1 gain -n -4
# Win: an upward four-note jingle.
tone "$tmp/w1.wav" 0.11 sine 523
tone "$tmp/w2.wav" 0.11 sine 659
tone "$tmp/w3.wav" 0.11 sine 784
tone "$tmp/w4.wav" 0.35 sine 1047
sox "$tmp/w1.wav" "$tmp/w2.wav" "$tmp/w3.wav" "$tmp/w4.wav" win.wav gain -n -2
# Lose: three falling notes.
tone "$tmp/l1.wav" 0.16 triangle 392
tone "$tmp/l2.wav" 0.16 triangle 330
tone "$tmp/l3.wav" 0.4 triangle 262
sox "$tmp/l1.wav" "$tmp/l2.wav" "$tmp/l3.wav" lose.wav gain -n -2
# Button press: a tiny tick.
sox -n "${fmt[@]}" click.wav synth 0.03 sine 1400 fade q 0.001 0.03 0.025 gain -n -6

for f in *.wav; do
  printf '%-16s %s s\n' "$f" "$(soxi -D "$f")"
done
