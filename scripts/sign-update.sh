#!/usr/bin/env bash
# Writes update.json for an installer: the payload (version, size and the
# installer's Ed25519 signature) as a JSON text inside a string, and the
# Ed25519 signature over exactly the bytes of that string.
# Usage: scripts/sign-update.sh VERSION INSTALLER KEYFILE OUTDIR
# Each signature is checked against the key's public half before writing.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 VERSION INSTALLER KEYFILE OUTDIR" >&2; exit 2; }
version=$1 installer=$2 key=$3 out=$4

# The version as the program reads it: three canonical decimal numbers, each
# at most 4294967295.
valid_version() {
  [[ $1 =~ ^(0|[1-9][0-9]{0,9})\.(0|[1-9][0-9]{0,9})\.(0|[1-9][0-9]{0,9})$ ]] || return 1
  local part
  for part in "${BASH_REMATCH[@]:1}"; do
    [ "$part" -le 4294967295 ] || return 1
  done
}
valid_version "$version" || { echo "invalid version: $version" >&2; exit 1; }
[ -f "$installer" ] || { echo "no installer: $installer" >&2; exit 1; }
size=$(stat -c %s "$installer")
if [ "$size" -lt 1 ] || [ "$size" -gt 33554432 ]; then
  echo "installer size $size is outside 1..33554432 bytes" >&2
  exit 1
fi
key_text=$(openssl pkey -in "$key" -noout -text 2>/dev/null || true)
[[ $key_text == "ED25519 Private-Key:"* ]] || { echo "$key is not an Ed25519 private key" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
openssl pkey -in "$key" -pubout -out "$work/public.pem"
sign() { # file -> base64 of the signature, checked
  openssl pkeyutl -sign -inkey "$key" -rawin -in "$1" -out "$work/sig"
  openssl pkeyutl -verify -pubin -inkey "$work/public.pem" -rawin -in "$1" \
    -sigfile "$work/sig" >/dev/null
  [ "$(stat -c %s "$work/sig")" -eq 64 ]
  base64 -w0 < "$work/sig"
}

installer_signature=$(sign "$installer")
printf '{"version":"%s","size":%s,"installerSignature":"%s"}' \
  "$version" "$size" "$installer_signature" > "$work/payload"
signature=$(sign "$work/payload")
# Inside the JSON string only the payload's quotes need escaping: the
# version is digits and dots, the signature base64.
escaped=$(sed 's/"/\\"/g' "$work/payload")
mkdir -p "$out"
printf '{"payload":"%s","signature":"%s"}\n' "$escaped" "$signature" > "$work/update.json"
mv "$work/update.json" "$out/update.json"
