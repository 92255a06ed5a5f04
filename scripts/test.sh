#!/bin/sh
# Builds and runs every test twice: a plain build, then under ASan+UBSan.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
run() {
  dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=ignore
}
run build
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run build-asan -DPCFX_SANITIZE=ON
