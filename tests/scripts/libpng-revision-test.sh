#!/usr/bin/env bash
# scripts/build-libpng says loudly which Debian revision of libpng it builds and why, and records
# it for the notices: the newest that apt lists where apt can fetch it; else the pinned one, said
# as a fallback that names the newest listed. The build itself is left out (cmake does nothing
# here); the fallback fetches the pinned source from the machine's own mirror, as the set-up does.
# libpng-revision-test.sh SOURCE_DIR
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

stub() {  # stub DIR NAME BODY
  mkdir -p "$1"
  printf '#!/bin/sh\n%s\n' "$3" >"$1/$2"
  chmod +x "$1/$2"
}
# Where apt can fetch the newest: a stand-in source of a version no release has.
installs='[ "$1" = --install ] && mkdir -p "$ORDALIX_DEPS/libpng-mingw"; exit 0'
stub "$work/newest" cmake "$installs"
stub "$work/newest" apt-get 'if [ "$1" = source ]; then
  mkdir -p libpng1.6-9.9.9/debian
  printf "libpng1.6 (9.9.9-1) unstable; urgency=low\n\n  * Stand-in.\n\n -- A <a@b.c>  Mon, 01 Jan 2024 00:00:00 +0000\n" >libpng1.6-9.9.9/debian/changelog
  exit 0
fi
exec /usr/bin/apt-get "$@"'
# Where it cannot, as for a revision the index lists and the mirror does not serve.
stub "$work/unfetchable" cmake "$installs"
stub "$work/unfetchable" apt-get '[ "$1" = source ] && exit 100
exec /usr/bin/apt-get "$@"'
# Where apt lists no source at all (no deb-src line): the pinned one, saying so.
stub "$work/unlisted" cmake "$installs"
stub "$work/unlisted" apt-get '[ "$1" = source ] && exit 100
exec /usr/bin/apt-get "$@"'
stub "$work/unlisted" apt-cache '[ "$1" = showsrc ] && exit 0
exec /usr/bin/apt-cache "$@"'

newest=$(apt-cache showsrc libpng1.6 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)
for case in newest unfetchable unlisted; do
  deps=$work/deps-$case
  out=$(ORDALIX_DEPS=$deps PATH="$work/$case:$PATH" "$root/scripts/build-libpng" 2>&1)
  status=$?
  record=$deps/libpng-source.txt
  if [ $status != 0 ] || [ ! -s "$record" ]; then
    echo "$case: build-libpng ended with $status and no record:"; echo "$out"; fail=1; continue
  fi
  built=$(dpkg-parsechangelog -l "$deps/libpng-src/debian/changelog" -S Version)
  [ "$(head -n 1 "$record")" = "libpng1.6 $built" ] ||
    { echo "$case: the record names $(head -n 1 "$record"), the source built is $built"; fail=1; }
  case $case in
    newest) said="chosen: the newest version that apt lists" ;;
    unfetchable) said="chosen: FALLBACK: the newest version that apt lists, $newest, could not be fetched" ;;
    unlisted) said="chosen: FALLBACK: apt lists no source of libpng1.6" ;;
  esac
  grep -qF "build-libpng: libpng1.6 $built" <<<"$out" && grep -qF "build-libpng: $said" <<<"$out" ||
    { echo "$case: build-libpng does not say 'libpng1.6 $built' and '$said':"; echo "$out"; fail=1; }
  # A second run builds nothing and says again what the build tree holds.
  again=$(ORDALIX_DEPS=$deps PATH="$work/$case:$PATH" "$root/scripts/build-libpng" 2>&1)
  grep -qF "build-libpng: $said" <<<"$again" ||
    { echo "$case: a second run does not say what was built: $again"; fail=1; }
  # A record left from another version is not taken for this one's.
  sed -i '1s/.*/libpng1.6 1.0.0-1/' "$record"
  stale=$(ORDALIX_DEPS=$deps PATH="$work/$case:$PATH" "$root/scripts/build-libpng" 2>&1)
  [ "$(head -n 1 "$record")" = "libpng1.6 $built" ] && grep -qF "build-libpng: libpng1.6 $built" <<<"$stale" ||
    { echo "$case: a stale record is said and kept: $stale"; fail=1; }
done
[ $fail = 0 ] && echo "build-libpng says and records the libpng revision it builds, and why"
exit $fail
