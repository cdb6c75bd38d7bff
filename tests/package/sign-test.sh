#!/usr/bin/env bash
# A signed build as a packager makes it with scripts/sign, here with a throwaway self-signed
# certificate: osslsigncode accepts each signature over the file's SHA-256 and refuses a copy
# changed after signing; the digest signed is the built program's; the signed programs keep
# their header flags and every resource, byte for byte; the signed zip holds them, SHA256SUMS beside it; they do their whole job under Wine
# (the walk-through, with real helpers); and the build's own programs and zip stay unchanged. It
# refuses an --out at the build's own products, an expired certificate and a silent timestamp
# server, and a refusal leaves no signed files of an earlier signing behind.
# sign-test.sh SOURCE_DIR BUILD_DIR WINEPREFIX
set -euo pipefail
source=$1 build=$(cd "$2" && pwd) prefix=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d) silent_server=
trap '[ -z "$silent_server" ] || kill $silent_server 2>/dev/null || true; rm -rf "$work"' EXIT
fail=0
programs=(Ordalix.exe Vesk.exe)
before=$(cd "$build" && sha256sum Ordalix/*.exe Ordalix-*-win32.zip SHA256SUMS)

# Without a certificate, with an argument it does not know, with a certificate given twice or a
# file and a token at once, it refuses with its usage.
for args in "--build $build" "--pkcs12" "--pkcs12 x.p12 --colour red" "--pkcs12 x.p12 --pkcs12 y.p12" \
    "--pkcs12 x.p12 --pkcs11-module m.so --key k --certs c.pem"; do
  # shellcheck disable=SC2086
  if out=$("$source/scripts/sign" $args 2>&1) || ! grep -q 'usage: scripts/sign --pkcs12' <<<"$out"; then
    echo "scripts/sign $args does not refuse with its usage: $out"; fail=1
  fi
done

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Ordalix test signing" \
  -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
echo "for this test only" >"$work/password"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.p12" \
  -passout file:"$work/password"
signed=$work/signed
# The password from stdin: each program's signing needs it, the second one too.
"$source/scripts/sign" --pkcs12 "$work/cert.p12" --password-file - \
  --build "$build" --out "$signed" <"$work/password" >/dev/null ||
  { echo "scripts/sign could not sign both programs with the password from stdin"; exit 1; }

# Each of these refuses, within its bound: --out at the build's own products, a certificate that
# has expired, a timestamp server that takes the request and never answers (--wait bounds the
# signing). A refusal leaves no signed files of an earlier signing in the folder.
ca=$work/ca
mkdir "$ca" && : >"$ca/index.txt" && echo 01 >"$ca/serial"
cat >"$ca/ca.cnf" <<EOF
[ca]
default_ca = expired
[expired]
database = $ca/index.txt
new_certs_dir = $ca
serial = $ca/serial
default_md = sha256
policy = any
[any]
commonName = supplied
EOF
openssl req -new -key "$work/key.pem" -subj "/CN=Ordalix expired" -out "$ca/expired.csr"
openssl ca -batch -notext -config "$ca/ca.cnf" -selfsign -keyfile "$work/key.pem" \
  -in "$ca/expired.csr" -startdate 20200101000000Z -enddate 20200201000000Z \
  -out "$ca/expired.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$ca/expired.pem" -out "$ca/expired.p12" \
  -passout file:"$work/password"
python3 -c 'import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(); print(s.getsockname()[1], flush=True)
held = [s.accept() for _ in range(4)]; time.sleep(600)' >"$work/port" &
silent_server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
good="--pkcs12 $work/cert.p12 --password-file $work/password" earlier="--out $work/earlier"
for refusal in "$good --out $build|would overwrite the build" \
    "$good --out $build/Ordalix|would overwrite the build" \
    "--pkcs12 $ca/expired.p12 --password-file $work/password $earlier|is not valid now" \
    "$good --timestamp http://127.0.0.1:$(cat "$work/port")/ --wait 2 $earlier|longer than 2 s"; do
  args=${refusal%|*} expected=${refusal#*|}
  rm -rf "$work/earlier" && cp -r "$signed" "$work/earlier"
  # shellcheck disable=SC2086
  if out=$(timeout 60 "$source/scripts/sign" --build "$build" $args 2>&1) ||
     ! grep -q "$expected" <<<"$out"; then
    echo "scripts/sign $args does not refuse with '$expected': $out"; fail=1
  fi
  if [[ $args == *$earlier* ]] && [ -n "$(ls "$work/earlier")" ]; then
    echo "scripts/sign $args left the signed files of an earlier signing: $(ls "$work/earlier")"
    fail=1
  fi
done
kill $silent_server

# The digest that each signature must sign: the built program's, as Authenticode counts it.
digests=$(python3 "$here/signed-programs.py" "$build/Ordalix" "$signed" "${programs[@]}") || fail=1
for name in "${programs[@]}"; do
  out=$(osslsigncode verify -CAfile "$work/cert.pem" -in "$signed/$name" 2>&1) ||
    { echo "$name: osslsigncode verify refuses the signature:"; echo "$out"; fail=1; continue; }
  current=$(sed -n 's/^Current message digest *: *\([0-9A-F]*\).*/\1/p' <<<"$out")
  calculated=$(sed -n 's/^Calculated message digest *: *\([0-9A-F]*\).*/\1/p' <<<"$out")
  built=$(sed -n "s/^$name //p" <<<"$digests")
  if ! grep -q '^Message digest algorithm *: *SHA256' <<<"$out" || [ -z "$current" ] ||
     [ "$current" != "$calculated" ] || [ "$current" != "$built" ] ||
     ! grep -q 'Signature verification: ok' <<<"$out"; then
    echo "$name: the signature is not one over the built program's SHA-256 ($built):"
    echo "$out"; fail=1
  else
    echo "$name: signed, SHA-256 $current, verified"
  fi
  # One byte of code changed after signing.
  cp "$signed/$name" "$work/changed.exe"
  printf '\xcc' | dd of="$work/changed.exe" bs=1 seek=4096 conv=notrunc status=none
  if osslsigncode verify -CAfile "$work/cert.pem" -in "$work/changed.exe" >/dev/null 2>&1; then
    echo "$name: a copy changed after signing passes osslsigncode verify"; fail=1
  fi
done

python3 "$here/check-headers.py" --stack-guard Ordalix.exe="$build/link-maps/Ordalix.map" \
  "$signed/Ordalix.exe" "$signed/Vesk.exe" >/dev/null || { echo "signing lost a header flag"; fail=1; }
python3 "$here/check-manifest.py" "$signed/Ordalix.exe" "$signed/Vesk.exe" >/dev/null ||
  { echo "the signed programs' manifests do not read out"; fail=1; }

zip=$(ls "$signed"/Ordalix-*-win32.zip)
top=$(basename "$zip" .zip)
(cd "$signed" && sha256sum --quiet -c SHA256SUMS) || { echo "the signed zip's SHA256SUMS is wrong"; fail=1; }
if [ "$(cmake -E tar tf "$zip")" != "$(cmake -E tar tf "$build/$top.zip")" ]; then
  echo "the signed zip's entries differ from the build's zip"; fail=1
fi
(cd "$work" && cmake -E tar xf "$zip")
for name in "${programs[@]}"; do
  cmp -s "$work/$top/$name" "$signed/$name" || { echo "the signed zip lacks the signed $name"; fail=1; }
done

# The whole job under Wine: the signed Ordalix.exe from the unpacked zip, then the test build
# beside the signed Vesk.exe with real helpers.
walk() {
  local out
  if ! out=$("$source/scripts/wine-run" "$prefix" "$build/tools/walk_through.exe" "$@" 2>&1) ||
     ! grep -q '^3\. The result' <<<"$out"; then
    echo "the walk-through of $1 did not end with the result:"; echo "$out"; fail=1
  fi
}
walk "$work/$top/Ordalix.exe" "$work/shots"
cp -r "$build/testapp" "$work/testapp"
cp "$signed/Vesk.exe" "$work/testapp/Vesk.exe"
walk "$work/testapp/OrdalixTest.exe" "$work/shots-test" 256

after=$(cd "$build" && sha256sum Ordalix/*.exe Ordalix-*-win32.zip SHA256SUMS)
[ "$before" = "$after" ] || { echo "signing changed the build's own programs or zip"; fail=1; }
[ $fail = 0 ] && echo "signing: verified, whole run under Wine, the build unchanged"
exit $fail
