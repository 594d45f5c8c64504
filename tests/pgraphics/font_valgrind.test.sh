#!/usr/bin/env bash
# A process that draws with several faces (embedded, installed, fallback, synthetic styles, a second thread,
# a font that outlives the cache) runs under valgrind without invalid reads or writes and exits with
# status 0. valgrind cannot run the AddressSanitizer build, so the check builds the graphics libraries
# without sanitizers in a folder of its own (kept between runs, so later runs only relink) and links a
# small driver (font_valgrind_driver.cc) against them.
set -uo pipefail
src="${QV_SOURCE_DIR:?}"
build="${QV_BUILD_DIR:?}/font-valgrind"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/font-valgrind.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT

if ! command -v valgrind >/dev/null; then
  echo "SKIP: valgrind not installed"
  exit 0
fi

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
if ! cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DQV_SANITIZE=OFF \
      -DQV_TESTS=OFF -DQV_APP=OFF -DQV_BENCH=OFF >"$tmp/configure.log" 2>&1; then
  cat "$tmp/configure.log"; echo "FAIL: configure"; exit 1
fi
if ! cmake --build "$build" --target qv_pgraphics -j"$jobs" >"$tmp/build.log" 2>&1; then
  tail -40 "$tmp/build.log"; echo "FAIL: build"; exit 1
fi
# shellcheck disable=SC2046
if ! g++ -std=c++17 -O1 -g -I"$src/lib" "$src/tests/pgraphics/font_valgrind_driver.cc" -o "$tmp/driver" \
      "$build/lib/pgraphics/libqv_pgraphics.a" "$build/lib/platform/libqv_platform.a" "$build/lib/base/libqv_base.a" \
      $(pkg-config --cflags --libs cairo cairo-ft freetype2 fontconfig libpng libzip pugixml) \
      -ltinyxml -lbz2 -lz -pthread >"$tmp/link.log" 2>&1; then
  cat "$tmp/link.log"; echo "FAIL: driver build"; exit 1
fi

valgrind --tool=memcheck --error-exitcode=99 --leak-check=no --track-origins=no -q \
  "$tmp/driver" >"$tmp/out.txt" 2>"$tmp/valgrind.txt"
status=$?
if [ $status -ne 0 ] || [ "$(cat "$tmp/out.txt")" != "ok" ] || grep -q "Invalid \(read\|write\|free\)" "$tmp/valgrind.txt"; then
  cat "$tmp/out.txt" "$tmp/valgrind.txt" | head -80
  echo "FAIL: driver under valgrind exited with $status"
  exit 1
fi
echo "PASS"
