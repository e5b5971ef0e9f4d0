#!/usr/bin/env bash
# Signs copies of the test library for the signature tests:
#   make_signed_library.sh <library.dll> <output folder>
# Writes test-root.cer (DER root certificate that the tests trust for one test),
# trusted-signed.dll (signed by a code-signing certificate of that root) and
# untrusted-signed.dll (signed by a self-signed certificate nobody trusts).
# Keys are made afresh on every run and never leave the build tree.
set -euo pipefail
library=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cd "$out"

openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -keyout root.key -out root.pem \
  -subj "/CN=Tavik Test Root" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  >/dev/null 2>&1
openssl x509 -in root.pem -outform DER -out test-root.cer

cat > signer.ext <<'EXT'
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning
EXT
openssl req -new -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
  -subj "/CN=Tavik Test Signer" >/dev/null 2>&1
openssl x509 -req -in signer.csr -CA root.pem -CAkey root.key -CAcreateserial -days 3650 \
  -extfile signer.ext -out signer.pem >/dev/null 2>&1
cat signer.pem root.pem > chain.pem
osslsigncode sign -certs chain.pem -key signer.key -h sha256 -n "Tavik test library" \
  -in "$library" -out trusted-signed.dll >/dev/null

openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -keyout stranger.key -out stranger.pem \
  -subj "/CN=Tavik Unknown Signer" -addext "extendedKeyUsage=codeSigning" >/dev/null 2>&1
osslsigncode sign -certs stranger.pem -key stranger.key -h sha256 \
  -in "$library" -out untrusted-signed.dll >/dev/null
rm -f ./*.key
