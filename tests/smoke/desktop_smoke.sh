#!/usr/bin/env bash
# Starts korva in a window under Xvfb, takes a shot and checks it.
set -euo pipefail
korva=$1
out=$2
mkdir -p "$out"
shot="$out/desktop_smoke.png"
rm -f "$shot"
script="$out/desktop_smoke.txt"
printf 'wait 1500\nshot %s\nquit\n' "$shot" > "$script"
unset SDL_VIDEODRIVER
# A display number of its own to start the search from: two xvfb-run -a started at once (another
# test's) may otherwise pick the same one.
# KORVA_EMULATOR: what runs the program in a cross build (empty natively).
xvfb-run -a -n $((200 + $$ % 600)) -s "-screen 0 1280x1024x24" ${KORVA_EMULATOR:-} "$korva" \
  --device ios --scale 2 \
  --data "$out/data" --script "$script"
[ -f "$shot" ] || { echo "no shot written"; exit 1; }
size=$(identify -format '%w %h' "$shot")
[ "$size" = "750 1334" ] || { echo "shot is $size, expected 750 1334"; exit 1; }
colours=$(convert "$shot" -format '%k' info:)
[ "$colours" -gt 1 ] || { echo "shot is one flat colour"; exit 1; }
echo "desktop smoke: $size, $colours colours"
