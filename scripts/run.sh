#!/usr/bin/env bash
# Installs what is needed, builds the Windows program and runs it under Wine.
# With a display the program runs there until it exits; without one it runs on
# a virtual display, and a screenshot of that screen is saved.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset windows -G Ninja >/dev/null
cmake --build --preset windows -j "$(nproc)" --target halvane
. scripts/wine-env.sh
halvane_wine_prepare

if [ -n "${DISPLAY:-}" ]; then
  wineserver -p >/dev/null 2>&1 || true
  exec wine build/windows/halvane.exe
fi

halvane_display_start private
trap halvane_display_stop EXIT
wine build/windows/halvane.exe &
app=$!
sleep "${HALVANE_SHOT_DELAY:-6}"
shot="$PWD/build/screenshot.png"
import -window root "$shot"
echo "Screenshot of the virtual screen saved to $shot"
sleep "${HALVANE_RUN_SECONDS:-2}"
kill "$app" 2>/dev/null || true
wineserver -k >/dev/null 2>&1 || true
