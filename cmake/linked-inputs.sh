#!/usr/bin/env bash
# What the linker took into a program that is not our own, from its map (ld -Map): each archive
# of which it included a member and each object it loaded, one a line, sorted. Archives that
# were searched but gave nothing are not listed. Our own parts are those built in the build
# tree's folders of our own code (the list below); anything else, a library built elsewhere in
# the build tree included, is listed as its real path. The linker runs in a program's folder of
# the build tree and names some parts relative to it: such a path is tried against each of our
# folders, and one that names no file there is listed as it stands, so that nothing slips by.
# linked-inputs.sh BUILD_DIR MAP...
set -euo pipefail
build=$(readlink -m "$1")
shift
ownFolders=(toolkit frontend helper testbuild)
own() {
  local folder
  for folder in "${ownFolders[@]}"; do
    case $1 in "$build/$folder"/*) return 0 ;; esac
  done
  return 1
}
for map in "$@"; do
  [ -s "$map" ] || { echo "linked-inputs.sh: no link map $map" >&2; exit 1; }
  # Members: "archive(member)" at the start of a line; objects: "LOAD object". A path may hold
  # spaces and parentheses (a clone's folder, "Program Files (x86)"); the lines of the map's other
  # parts are indented. A member alone on its line is the line's last parentheses, whatever the
  # archive's path holds; ld writes a short one with its reference on the same line, which is
  # read only when the archive's path has no parentheses.
  sed -n -e 's/^\([^ ].*\.a\)([^()]*)$/\1/p;t' -e 's/^\([^ ()][^()]*\.a\)(.*/\1/p' \
    -e 's/^LOAD \([^ ].*\.o\(bj\)\{0,1\}\)$/\1/p' "$map"
done | LC_ALL=C sort -u | while read -r path; do
  case $path in
    /*)
      real=$(readlink -m "$path")
      own "$real" || echo "$real"
      ;;
    *)
      real=
      for folder in "${ownFolders[@]}"; do
        if [ -e "$build/$folder/$path" ]; then real=$(readlink -m "$build/$folder/$path"); break; fi
      done
      if [ -z "$real" ]; then echo "$path"; elif ! own "$real"; then echo "$real"; fi
      ;;
  esac
done | LC_ALL=C sort -u
