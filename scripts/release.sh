#!/usr/bin/env bash
# Builds a release into OUTDIR:
#   Halvane-Tirrel-Setup-x64-VERSION.exe  the installer of the program
#                                          (stripped, built with HALVANE_VERSION=VERSION
#                                          and the public half of KEYFILE as its update key)
#   update.json                            the signed manifest for the update server
# The server serves update.json as /update.json and the installer under /releases/.
# Usage: scripts/release.sh VERSION KEYFILE OUTDIR
# KEYFILE is the Ed25519 private key (PEM) made by scripts/make-update-key.sh.
# HALVANE_RELEASE_BUILD may name the build folder (default build/release); it is
# built afresh each time.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 VERSION KEYFILE OUTDIR" >&2; exit 2; }
version=$1
key=$(realpath "$2")
mkdir -p "$3"
out=$(realpath "$3")
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HALVANE_RELEASE_BUILD:-$root/build/release}

# Refuse a bad version or key before building anything.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
head -c 1 /dev/zero > "$stage/probe"
"$root/scripts/sign-update.sh" "$version" "$stage/probe" "$key" "$stage/probe-out" >/dev/null
pubkey=$(openssl pkey -in "$key" -pubout -outform DER | tail -c 32 | base64 -w0)

# The program. The linker, objcopy and strip each stamp the time into the
# file's header; with SOURCE_DATE_EPOCH (the last commit's time) they stamp
# that instead, so that the same tree gives the same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
fi
export SOURCE_DATE_EPOCH
# The release is compiled exactly as the Windows test tree is (the windows
# preset's RelWithDebInfo: -O2, debug information split off, warnings are
# errors), so the program shipped is the program the Windows tests ran; with
# ccache, a build folder beside that tree's recompiles only what the version
# and key change.
rm -rf "$build"
cmake -S "$root" -B "$build" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVANE_TESTS=OFF -DHALVANE_WERROR=ON \
  -DHALVANE_VERSION="$version" -DHALVANE_UPDATE_PUBKEY="$pubkey" >/dev/null
cmake --build "$build" --target halvane -j "${HALVANE_RELEASE_JOBS:-2}"
grep -q "kVersion = \"$version\"" "$build/generated/base/version.h" ||
  { echo "the build did not take version $version" >&2; exit 1; }
cp "$build/halvane.exe" "$stage/halvane.exe"
x86_64-w64-mingw32-strip --strip-all --remove-section=.gnu_debuglink "$stage/halvane.exe"

# The installer, which reads the version from the same generated header.
installer="$out/Halvane-Tirrel-Setup-x64-$version.exe"
rm -f "$installer"
makensis -V2 -INPUTCHARSET UTF8 -DEXE="$stage/halvane.exe" \
  -DVERSION_H="$build/generated/base/version.h" -DOUTDIR="$out" "$root/packaging/installer.nsi"
[ -f "$installer" ] || { echo "makensis did not write $installer" >&2; exit 1; }

"$root/scripts/sign-update.sh" "$version" "$installer" "$key" "$out"
echo "release $version: $installer ($(stat -c %s "$installer") bytes), program $(stat -c %s "$stage/halvane.exe") bytes"
echo "program sha256 $(sha256sum < "$stage/halvane.exe" | cut -d' ' -f1)"
echo "update.json for public key $pubkey"
