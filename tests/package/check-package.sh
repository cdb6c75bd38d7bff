#!/usr/bin/env bash
# Checks the deliverables as a user gets them: PE32 GUI programs for i386 with the header flags of
# a Windows 7 program, Ordalix.exe's stack protection and only the system DLLs that
# docs/packaging.md names imported (check-headers.py), German resources
# (check-resource-languages.py), each with a manifest that holds its whole contract with Windows
# (check-manifest.py), and a zip of the program folder
# holding Ordalix.exe, Vesk.exe, the four banners, LiesMich.txt and the notices of every library
# that the link took in, every text file of it as Notepad shows it, with SHA256SUMS beside it.
# check-package.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(dirname "$0")
objdump=i686-w64-mingw32-objdump
fail=0
for exe in "$build/Ordalix/Ordalix.exe" "$build/Ordalix/Vesk.exe"; do
  name=$(basename "$exe")
  headers=$($objdump -p "$exe")
  grep -q 'file format pei-i386' <<<"$headers" || { echo "$name: not a PE32 i386 file"; fail=1; }
  grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]' <<<"$headers" || { echo "$name: not the Windows GUI subsystem"; fail=1; }
  # The test build's wing (testbuild/) is linked into OrdalixTest.exe only.
  if grep -q 'ORDALIX_TEST_' "$exe"; then echo "$name holds the test build's parts"; fail=1; fi
  echo "$name: $(stat -c %s "$exe") bytes"
done
programs=("$build/Ordalix/Ordalix.exe" "$build/Ordalix/Vesk.exe")
python3 "$here/check-headers.py" --stack-guard Ordalix.exe="$build/link-maps/Ordalix.map" \
  "${programs[@]}" || fail=1
python3 "$here/check-resource-languages.py" "${programs[@]}" || fail=1
python3 "$here/check-manifest.py" "${programs[@]}" || fail=1

cmake --build "$build" --target zip >/dev/null
zip=$(ls "$build"/Ordalix-*-win32.zip | head -n 1)
listing=$(cmake -E tar tf "$zip")
top=$(basename "$zip" .zip)
for f in Ordalix.exe Vesk.exe Grafiken/Banner1.png Grafiken/Banner2.png Grafiken/Banner3.png Grafiken/Banner4.png Lizenzen.txt LiesMich.txt; do
  grep -qx "$top/$f" <<<"$listing" || { echo "zip lacks $top/$f"; fail=1; }
done
if grep -q 'OrdalixTest' <<<"$listing"; then echo "zip holds the test build"; fail=1; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zipPath=$(readlink -f "$zip")
(cd "$work" && cmake -E tar xf "$zipPath") || true
"$here/check-notices.sh" "$work/$top/Lizenzen.txt" "$build" "$build"/link-maps/Ordalix.map \
  "$build"/link-maps/Vesk.map || fail=1
python3 "$here/check-windows-text.py" "$work/$top/LiesMich.txt" Lizenzen.txt Ordalix.exe || fail=1
# Every other text file of the zip, the notices among them, in the same form.
while IFS= read -r -d '' text; do
  [ "${text##*/}" = LiesMich.txt ] || python3 "$here/check-windows-text.py" "$text" || fail=1
done < <(find "$work/$top" -type f -iname '*.txt' -print0)
(cd "$(dirname "$zip")" && grep -qx "[0-9a-f]\{64\}  $(basename "$zip")" SHA256SUMS &&
  sha256sum --quiet -c SHA256SUMS) || { echo "SHA256SUMS does not hold the zip's SHA-256"; fail=1; }
echo "Lizenzen.txt: $(stat -c %s "$work/$top/Lizenzen.txt") bytes, notices of $(tr -d '\r' <"$work/$top/Lizenzen.txt" | sed -n 's/^Dateien: //p' | paste -sd' ')"
echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"
exit $fail
