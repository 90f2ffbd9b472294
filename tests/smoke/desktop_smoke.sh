#!/usr/bin/env bash
# Starts korva in a GTK window under Xvfb on the demo league. On a 1280x1024 screen the whole
# phone shows (fitted to the screen) and a click on the back arrow, sent through the X server,
# leads back home; with --scale 2 on a 2560x1600 screen the window is 750x1334.
set -euo pipefail
korva=$1
out=$2
here=$(cd "$(dirname "$0")/../support" && pwd)
mkdir -p "$out"
rm -rf "$out/data" "$out"/smoke-*

# 1. Fitted to 1280x1024: open the standings, click the back arrow for real, dump.
shot="$out/smoke-standings.png" dump="$out/smoke-end.json"
printf 'wait 2500\ntap 343 50\nwait 500\ntap 343 50\nwait 800\ntap-text \\uf0c9\nwait 600\ntap-text POSICIONES\nwait 1500\nshot %s\nwait 4000\ndump %s\nquit\n' \
  "$shot" "$dump" >"$out/smoke-1.txt"
cat >"$out/smoke-1.sh" <<SH
"$korva" --device ios --today 2026-12-22 --data "$out/data" --script "$out/smoke-1.txt" &
app=\$!
for _ in \$(seq 200); do [ -s "$shot" ] && break; sleep 0.1; done
sleep 0.3
scale=\$(identify -format '%w' "$shot" | awk '{ print \$1 / 375 }')
x=\$(awk -v s="\$scale" 'BEGIN { printf "%d", 22 * s }') y=\$(awk -v s="\$scale" 'BEGIN { printf "%d", 42 * s }')
xdotool mousemove --sync "\$x" "\$y" click 1
wait \$app
SH
KORVA_TEST_SCREEN=1280x1024x24 "$here/with-xvfb" bash "$out/smoke-1.sh"
[ -f "$shot" ] || { echo "no shot written"; exit 1; }
size=$(identify -format '%w %h' "$shot")
w=${size% *} h=${size#* }
{ [ "$h" -le 1024 ] && [ "$w" -le 1280 ] && [ "$h" -ge 900 ]; } ||
  { echo "shot is ${w}x$h: the phone does not fit 1280x1024"; exit 1; }
colours=$(convert "$shot" -format '%k' info:)
[ "$colours" -gt 1 ] || { echo "shot is one flat colour"; exit 1; }
scene=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["scene"]["current"])' "$dump")
[ "$scene" = "scene_HomeV2" ] || { echo "the back arrow's click left the app on $scene"; exit 1; }

# 2. --scale 2 on 2560x1600: a 750x1334 window.
cat >"$out/smoke-2.sh" <<SH
"$korva" --device ios --scale 2 --data "$out/data" --script <(printf 'wait 1500\nshot $out/smoke-2x.png\nwait 1500\nquit\n') &
app=\$!
for _ in \$(seq 200); do [ -s "$out/smoke-2x.png" ] && break; sleep 0.1; done
xdotool search --onlyvisible --name KORVA getwindowgeometry >"$out/smoke-2x.txt"
wait \$app
SH
KORVA_TEST_SCREEN=2560x1600x24 "$here/with-xvfb" bash "$out/smoke-2.sh"
grep -q "Geometry: 750x1334" "$out/smoke-2x.txt" || { cat "$out/smoke-2x.txt"; echo "the window is not 750x1334"; exit 1; }
size2=$(identify -format '%w %h' "$out/smoke-2x.png")
[ "$size2" = "750 1334" ] || { echo "shot at --scale 2 is $size2"; exit 1; }
echo "desktop smoke: fitted ${w}x$h, back arrow works; --scale 2 750x1334"
