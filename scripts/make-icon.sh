#!/usr/bin/env bash
# Draws the program's icon (src/app/halvane.ico) with ImageMagick: the notch,
# a dark pill with a line of text and a green dot, at the top of a light
# rounded square; 256 px stored as PNG, 64 to 16 px as bitmaps. The icon is
# kept in the repository, so builds need no ImageMagick; run this only to
# change it.
set -euo pipefail
out=${1:-$(cd "$(dirname "$0")/.." && pwd)/src/app/halvane.ico}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 256x256 xc:none \
  -fill '#ececf1' -draw "roundrectangle 8,8 247,247 52,52" \
  -fill '#0b0b0c' -draw "roundrectangle 34,40 221,112 36,36" \
  -fill '#34c759' -draw "circle 186,76 186,62" \
  -fill '#ffffff' -draw "roundrectangle 62,68 134,84 8,8" \
  "$work/icon.png"
convert "$work/icon.png" -define icon:auto-resize=256,64,48,32,24,16 "$out"
