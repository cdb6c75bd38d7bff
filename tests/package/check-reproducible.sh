#!/usr/bin/env bash
# Builds the shipped programs and the zip twice, in two fresh clones of the same commit with build
# trees of their own, and compares them byte for byte. The second clone lies in a folder whose path
# holds a space, parentheses and an umlaut, as a user's may: the build and its staging of the
# program folder work there, and where the clone lies shows in nothing it makes.
# check-reproducible.sh SOURCE_DIR WORK_DIR FIND_ROOTS (the CMAKE_FIND_ROOT_PATH, colon-separated)
#   LIBPNG_SOURCE_DIR (its LICENSE goes into the notices)
set -euo pipefail
source=$1 work=$2 roots=${3//:/;} pngSource=$4
commit=$(git -C "$source" rev-parse HEAD)
second="b (Kopie) ä"
rm -rf "$work"
mkdir -p "$work"
build_once() {
  local dir=$work/$1
  git clone -q --no-checkout "$source" "$dir/src"
  git -C "$dir/src" checkout -q --detach "$commit"
  cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DORDALIX_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$dir/src/cmake/mingw-i686.cmake" -DCMAKE_FIND_ROOT_PATH="$roots" \
    -DORDALIX_LIBPNG_SOURCE_DIR="$pngSource" >"$dir/log" 2>&1
  cmake --build "$dir/build" --target zip stage_banners stage_test_helper \
    -j "$(nproc 2>/dev/null || echo 2)" >>"$dir/log" 2>&1
}
build_once a &
first=$!
build_once "$second" &
secondBuild=$!
status=0
wait $first || { echo "first build failed:"; tail -20 "$work/a/log"; status=1; }
wait $secondBuild || { echo "second build failed:"; tail -20 "$work/$second/log"; status=1; }
[ $status = 0 ] || exit 1
zip=Ordalix-$(sed -n 's/^project(Ordalix VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")-win32.zip
for f in Ordalix/Ordalix.exe Ordalix/Vesk.exe Ordalix/Lizenzen.txt Ordalix/LiesMich.txt "$zip" SHA256SUMS; do
  if cmp -s "$work/a/build/$f" "$work/$second/build/$f"; then
    echo "$f: identical, SHA-256 $(sha256sum <"$work/a/build/$f" | cut -d' ' -f1)"
  else
    echo "$f: differs"; cmp -l "$work/a/build/$f" "$work/$second/build/$f" | head -5; status=1
  fi
done
[ $status = 0 ] && rm -rf "$work"
exit $status
