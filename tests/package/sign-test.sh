#!/usr/bin/env bash
# A signed build as a packager makes it with scripts/sign, with throwaway certificates and a
# SoftHSM2 token made here: osslsigncode accepts each signature over the file's SHA-256 and
# refuses a copy changed after signing; the digest signed is the built program's; the signed
# programs keep their header flags and every resource, byte for byte; the signed zip holds them,
# SHA256SUMS beside it; they do their whole job under Wine (the walk-through, with real helpers).
# Timestamped by a server of the test's own, the signatures verify up to the roots given.
# Each fault a packager may meet (a certificate Windows would refuse, a wrong password or PIN, a
# timestamp server that refuses or never answers, an interrupt, a stray or foreign program, an out
# folder in the build tree or of other files) ends with its message, a non-zero exit, and the
# earlier signed folder and the build as they were, byte for byte.
# sign-test.sh SOURCE_DIR BUILD_DIR WINEPREFIX
set -euo pipefail
source=$1 build=$(cd "$2" && pwd) prefix=$3
here=$(cd "$(dirname "$0")" && pwd)
sign=$source/scripts/sign
work=$(mktemp -d) servers=
trap '[ -z "$servers" ] || kill $servers 2>/dev/null || true; rm -rf "$work"' EXIT
fail=0
programs=(Ordalix.exe Vesk.exe)
# Every scripts/sign and osslsigncode run here is bounded: a hang fails the test, it never stalls it.
bounded() { timeout -k 5 120 "$@"; }
# A folder's state: every path in it with the SHA-256 of each file.
state() {
  (cd "$1" && find . -printf '%y %p\n' | sort && find . -type f -print0 | sort -z | xargs -0r sha256sum)
}
build_state() {
  (cd "$build" && sha256sum Ordalix-*-win32.zip SHA256SUMS linked/*) && state "$build/Ordalix" &&
    state "$build/testapp"
}
# The folder scripts/sign makes beside the out folder, which it must never leave behind.
no_new_folder() { [ -z "$(find "$build" "$work" -maxdepth 1 -name '.*.new-*')" ]; }
before=$(build_state)
echo "$(osslsigncode --version | head -n 1)"

# Without a certificate, with an argument it does not know, with a certificate given twice, a file
# and a token at once, or a token without its certificate, it refuses with its usage.
for args in "--build $build" "--pkcs12" "--pkcs12 x.p12 --colour red" "--pkcs12 x.p12 --pkcs12 y.p12" \
    "--pkcs12 x.p12 --pkcs11-module m.so --key k --certs c.pem" "--pkcs11-module m.so --key k"; do
  # shellcheck disable=SC2086
  if out=$(bounded "$sign" $args 2>&1) || ! grep -q 'usage: scripts/sign --pkcs12' <<<"$out"; then
    echo "scripts/sign $args does not refuse with its usage: $out"; fail=1
  fi
done

# --help tells every option, and does nothing else.
if ! out=$(bounded "$sign" --help --pkcs12 x.p12 --out "$work/help" 2>&1) ||
   ! grep -q -- '--password-file FILE' <<<"$out" || [ -e "$work/help" ]; then
  echo "scripts/sign --help does not tell its options: $out"; fail=1
fi

# An empty value, as an unset variable gives it, is refused, not taken for the default.
for option in --out --build --wait --password-file; do
  if out=$(bounded "$sign" --pkcs12 x.p12 "$option" "" 2>&1) ||
     ! grep -q -- "$option is given an empty value" <<<"$out"; then
    echo "scripts/sign $option '' is not refused: $out"; fail=1
  fi
done

# The certificates: NAME, its validity (openssl ca's -startdate and -enddate, or -days) and its
# extensions; each self-signed, in NAME.pem and NAME.p12 (password in $work/password).
echo "for this test only" >"$work/password" && echo "not this one" >"$work/wrong-password"
openssl genrsa -out "$work/key.pem" 2048 2>/dev/null
ca=$work/ca
mkdir "$ca" && : >"$ca/index.txt" && echo 01 >"$ca/serial"
certificate() {
  local name=$1 validity=$2 extensions=$3
  cat >"$ca/$name.cnf" <<EOF
[ca]
default_ca = test
[test]
database = $ca/index.txt
new_certs_dir = $ca
serial = $ca/serial
default_md = sha256
policy = any
unique_subject = no
[any]
commonName = supplied
[extensions]
$extensions
EOF
  openssl req -new -key "$work/key.pem" -subj "/CN=Ordalix $name" -out "$ca/$name.csr"
  # shellcheck disable=SC2086
  openssl ca -batch -notext -config "$ca/$name.cnf" -selfsign -keyfile "$work/key.pem" \
    -extensions extensions -in "$ca/$name.csr" $validity -out "$work/$name.pem" 2>/dev/null
  openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/$name.pem" -out "$work/$name.p12" \
    -passout file:"$work/password"
}
code="extendedKeyUsage = codeSigning"
certificate good "-days 2" "$code
keyUsage = digitalSignature"
certificate expired "-startdate 20200101000000Z -enddate 20200201000000Z" "$code"
certificate future "-startdate 20991201000000Z -enddate 20991231000000Z" "$code"
certificate server "-days 2" "extendedKeyUsage = serverAuth"
certificate encipher "-days 2" "$code
keyUsage = keyEncipherment"
certificate other "-days 2" "$code"

# The password from stdin: each program's signing needs it, the second one too.
signed=$work/signed
bounded "$sign" --pkcs12 "$work/good.p12" --password-file - --build "$build" --out "$signed" \
  <"$work/password" >/dev/null ||
  { echo "scripts/sign could not sign both programs with the password from stdin"; exit 1; }

# The password from /dev/stdin and from a shell's pipe, which give it once only, as stdin does.
sign_piped() {
  rm -rf "$work/piped"
  bounded "$sign" --pkcs12 "$work/good.p12" --build "$build" --out "$work/piped" "$@" >/dev/null ||
    { echo "scripts/sign could not sign with the password from $2"; fail=1; }
  rm -rf "$work/piped"
}
sign_piped --password-file /dev/stdin <"$work/password"
sign_piped --password-file <(cat "$work/password")

# A build of its own for the faults planted below: a copy of the build's program folder and
# records, its zip's contents pointing there. The build the other tests use stays untouched.
fixture=$work/build
mkdir "$fixture"
cp -a "$build/Ordalix" "$build/linked" "$build"/Ordalix-*-win32.zip "$fixture/"
sed "s|$build/|$fixture/|g" "$build/zip-contents.cmake" >"$fixture/zip-contents.cmake"
earlier=$work/earlier
bounded "$sign" --pkcs12 "$work/good.p12" --password-file "$work/password" --build "$fixture" \
  --out "$earlier" >/dev/null || { echo "scripts/sign could not sign the copy of the build"; exit 1; }

# Timestamp servers here: one that takes each request and never answers, and one that answers
# (openssl ts, its certificate in tsa.pem). server_port FILE waits for the port it prints first.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Ordalix test timestamps" \
  -addext "extendedKeyUsage = critical, timeStamping" -keyout "$work/tsa.key" -out "$work/tsa.pem" 2>/dev/null
echo 01 >"$work/tsa-serial"
printf '%s\n' "[tsa]" "default_tsa = test" "[test]" "serial = $work/tsa-serial" \
  "signer_cert = $work/tsa.pem" "signer_key = $work/tsa.key" "signer_digest = sha256" \
  "default_policy = 1.2.3.4.1" "digests = sha256" "ess_cert_id_alg = sha256" >"$work/tsa.cnf"
timeout 280 python3 -u "$here/timestamp-server.py" silent >"$work/silent" & servers=$!
timeout 280 python3 -u "$here/timestamp-server.py" stamp "$work/tsa.cnf" >"$work/stamp" & servers="$servers $!"
server_port() {
  for _ in $(seq 300); do [ -s "$1" ] && break; sleep 0.1; done
  head -n 1 "$1"
}
silent=http://127.0.0.1:$(server_port "$work/silent")/
stamp=http://127.0.0.1:$(server_port "$work/stamp")/
cat "$work/good.pem" "$work/tsa.pem" >"$work/roots.pem"

# Timestamped, with the roots of the signer and of the timestamps: each signature verifies up to
# them and carries its time.
timestamped=$work/timestamped
if ! out=$(bounded "$sign" --pkcs12 "$work/good.p12" --password-file "$work/password" --build "$fixture" \
    --out "$timestamped" --timestamp "$stamp" --root-certs "$work/roots.pem" 2>&1); then
  echo "scripts/sign could not sign with a timestamp: $out"; fail=1
fi
for name in "${programs[@]}"; do
  out=$(bounded osslsigncode verify -CAfile "$work/good.pem" -TSA-CAfile "$work/tsa.pem" \
    -in "$timestamped/$name" 2>&1) || true
  grep -q 'Timestamp Server Signature verification: ok' <<<"$out" &&
    grep -q 'Signature verification: ok' <<<"$out" ||
    { echo "$name: the timestamped signature does not verify: $out"; fail=1; }
done

# Each refusal: the arguments, then the message. It leaves the earlier signing and the build as
# they were. planted/taken are what the case puts into the copy of the build and takes away.
good="--pkcs12 $work/good.p12 --password-file $work/password"
plant() { case $1 in
  stray) cp "$build/testapp/OrdalixTest.exe" "$fixture/Ordalix/" ;;
  foreign) cp "$fixture/Ordalix/Vesk.exe" "$work/Vesk.exe" && printf 'X' >>"$fixture/Ordalix/Vesk.exe" &&
      touch -d '+1 hour' "$fixture/Ordalix/Vesk.exe" ;;
  edited) cp -p "$fixture/Ordalix/LiesMich.txt" "$work/LiesMich.txt" &&
      printf 'X' >>"$fixture/Ordalix/LiesMich.txt" ;;
esac; }
take() { case $1 in
  stray) rm "$fixture/Ordalix/OrdalixTest.exe" ;;
  foreign) cp -p "$work/Vesk.exe" "$fixture/Ordalix/Vesk.exe" ;;
  edited) cp -p "$work/LiesMich.txt" "$fixture/Ordalix/LiesMich.txt" ;;
esac; }
mkdir "$work/other" && echo "a packager's notes" >"$work/other/notes.txt"
want=$(state "$earlier") fixture_want=$(state "$fixture")
left_as_it_was() {
  [ "$(state "$earlier")" = "$want" ] || { echo "$1 changed the earlier signing"; fail=1; }
  [ "$(state "$fixture")" = "$fixture_want" ] || { echo "$1 changed the build"; fail=1; }
  no_new_folder || { echo "$1 left its new folder"; rm -rf "$work"/.*.new-*; fail=1; }
}
while IFS='|' read -r fault args expected; do
  plant "$fault"
  # shellcheck disable=SC2086
  if out=$(bounded "$sign" --build "$fixture" --out "$earlier" $args 2>&1) ||
     ! grep -q -- "$expected" <<<"$out"; then
    echo "scripts/sign ($fault) does not refuse with '$expected': $out"; fail=1
  fi
  take "$fault"
  left_as_it_was "scripts/sign ($fault)"
done <<EOF
expired|--pkcs12 $work/expired.p12 --password-file $work/password|is not valid now
not valid yet|--pkcs12 $work/future.p12 --password-file $work/password|is not valid now
server only|--pkcs12 $work/server.p12 --password-file $work/password|is not for code signing
no digital signature|--pkcs12 $work/encipher.p12 --password-file $work/password|may not make signatures
untrusted root|$good --root-certs $work/other.pem|does not verify up to --root-certs
wrong password|--pkcs12 $work/good.p12 --password-file $work/wrong-password|could not sign Ordalix.exe
refusing timestamp server|$good --timestamp http://127.0.0.1:1/|could not sign Ordalix.exe
silent timestamp server|$good --timestamp $silent --wait 2|longer than 2 s
timestamp without its root|$good --timestamp $stamp --root-certs $work/good.pem|timestamp of Ordalix.exe does not
stray|$good|$fixture/Ordalix/OrdalixTest.exe is not one of the build's files
foreign|$good|$fixture/Ordalix/Vesk.exe is not the program the build linked
edited|$good|$fixture/Ordalix/LiesMich.txt is not the file the build put into its zip
EOF

# --out inside the build tree, but at its own place for signed programs, in a folder of other
# files, which replacing it whole would lose, or where no folder can be made.
while IFS='|' read -r at expected; do
  was=$(state "$work/other")
  if out=$(bounded "$sign" $good --build "$build" --out "$at" 2>&1) ||
     ! grep -q -- "$expected" <<<"$out" || grep -q Traceback <<<"$out"; then
    echo "scripts/sign --out $at is not refused with '$expected': $out"; fail=1
  fi
  [ "$(state "$work/other")" = "$was" ] && [ "$(build_state)" = "$before" ] && no_new_folder ||
    { echo "scripts/sign --out $at changed a file"; fail=1; }
done <<EOF
$build|lies inside the build tree
$build/Ordalix|lies inside the build tree
$build/testapp|lies inside the build tree
$build/tests/win|lies inside the build tree
$build/linked|lies inside the build tree
$work/other|which no signing put there
$work/other/notes.txt|is not a folder
$work/semi;colon|a ';' in its path
$work/other/notes.txt/new/signed|$work/other/notes.txt/new: Not a directory
EOF

# Where the file system has no rename exchange, two renames: when the second fails, the old set goes
# back to its place.
python3 - "$sign" "$work/exchange" <<'EOF' || { echo "a failed swap lost the out folder"; fail=1; }
import importlib.machinery, importlib.util, os, sys
loader = importlib.machinery.SourceFileLoader("sign", sys.argv[1])
sign = importlib.util.module_from_spec(importlib.util.spec_from_loader("sign", loader))
loader.exec_module(sign)
out, new = (os.path.join(sys.argv[2], name) for name in ("out", "new"))
for folder in (out, new):
    os.makedirs(folder)
    open(os.path.join(folder, "SHA256SUMS"), "w").write(folder)
sign.ctypes = type("NoExchange", (), {"CDLL": staticmethod(lambda *args, **kwargs: object())})
rename = os.rename
def second_fails(source, target):
    if source == new:
        raise OSError(39, "Directory not empty", target)
    rename(source, target)
os.rename = second_fails
try:
    sign.exchange(new, out)
    sys.exit("the second rename did not fail")
except OSError:
    pass
os.rename = rename
with open(os.path.join(out, "SHA256SUMS")) as f:
    sys.exit(None if f.read() == out else "the old set is not in its place")
EOF

# Interrupted while it waits for the timestamp (SIGINT as Ctrl-C sends it, and SIGTERM): the earlier
# signing stays. Python takes SIGINT as an interrupt unless it starts with SIGINT ignored, as a
# background job of a script does.
for interrupt in INT TERM; do
  answered=$(grep -c request "$work/silent" || true)
  python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
    "$sign" $good --build "$fixture" --out "$earlier" --timestamp "$silent" --wait 100 \
    >"$work/interrupted" 2>&1 &
  signing=$!
  for _ in $(seq 600); do
    [ "$(grep -c request "$work/silent" || true)" -gt "$answered" ] && break
    sleep 0.1
  done
  kill -$interrupt $signing
  status=0 && wait $signing || status=$?
  if [ $status = 0 ] || ! grep -q "interrupted; $earlier is as it was" "$work/interrupted"; then
    echo "scripts/sign stopped by SIG$interrupt ended with $status: $(cat "$work/interrupted")"; fail=1
  fi
  left_as_it_was "scripts/sign stopped by SIG$interrupt"
done
# Killed outright (kill -9) while it waits for the timestamp: the earlier signing stays and no
# osslsigncode is left waiting; the new folder beside it stays, for the packager to remove.
answered=$(grep -c request "$work/silent" || true)
"$sign" $good --build "$fixture" --out "$earlier" --timestamp "$silent" --wait 100 >/dev/null 2>&1 &
signing=$!
for _ in $(seq 600); do
  [ "$(grep -c request "$work/silent" || true)" -gt "$answered" ] && break
  sleep 0.1
done
kill -KILL $signing && wait $signing || true
for _ in $(seq 100); do
  pgrep -f -- "$work/.earlier.new-" >/dev/null || break
  sleep 0.1
done
if waiting=$(pgrep -f -- "$work/.earlier.new-"); then
  echo "scripts/sign killed left osslsigncode running: $waiting"; kill $waiting; fail=1
fi
rm -rf "$work"/.earlier.new-*
left_as_it_was "scripts/sign killed"
kill $servers && servers=

# After a signing that worked, the out folder holds the new set, and only that.
bounded "$sign" $good --build "$fixture" --out "$earlier" >/dev/null ||
  { echo "scripts/sign could not sign anew"; fail=1; }
if [ "$(state "$earlier")" = "$want" ] || [ "$(ls "$earlier")" != "$(ls "$signed")" ]; then
  echo "a second signing did not replace the first: $(ls -a "$earlier")"; fail=1
fi

# The token: a SoftHSM2 token of this test's own, in the build tree, with the key and the
# certificate; the module form with the PIN from stdin and the certificate from a file, the engine
# form (the engine's file, as osslsigncode 2.5 cannot take it) with the certificate from the token,
# and a wrong PIN.
token=$build/sign-test-token
rm -rf "$token" && mkdir -p "$token/tokens"
printf '%s\n' "directories.tokendir = $token/tokens" "objectstore.backend = file" "log.level = ERROR" \
  >"$token/softhsm2.conf"
export SOFTHSM2_CONF=$token/softhsm2.conf
module=/usr/lib/softhsm/libsofthsm2.so
echo 246810 >"$token/pin" && echo 135791 >"$token/wrong-pin"
softhsm2-util --init-token --free --label ordalix-test --pin 246810 --so-pin 97531 >/dev/null
openssl pkcs8 -topk8 -nocrypt -in "$work/key.pem" -out "$token/key.pem"
softhsm2-util --import "$token/key.pem" --token ordalix-test --label signing --id 01 --pin 246810 >/dev/null
openssl x509 -in "$work/good.pem" -outform der -out "$token/cert.der"
pkcs11-tool --module "$module" --token-label ordalix-test --login --pin 246810 \
  --write-object "$token/cert.der" --type cert --id 01 --label signing >/dev/null
engines=$(openssl version -e | sed -n 's/^ENGINESDIR: "\(.*\)"$/\1/p')
engine=$engines/libpkcs11.so
[ -e "$engine" ] || engine=$engines/pkcs11.so
key="--pkcs11-module $module --key pkcs11:token=ordalix-test;object=signing;type=private"
from_token="--pkcs11-cert pkcs11:token=ordalix-test;object=signing;type=cert"
while IFS='|' read -r form args pin expected; do
  rm -rf "$work/token-signed"
  # shellcheck disable=SC2086
  out=$(bounded "$sign" $key $args --build "$fixture" --out "$work/token-signed" <"$token/$pin" 2>&1) &&
    status=0 || status=$?
  if [ -z "$expected" ]; then
    [ $status = 0 ] || { echo "scripts/sign with a token ($form) failed: $out"; fail=1; continue; }
    for name in "${programs[@]}"; do
      bounded osslsigncode verify -CAfile "$work/good.pem" -in "$work/token-signed/$name" 2>&1 |
        grep -q 'Signature verification: ok' ||
        { echo "$name signed by the token ($form) does not verify"; fail=1; }
    done
  elif [ $status = 0 ] || ! grep -q "$expected" <<<"$out" || [ -e "$work/token-signed" ]; then
    echo "scripts/sign with a token ($form) does not refuse with '$expected': $out"; fail=1
  fi
done <<EOF
module, PIN from stdin|--certs $work/good.pem --password-file -|pin|
engine, certificate on the token|--pkcs11-engine $engine $from_token --password-file $token/pin|pin|
wrong PIN|--certs $work/good.pem --password-file -|wrong-pin|could not sign Ordalix.exe
engine by name|--pkcs11-engine pkcs11 --certs $work/good.pem --password-file -|pin|takes the engine's file
EOF
rm -rf "$token"

# The digest that each signature must sign: the built program's, as Authenticode counts it.
digests=$(python3 "$here/signed-programs.py" "$build/Ordalix" "$signed" "${programs[@]}") || fail=1
for name in "${programs[@]}"; do
  out=$(bounded osslsigncode verify -CAfile "$work/good.pem" -in "$signed/$name" 2>&1) ||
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
  if bounded osslsigncode verify -CAfile "$work/good.pem" -in "$work/changed.exe" >/dev/null 2>&1; then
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

[ "$before" = "$(build_state)" ] || { echo "signing changed the build's own programs or zip"; fail=1; }
[ $fail = 0 ] && echo "signing: verified, whole run under Wine, the build unchanged"
exit $fail
