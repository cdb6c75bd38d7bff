#!/usr/bin/env bash
# The notices cannot fall behind the link: a part that the maps show linked, but that the notices
# do not name, fails the check, and one that no package installed stops the notices' making.
# notices-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
maps=("$build"/link-maps/Ordalix.map "$build"/link-maps/Vesk.map)
notices=$build/Ordalix/Lizenzen.txt
fail=0

"$here/check-notices.sh" "$notices" "$build" "${maps[@]}" >/dev/null ||
  { echo "the build's own notices fail the check"; fail=1; }

# The same link with one library more, as if someone had added it; also from a folder whose name
# has a space or parentheses, as a clone's or a library's path may.
for extra in /usr/lib/extra/libextra.a "/usr/lib/extra dir/libextra.a" \
  "/usr/lib/extra (x86)/libextra.a"; do
  cp "$build/link-maps/Ordalix.map" "$work/Ordalix.map"
  printf '%s(extra.o)\n                              some.o (extra)\n' "$extra" >>"$work/Ordalix.map"
  if out=$("$here/check-notices.sh" "$notices" "$build" "$work/Ordalix.map" "${maps[1]}"); then
    echo "a library without a notice passes the check: $extra"; fail=1
  elif ! grep -qF "notices lack $extra" <<<"$out"; then
    echo "the check does not name the library $extra: $out"; fail=1
  fi
  if err=$(python3 "$here/../../cmake/make-notices.py" "$work/Lizenzen.txt" "$build" /nowhere/libpng.a \
           /nowhere "$work/Ordalix.map" 2>&1); then
    echo "notices were made for a library without one: $extra"; fail=1
  elif ! grep -qF "$extra is linked in" <<<"$err"; then
    echo "making the notices fails without naming the library $extra: $err"; fail=1
  fi
done

# Libraries that are not our own but come from the build tree, absolute or relative to the
# program's folder there, need a notice as much; our own parts, named either way, do not.
for part in "$build/vendored/libinside.a" ../vendored/librelative.a; do
  cp "$build/link-maps/Ordalix.map" "$work/Ordalix.map"
  printf '%s(v.o)\n                              some.o (v)\n' "$part" >>"$work/Ordalix.map"
  if out=$("$here/check-notices.sh" "$notices" "$build" "$work/Ordalix.map" "${maps[1]}"); then
    echo "a library of the build tree without a notice passes the check: $part"; fail=1
  elif ! grep -q "notices lack .*vendored/lib.*\.a" <<<"$out"; then
    echo "the check does not name the library of the build tree: $out"; fail=1
  fi
done
cp "$build/link-maps/Ordalix.map" "$work/Ordalix.map"
printf '%s(own.o)\n                              some.o (own)\n' "$build/toolkit/libtoolkit.a" \
  ../toolkit/libtoolkit.a >>"$work/Ordalix.map"
"$here/check-notices.sh" "$notices" "$build" "$work/Ordalix.map" "${maps[1]}" >/dev/null ||
  { echo "our own library, named either way, asks for a notice"; fail=1; }

# The libpng section names the version and Debian revision of the source built; without
# scripts/build-libpng's record of it the notices are not made.
source=$(sed -n 's/^ORDALIX_LIBPNG_SOURCE_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
revision=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
heading="libpng ${revision%%-*} (Debian-Quellpaket libpng1.6, Version $revision)"
# Read whole first: grep -q ends at the first match, and under pipefail the writer's broken pipe
# would count as a failure.
lines=$(tr -d '\r' <"$notices")
grep -qxF "$heading" <<<"$lines" ||
  { echo "the notices' libpng section is not headed '$heading'"; fail=1; }
mkdir "$work/deps"
ln -s "$(readlink -f "$source")" "$work/deps/libpng-src"
png=$(sed -n 's/^PNG_LIBRARY_RELEASE:[A-Z]*=//p' "$build/CMakeCache.txt")
if err=$(python3 "$here/../../cmake/make-notices.py" "$work/Lizenzen.txt" "$build" "$png" \
         "$work/deps/libpng-src" "${maps[@]}" 2>&1); then
  echo "notices were made without the record of the libpng revision built"; fail=1
elif ! grep -qF "$work/deps/libpng-source.txt" <<<"$err"; then
  echo "making the notices without the libpng record fails without naming it: $err"; fail=1
fi
# A record left from another version than the source's.
echo "libpng1.6 1.0.0-1" >"$work/deps/libpng-source.txt"
if err=$(python3 "$here/../../cmake/make-notices.py" "$work/Lizenzen.txt" "$build" "$png" \
         "$work/deps/libpng-src" "${maps[@]}" 2>&1); then
  echo "notices were made from a record of another libpng version"; fail=1
elif ! grep -qF "names 1.0.0-1, and the source" <<<"$err"; then
  echo "making the notices from a stale libpng record fails without saying so: $err"; fail=1
fi

# A notices file whose section lost its text.
tr -d '\r' <"$notices" | awk '/^Dateien: .*libz\.a/{print; getline; print; skip=1; next}
  skip && /^=+$/{skip=0} !skip' >"$work/cut.txt"
if "$here/check-notices.sh" "$work/cut.txt" "$build" "${maps[@]}" >/dev/null; then
  echo "a section without text passes the check"; fail=1
fi
[ $fail = 0 ] && echo "notices: every check holds"
exit $fail
