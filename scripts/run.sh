#!/usr/bin/env bash
# Installs what is needed, builds the Windows program and runs it under Wine.
# With a display the program runs there until it exits; without one it runs on
# a virtual display with a desktop colour, and screenshots of the collapsed and
# the hover-opened notch are saved.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset windows -G Ninja >/dev/null
cmake --build --preset windows -j "$(nproc)" --target halvane halvane_instance_gone
. scripts/wine-env.sh
halvane_wine_prepare

if [ -n "${DISPLAY:-}" ]; then
  wineserver -p >/dev/null 2>&1 || true
  exec wine build/windows/halvane.exe
fi

halvane_display_start private
trap halvane_display_stop EXIT
halvane_launch wine build/windows/halvane.exe || exit 1
app=$halvane_pid
# Wine paints the root window black when its first window appears: the
# desktop gets its colour once the notch has mapped.
halvane_wait_for halvane_notch_shown 30 || { echo "the notch did not appear" >&2; exit 1; }
xsetroot -solid '#5a6f8c'
sleep "${HALVANE_SHOT_DELAY:-2}"
shot="$PWD/build/screenshot.png"
open_shot="$PWD/build/screenshot-open.png"
import -window root -crop 900x360+510+0 +repage "$shot"
# Hovering opens the panel.
read -r x w < <(halvane_notch_info | awk '/Absolute upper-left X/{x=$4} /Width:/{w=$2} END{print x, w}')
xdotool mousemove $((x + w / 2)) 10
halvane_wait_for '[ "$(halvane_notch_info | awk "/Width:/{print \$2}")" -gt "$w" ]' 10 || true
sleep 1.2
import -window root -crop 900x360+510+0 +repage "$open_shot"
xdotool mousemove 960 900
echo "Screenshots of the top of the virtual screen saved to $shot (collapsed) and $open_shot (opened)"
sleep "${HALVANE_RUN_SECONDS:-1}"
kill "$app" 2>/dev/null || true
wineserver -k >/dev/null 2>&1 || true
