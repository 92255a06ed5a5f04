#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer (build-fuzz/) and runs each on
# its corpus for SECONDS (default 20), as many side by side as there are jobs
# (PCFX_JOBS, default: all cores; PCFX_BUILD_JOBS and PCFX_BUILD_NICE for the build), printing executions per second and the
# coverage reached. New inputs go to a scratch copy; a crash is saved as
# fuzz/crashes/<target>-* and the script fails.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#   scripts/fuzz.sh --seeds     rewrites fuzz/corpus from the project's own code
set -eu
cd "$(dirname "$0")/.."
jobs="${PCFX_JOBS:-$(nproc)}"

if [ "${1:-}" = "--seeds" ]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j "$jobs" --target fuzz_seeds
  rm -rf fuzz/corpus
  ./build/fuzz/fuzz_seeds fuzz/corpus
  exit 0
fi

seconds="${1:-20}"
[ $# -gt 0 ] && shift
targets="$*"
[ -n "$targets" ] || targets=$(ls fuzz/targets | sed 's/\.cpp$//')
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPCFX_FUZZ=ON >/dev/null
# shellcheck disable=SC2046
nice -n "${PCFX_BUILD_NICE:-0}" cmake --build build-fuzz -j "${PCFX_BUILD_JOBS:-$jobs}" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p fuzz/crashes

# One target on its corpus; its line goes to $scratch/<target>.line.
fuzz_one() {
  t="$1"
  mkdir -p "$scratch/$t"
  [ -d "fuzz/corpus/$t" ] && cp -r "fuzz/corpus/$t/." "$scratch/$t/"
  log="$scratch/$t.log"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "./build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -artifact_prefix="fuzz/crashes/$t-" -print_final_stats=1 "$scratch/$t" >"$log" 2>&1; then
    execs=$(grep -o 'exec/s: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    echo "fuzz.$t: ${execs:-0} exec/s, coverage ${cov:-0}" >"$scratch/$t.line"
  else
    { echo "fuzz.$t: FAILED (input saved under fuzz/crashes/)"; tail -n 40 "$log"; } >"$scratch/$t.line"
    touch "$scratch/failed"
  fi
}

# The targets run side by side, one per core (PCFX_JOBS), in rounds.
running=0
for t in $targets; do
  fuzz_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait
for t in $targets; do cat "$scratch/$t.line"; done
[ ! -e "$scratch/failed" ]
