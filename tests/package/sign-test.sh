#!/usr/bin/env bash
# A signed build as a packager makes it with scripts/sign, here with a throwaway self-signed
# certificate: osslsigncode accepts each signature over the file's SHA-256 and refuses a copy
# changed after signing; the digest signed is the built program's; the signed programs keep
# their header flags and every resource, byte for byte; the signed zip holds them, SHA256SUMS beside it; they do their whole job under Wine
# (the walk-through, with real helpers); and the build's own programs and zip stay unchanged.
# sign-test.sh SOURCE_DIR BUILD_DIR WINEPREFIX
set -euo pipefail
source=$1 build=$(cd "$2" && pwd) prefix=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
programs=(Ordalix.exe Vesk.exe)
before=$(cd "$build" && sha256sum Ordalix/*.exe Ordalix-*-win32.zip SHA256SUMS)

# Without a certificate, or with an argument it does not know, it refuses with its usage.
for args in "--build $build" "--pkcs12"  "--pkcs12 x.p12 --colour red"; do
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
"$source/scripts/sign" --pkcs12 "$work/cert.p12" --password-file "$work/password" \
  --build "$build" --out "$signed" >/dev/null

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
