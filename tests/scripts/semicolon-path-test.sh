#!/usr/bin/env bash
# A build folder whose path holds a ';' stops the configure step at once, saying why, instead of
# failing in the compiler's first test without a word about the path.
# semicolon-path-test.sh SOURCE_DIR
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if out=$(cmake -S "$1" -B "$work/a;b" 2>&1); then
  echo "a build folder with ';' in its path configured"; exit 1
fi
grep -qF "holds a ';', which CMake cannot use in a" <<<"$out" ||
  { echo "the configure step fails without naming the ';':"; echo "$out"; exit 1; }
echo "a ';' in the build folder's path is refused, saying why"
