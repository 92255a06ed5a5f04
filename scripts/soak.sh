#!/bin/sh
# Soak: runs a disc for FRAMES frames (default 100000) with random pads in a
# Release build and prints the resident size every 10 seconds, then the first
# and last samples, so a leak shows as a rising figure.
#   scripts/soak.sh [DISC] [FRAMES]
set -eu
cd "$(dirname "$0")/.."
disc="${1:-../shared/discs/ctrlr/ctrlr.cue}"
frames="${2:-100000}"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "${PCFX_JOBS:-$(nproc)}" --target pcfx-headless
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A new random button set on each port every 7 frames.
awk -v n="$frames" 'BEGIN { srand(1); split("I II III IV V VI SELECT RUN UP RIGHT DOWN LEFT", b, " ");
  for (f = 1; f <= n; f += 7) for (p = 1; p <= 2; p++) { s = ""; for (k = 1; k <= 12; k++) if (rand() < 0.25) s = s (s == "" ? "" : "+") b[k];
  print f, p, (s == "" ? "none" : s) } }' > "$work/pads.txt"
./build-release/host/pcfx-headless "$disc" --frames "$frames" --pads "$work/pads.txt" --data "$work/data" &
pid=$!
samples=""
# The first sample comes once the machine has started.
while sleep 10 && kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && { echo "soak: rss $rss kB"; samples="$samples $rss"; }
done
wait "$pid"
set -- $samples
first="${1:-0}"
eval "last=\${$#}"
echo "soak.rss_first: $first kB"
echo "soak.rss_last: $last kB"
