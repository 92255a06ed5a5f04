#!/bin/sh
# Builds the two KING benchmark discs into a folder:
#   make_discs.sh BUILD_DIR DISCS_DIR OUT_DIR
# OUT_DIR/bitmaploop/bitmaploop.cue and OUT_DIR/sharedpages/sharedpages.cue,
# with the identification and boot header sectors of the hexview disc (load
# and entry 0x8000, eight sectors from sector 2).
set -e
build=$1 discs=$2 out=$3
here=$(dirname "$0")
for pair in bitmap_loop:bitmaploop shared_pages:sharedpages; do
    source=${pair%%:*} name=${pair##*:}
    dir="$out/$name"
    mkdir -p "$dir"
    "$build/tools/v810as/v810as" "$here/$source.s" --origin 0x8000 -o "$dir/program.bin"
    dd if="$discs/hexview/hexview.bin" of="$dir/sector0.bin" bs=2048 skip=0 count=1 2>/dev/null
    dd if="$discs/hexview/hexview.bin" of="$dir/sector1.bin" bs=2048 skip=1 count=1 2>/dev/null
    "$build/tools/discimage/discimage" "$dir" "$name" --sector 0 "$dir/sector0.bin" --sector 1 "$dir/sector1.bin" \
        --sector 2 "$dir/program.bin" mode1:300
done
