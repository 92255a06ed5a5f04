#!/bin/sh
# Builds everything and runs every test twice: a plain build (build/), then under
# AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/). The test programs
# that drive threads also run under ThreadSanitizer (build-tsan/).
# Then every fuzz target runs briefly under libFuzzer (build-fuzz/, clang).
# PCFX_JOBS sets the parallel jobs (default: all cores); PCFX_SKIP_TSAN=1 skips TSan;
# PCFX_SKIP_FUZZ=1 skips the fuzz run, PCFX_FUZZ_SECONDS sets its time per target;
# PCFX_TSAN_PROGRAMS lists the test programs run under TSan (default: the host layer,
# the CD-ROM layer, KING, the renderer, sound and the SDL host, whose tests drive worker and audio threads).
set -eu
cd "$(dirname "$0")/.."
jobs="${PCFX_JOBS:-$(nproc)}"

stage() {
  echo "== $* ($(date +%H:%M:%S))"
}

build() {
  dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

run_tests() {
  ctest --test-dir "$1" -j "$jobs" --output-on-failure --no-tests=error --timeout 600
}

stage "plain build"
build build
stage "plain tests"
run_tests build

stage "ASan+UBSan build"
build build-asan -DPCFX_SANITIZE=ON
stage "ASan+UBSan tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_tests build-asan

if [ "${PCFX_SKIP_TSAN:-0}" != 1 ]; then
  # The programs whose tests drive threads; those not in this tree are skipped.
  tsan_programs="${PCFX_TSAN_PROGRAMS:-test_host test_cdrom test_king test_render test_sound test_sdl}"
  stage "TSan build and tests"
  cmake -S . -B build-tsan -G Ninja -DPCFX_TSAN=ON >/dev/null
  for t in $tsan_programs; do
    if ! ninja -C build-tsan -t targets all | grep -q "^$t:"; then
      echo "-- $t: not in this tree"
      continue
    fi
    cmake --build build-tsan -j "$jobs" --target "$t"
    bin=$(find build-tsan/tests -type f -name "$t" -perm -u+x | head -n 1)
    echo "-- $t"
    TSAN_OPTIONS=halt_on_error=1 "$bin" --gtest_brief=1
  done
fi
if [ "${PCFX_SKIP_FUZZ:-0}" != 1 ]; then
  # Every fuzz target for a short while on its corpus (scripts/fuzz.sh runs them longer).
  stage "fuzz targets (${PCFX_FUZZ_SECONDS:-15} s each)"
  ./scripts/fuzz.sh "${PCFX_FUZZ_SECONDS:-15}"
fi
stage "all tests passed"
