#!/bin/sh
# Builds the CPU-bound benchmark disc into a folder:
#   make_cpu_disc.sh BUILD_DIR DISCS_DIR OUT_DIR
# The identification and boot header sectors (load and entry 0x8000, eight
# sectors from sector 2) come from the hexview disc; the program is
# cpu_loop.s assembled with v810as.
set -e
build=$1 discs=$2 out=$3
here=$(dirname "$0")
mkdir -p "$out"
"$build/tools/v810as/v810as" "$here/cpu_loop.s" --origin 0x8000 -o "$out/program.bin"
dd if="$discs/hexview/hexview.bin" of="$out/sector0.bin" bs=2048 skip=0 count=1 2>/dev/null
dd if="$discs/hexview/hexview.bin" of="$out/sector1.bin" bs=2048 skip=1 count=1 2>/dev/null
"$build/tools/discimage/discimage" "$out" cpuloop --sector 0 "$out/sector0.bin" --sector 1 "$out/sector1.bin" \
    --sector 2 "$out/program.bin" mode1:300
