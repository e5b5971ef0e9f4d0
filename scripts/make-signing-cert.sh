#!/usr/bin/env bash
# Makes a throw-away code-signing identity for the test build:
#   make-signing-cert.sh <folder>
# Writes test-root.pem and test-root.cer (the root a test trusts), signer.p12
# (a code-signing certificate of that root with its key) and password.txt.
# Keys are made afresh each time and never leave the folder.
set -euo pipefail
out=$1
rm -rf "$out"
mkdir -p "$out"
cd "$out"
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -keyout root.key -out test-root.pem \
  -subj "/CN=Tavik Test Release Root" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  >/dev/null 2>&1
openssl x509 -in test-root.pem -outform DER -out test-root.cer
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
  > signer.ext
openssl req -new -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
  -subj "/CN=Tavik Test Release Signer" >/dev/null 2>&1
openssl x509 -req -in signer.csr -CA test-root.pem -CAkey root.key -CAcreateserial -days 30 \
  -extfile signer.ext -out signer.pem >/dev/null 2>&1
openssl rand -hex 16 > password.txt
openssl pkcs12 -export -in signer.pem -inkey signer.key -certfile test-root.pem \
  -out signer.p12 -passout file:password.txt
rm -f ./*.key signer.csr
