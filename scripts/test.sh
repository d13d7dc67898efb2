#!/usr/bin/env bash
# Installs what is needed, builds both trees and runs every test:
# the native unit tests (AddressSanitizer + UndefinedBehaviorSanitizer) and the
# Windows tests and self-test under Wine on a private virtual display. The
# Windows program is also built by clang, as a compile-and-link check.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)

echo "== native build and tests"
cmake --preset native -G Ninja >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

echo "== benchmarks and fuzz targets (built, not run: they must keep compiling)"
cmake --preset bench -G Ninja >/dev/null
cmake --build --preset bench -j "$jobs"
cmake --preset fuzz -G Ninja >/dev/null
cmake --build --preset fuzz -j "$jobs"

echo "== windows build with clang (compiled and linked, not run)"
cmake --preset windows-clang -G Ninja >/dev/null
cmake --build --preset windows-clang -j "$jobs"

echo "== windows build and tests (Wine)"
cmake --preset windows -G Ninja >/dev/null
cmake --build --preset windows -j "$jobs"
. scripts/wine-env.sh
halvane_wine_prepare
halvane_display_start private
trap halvane_display_stop EXIT
ctest --preset windows
