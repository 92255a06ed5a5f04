#!/bin/sh
# Builds everything and runs every test twice: a plain build (build/), then under
# AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/). The test programs
# that drive threads also run under ThreadSanitizer (build-tsan/).
# Then every fuzz target runs briefly under libFuzzer (build-fuzz/, clang).
# Three lanes run side by side: the ASan build and its tests; the fuzz targets
# (side by side too), then the plain build and its tests; and the TSan
# programs. The plain build's window tests run as soon as their programs are
# linked, beside the rest of that build. The other lanes' output follows the
# first's.
# PCFX_JOBS sets the parallel jobs (default: all cores; the fuzz and TSan
# builds take half as many each); PCFX_SKIP_TSAN=1 skips TSan; PCFX_SKIP_FUZZ=1 skips the fuzz
# run, PCFX_FUZZ_SECONDS sets its time per target;
# PCFX_TSAN_PROGRAMS lists the test programs run under TSan (default: the host layer with
# its renderer and image drives, the CD-ROM layer, KING, sound and the SDL host, whose
# tests drive worker and audio threads).
set -eu
cd "$(dirname "$0")/.."
jobs="${PCFX_JOBS:-$(nproc)}"
side=$(( jobs / 2 > 1 ? jobs / 2 : 1 ))

stage() {
  echo "== $* ($(date +%H:%M:%S))"
}

# The folders of src/ stack in floors: an include that goes up fails at once.
stage "include floors"
python3 tools/include_graph.py --check

# The tree stays formatted as .clang-format says.
stage "formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# The lanes run where errexit does not hold: each step checks its own status.
# Builds run at nice 5 (the plain one at 10) so that the tests and fuzz
# targets beside them, some of which time what a window shows, keep their CPU.

# A lane started in the background has SIGINT ignored; the tests of Ctrl-C
# need it back (coreutils env).
restore_int=""
if env --default-signal=INT true 2>/dev/null; then restore_int="env --default-signal=INT"; fi

# Builds a configuration (NAME DIR CMAKE-ARGS...) and runs its tests, with the
# environment in $test_env. With early_windows=1 the window tests (label
# "window", one at a time) start as soon as their program and pcfx are
# linked, while the rest compiles, and the other tests follow the build.
# (The ASan build's window tests, whose program runs slower, wait for the
# whole build: beside it they miss clicks on a loaded machine.)
build_and_test() {
  name="$1"; dir="$2"; shift 2
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return 1
  windows=""
  if [ "${early_windows:-0}" = 1 ] && ninja -C "$dir" -t targets all | grep -q '^test_sdl_window:'; then
    nice -n "${build_nice:-5}" cmake --build "$dir" -j "$jobs" --target test_sdl_window pcfx || return 1
    stage "$name window tests started; the rest of the $name build"
    (
      # shellcheck disable=SC2086
      $restore_int ${test_env:-} ctest --test-dir "$dir" -L window --output-on-failure --timeout 600
      echo $? >"$log.window.$name.rc"
    ) >"$log.window.$name" 2>&1 &
    windows=$!
  fi
  build_rc=0
  nice -n "${build_nice:-5}" cmake --build "$dir" -j "$jobs" || build_rc=1
  tests_rc=0
  if [ -n "$windows" ]; then
    wait "$windows"
    stage "$name window tests"
    cat "$log.window.$name"
    [ "$(cat "$log.window.$name.rc" 2>/dev/null || echo 1)" = 0 ] || tests_rc=1
  fi
  [ "$build_rc" = 0 ] || return 1
  stage "$name tests"
  others=""
  [ -z "$windows" ] || others="-LE window"
  # shellcheck disable=SC2086
  $restore_int ${test_env:-} ctest --test-dir "$dir" -j "$jobs" $others --output-on-failure --no-tests=error \
    --timeout 600 || tests_rc=1
  return "$tests_rc"
}

# Every fuzz target for a short while on its corpus (scripts/fuzz.sh runs them
# longer), then the plain build and tests: it starts while the ASan build still
# compiles and yields to it.
fuzz_lane() {
  fuzz_rc=0
  if [ "${PCFX_SKIP_FUZZ:-0}" != 1 ]; then
    stage "fuzz targets (${PCFX_FUZZ_SECONDS:-15} s each)"
    PCFX_JOBS="$jobs" PCFX_BUILD_JOBS="$side" PCFX_BUILD_NICE=5 ./scripts/fuzz.sh "${PCFX_FUZZ_SECONDS:-15}" || fuzz_rc=1
    stage "fuzz targets done"
  fi
  # Below the ASan build, whose tests take longer.
  stage "plain build"
  build_nice=10 test_env="" early_windows=1 build_and_test plain build || return 1
  stage "plain tests done"
  return "$fuzz_rc"
}

# The TSan programs.
tsan_lane() {
  if [ "${PCFX_SKIP_TSAN:-0}" != 1 ]; then
    # The programs whose tests drive threads; those not in this tree are skipped.
    tsan_programs="${PCFX_TSAN_PROGRAMS:-test_host test_cdrom test_king test_sound test_sdl}"
    stage "TSan build and tests"
    cmake -S . -B build-tsan -G Ninja -DPCFX_TSAN=ON >/dev/null || return 1
    present=""
    for t in $tsan_programs; do
      if ninja -C build-tsan -t targets all | grep -q "^$t:"; then
        present="$present $t"
      else
        echo "-- $t: not in this tree"
      fi
    done
    # shellcheck disable=SC2086
    if [ -n "$present" ]; then nice -n 5 cmake --build build-tsan -j "$side" --target $present || return 1; fi
    # The programs run side by side, each into its own log, shown in order.
    for t in $present; do
      bin=$(find build-tsan/tests -type f -name "$t" -perm -u+x | head -n 1)
      # shellcheck disable=SC2086
      ( TSAN_OPTIONS=halt_on_error=1 $restore_int "$bin" --gtest_brief=1 >"$log.tsan.$t" 2>&1 ||
        touch "$log.tsan.failed" ) &
    done
    wait
    stage "TSan tests done"
    for t in $present; do
      echo "-- $t"
      cat "$log.tsan.$t"
      rm -f "$log.tsan.$t"
    done
    if [ -e "$log.tsan.failed" ]; then return 1; fi
  fi
}

# The first lane: the ASan build (the longest), then its tests.
main_lane() {
  stage "ASan+UBSan build"
  test_env="env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" \
    build_and_test ASan build-asan -DPCFX_SANITIZE=ON
}

log=$(mktemp)
trap 'rm -f "$log" "$log".*' EXIT
# A lane in the background: its output in $log.<lane>, its status in $log.<lane>.rc.
start_lane() {
  (
    rc=0
    "$1_lane" || rc=1
    echo "$rc" >"$log.$1.rc"
  ) >"$log.$1" 2>&1 &
}
start_lane fuzz
start_lane tsan

main_rc=0
main_lane || main_rc=1

wait
for lane in fuzz tsan; do
  cat "$log.$lane"
  if [ "$(cat "$log.$lane.rc" 2>/dev/null || echo 1)" != 0 ]; then main_rc=1; fi
done
if [ "$main_rc" != 0 ]; then
  stage "FAILED"
  exit 1
fi
stage "all tests passed"
