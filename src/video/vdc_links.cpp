// The VDCs' links and the one starting point they do not share with KING.
#include "video/vdc_links.h"

#include "video/vce.h"

VdcLinks gVdcLinks;

void vdcReadSettings(VideoSettings *out) {
    if (gVdcLinks.readSettings) gVdcLinks.readSettings(out);
    else videoDefaultSettings(out);
}

u32 vdcEncoderPaletteToHost(u32 *out, u32 *cached, u32 first, u32 pixelMode, u32 *generationSlot) {
    return vcePaletteToHost(&gVce, out, cached, first, pixelMode, generationSlot);
}
