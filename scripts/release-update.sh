#!/usr/bin/env bash
# Prepares a built program for the update hosts: the version file, the program and its detached
# Ed25519 signature, laid out as the hosts serve them:
#   OUT/verze/vidorka.txt         the version number
#   OUT/aktualizace/vidorka       the program
#   OUT/aktualizace/vidorka.sig   the 64 raw bytes of the signature over the program
# Upload "aktualizace/" before "verze/", so that no client is offered a version that is not there yet.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
usage() {
  echo "usage: $0 --program FILE --key PRIVATE.pem --out DIR [--version VERSION] [--public-key FILE]" >&2
  echo "  --version     default: the built-in version (resources/verze)" >&2
  echo "  --public-key  the key the program verifies with; default: resources/update/release-public.pem" >&2
  exit 2
}

program="" key="" out="" version="" public_key="$here/../resources/update/release-public.pem"
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program="${2:-}"; shift 2 || usage ;;
    --key) key="${2:-}"; shift 2 || usage ;;
    --out) out="${2:-}"; shift 2 || usage ;;
    --version) version="${2:-}"; shift 2 || usage ;;
    --public-key) public_key="${2:-}"; shift 2 || usage ;;
    *) usage ;;
  esac
done
[ -n "$program" ] && [ -n "$key" ] && [ -n "$out" ] || usage
[ -f "$program" ] || { echo "$0: no program at $program" >&2; exit 1; }
[ -n "$version" ] || version="$(tr -d '[:space:]' < "$here/../resources/verze")"
[[ "$version" =~ ^[0-9]{7}$ ]] || { echo "$0: not a version number: $version" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The signing key must be an Ed25519 key whose public half is the one the program checks against;
# anything else would publish a release that no program accepts.
openssl pkey -in "$key" -noout -text 2>/dev/null | head -n 1 | grep -q '^ED25519 Private-Key' ||
  { echo "$0: $key is not an Ed25519 private key" >&2; exit 1; }
openssl pkey -in "$key" -pubout -out "$work/public.pem"
cmp -s <(openssl pkey -pubin -in "$work/public.pem" -outform DER) \
       <(openssl pkey -pubin -in "$public_key" -outform DER) ||
  { echo "$0: $key does not belong to the public key $public_key" >&2; exit 1; }

cp "$program" "$work/vidorka"
openssl pkeyutl -sign -rawin -inkey "$key" -in "$work/vidorka" -out "$work/vidorka.sig"
[ "$(stat -c %s "$work/vidorka.sig")" -eq 64 ] || { echo "$0: unexpected signature size" >&2; exit 1; }
openssl pkeyutl -verify -rawin -pubin -inkey "$public_key" -in "$work/vidorka" -sigfile "$work/vidorka.sig" >/dev/null

mkdir -p "$out/verze" "$out/aktualizace"
printf '%s' "$version" > "$work/vidorka.txt"
mv -f "$work/vidorka" "$out/aktualizace/vidorka"
mv -f "$work/vidorka.sig" "$out/aktualizace/vidorka.sig"
mv -f "$work/vidorka.txt" "$out/verze/vidorka.txt"
echo "version $version signed into $out"
