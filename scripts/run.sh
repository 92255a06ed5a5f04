#!/bin/sh
# Sets everything up and runs the emulator.
# Usage: scripts/run.sh [DISC...] [pcfx options]
# With a disc it plays it in the pcfx window. Without one it opens the pcfx
# main menu when there is a display, and otherwise runs the memory viewer test
# disc of the shared disc folder headless, saving its picture as hexview.png.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target pcfx pcfx-headless
if [ $# -gt 0 ]; then
  exec "$root/build/host/pcfx" "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/host/pcfx"
fi
for d in "${PCFX_DISCS_DIR:-}" "$root/../shared/discs"; do
  if [ -n "$d" ] && [ -f "$d/hexview/hexview.cue" ]; then
    exec "$root/build/host/pcfx-headless" "$d/hexview/hexview.cue" --frames 300 --png 300:hexview.png --bench
  fi
done
echo "run.sh: no display, no disc given and no test disc found; usage: scripts/run.sh DISC [options]" >&2
exit 2
