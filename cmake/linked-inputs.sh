#!/usr/bin/env bash
# What the linker took into a program from outside the build tree, from its map (ld -Map): each
# archive of which it included a member and each object it loaded, as real paths, one a line,
# sorted. Archives that were searched but gave nothing are not listed.
# linked-inputs.sh BUILD_DIR MAP...
set -euo pipefail
build=$(readlink -m "$1")
shift
for map in "$@"; do
  [ -s "$map" ] || { echo "linked-inputs.sh: no link map $map" >&2; exit 1; }
  # Members: "archive(member)" at the start of a line; objects: "LOAD object".
  sed -n -e 's/^\(\/[^ ()]*\.a\)(.*/\1/p' -e 's/^LOAD \(\/[^ ]*\.o\)$/\1/p' "$map"
done | while read -r path; do
  real=$(readlink -m "$path")
  case $real in "$build"/*) ;; *) echo "$real" ;; esac
done | LC_ALL=C sort -u
