#!/usr/bin/env bash
# Installs everything the builds and tests need on a Debian machine (bookworm),
# and the Inter font files the program embeds. Safe to run again.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake ninja-build ccache g++ clang lld libclang-rt-14-dev pkg-config
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  wine wine64 xvfb xserver-xephyr xauth x11-utils x11-xserver-utils imagemagick xdotool xclip
  googletest libgtest-dev libbenchmark-dev
  nlohmann-json3-dev libstb-dev zlib1g-dev libz-mingw-w64-dev
  libgcrypt20-dev libgcrypt-mingw-w64-dev libgpg-error-mingw-w64-dev
  libsqlite3-dev woff2
  nsis openssl
  fonts-noto-cjk fonts-noto-color-emoji fonts-symbola
)
# npm fetches the font package; a machine may already have Node.js from
# elsewhere, which Debian's npm package would conflict with.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The interface font: Inter 4.001 from the npm package inter-ui (4.1.x), whose
# WOFF2 files woff2_decompress turns into the TrueType files that are embedded.
fonts="$here/.deps/fonts"
if [ ! -s "$fonts/Inter-Regular.ttf" ] || [ ! -s "$fonts/Inter-Medium.ttf" ]; then
  mkdir -p "$here/.deps/npm" "$fonts"
  if [ ! -f "$here/.deps/npm/node_modules/inter-ui/web/Inter-Regular.woff2" ]; then
    (cd "$here/.deps/npm" && npm install --silent --no-audit --no-fund --no-save inter-ui@~4.1.0 >/dev/null)
  fi
  for w in Regular Medium; do
    cp "$here/.deps/npm/node_modules/inter-ui/web/Inter-$w.woff2" "$fonts/"
    woff2_decompress "$fonts/Inter-$w.woff2" >/dev/null
    rm -f "$fonts/Inter-$w.woff2"
  done
fi
echo "setup: ready"
