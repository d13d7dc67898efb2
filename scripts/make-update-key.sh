#!/usr/bin/env bash
# Makes a new update signing key pair (Ed25519) and prints the public half as
# the 44 characters of base64 that HALVANE_UPDATE_PUBKEY takes.
# Usage: scripts/make-update-key.sh KEYFILE
# KEYFILE (PEM, private) is created readable by its owner only; keep it out
# of the repository. An existing file is never overwritten.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 KEYFILE" >&2; exit 2; }
key=$1
[ ! -e "$key" ] || { echo "$key exists; not overwriting it" >&2; exit 1; }
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "$(dirname "$key")" && pwd)
if git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
   [ "${dir#"$here"/}" != "$dir" -o "$dir" = "$here" ] &&
   ! git -C "$here" check-ignore -q "$dir/$(basename "$key")"; then
  echo "$key would lie in the repository; keep the private key elsewhere" >&2
  exit 1
fi
(umask 077 && openssl genpkey -algorithm ed25519 -out "$key")
pub=$(openssl pkey -in "$key" -pubout -outform DER | tail -c 32 | base64 -w0)
[ ${#pub} -eq 44 ] || { echo "unexpected public key: $pub" >&2; exit 1; }
echo "$pub"
