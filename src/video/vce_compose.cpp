// Frame composition: the visible lines cut into bands of equal control and
// priority words, each band's layers drawn back to front with cellophane.
#include <algorithm>
#include <cstring>

#include "core/speed_paths.h"
#include "king/king.h"
#include "video/picture_layer.h"
#include "video/vce.h"
#include "video/vdc.h"
#include "video/video_settings.h"

namespace {

// Composes the 224 visible lines from the per-line snapshots. vceRenderFrame prepares the used
// layers, works out their blend records, and hands each band of equal control and priority words
// to vceComposeLines, with full-frame fills before or after the layers. The colour correction is
// either the last fill or folded into the converted colours: vceChooseCorrection decides this at
// the first display line, and vceRenderFrame withdraws it if the finished frame does not allow it.
// vceRedrawFrame replays the stored lines into the layer units and then renders again.
enum Chip : u32 { CHIP_NONE = 0, CHIP_PICTURE = 1, CHIP_KING = 2, CHIP_VDC = 3, CHIP_MIXED = 4 };

// One row per order-table slot: enable bit of register 0, LayerId, priority
// shift in the priority word, chip, selector shift in register 14.
struct LayerRow {
    u32 enableBit, id, priorityShift, chip, selectorShift;
};

constexpr LayerRow kSlots[8] = {
    {0, 0, 0, CHIP_NONE, 0},  // slot 0 stays empty
    {14, LAYER_PICTURE, 8, CHIP_PICTURE, 12},
    {8, LAYER_VDC_BACKGROUND, 0, CHIP_VDC, 0},
    {9, LAYER_VDC_SPRITES, 4, CHIP_VDC, 2},
    {10, LAYER_BG0, 16, CHIP_KING, 4},
    {11, LAYER_BG1, 20, CHIP_KING, 6},
    {12, LAYER_BG2, 24, CHIP_KING, 8},
    {13, LAYER_BG3, 28, CHIP_KING, 10},
};

// Bits 8-11 count eighths: 4 gives 127 and 8 gives 255. Values 9 to 15 would exceed a byte and are
// capped at 255.
inline u32 coefficient(u32 word) { return std::min<u32>(255, ((word >> 8) & 15) * 255 >> 3); }

inline u32 withAlpha(u32 colour, u32 alpha) { return (colour & 0x00FFFFFF) | alpha << 24; }

void fullFrameFill(const Vce *vce, const ColourRecord &record, int alpha) {
    DrawList *list = gDrawList;
    list->blendForRecord(record);
    list->setColourPremultiplied(record, alpha);
    list->begin(PRIM_RECTS);
    list->fillRect(0, 0, static_cast<i32>(vce->outputScale * vce->outputWidth), VCE_VISIBLE_LINES);
    list->end();
}

// Moves enable bits 10-13 to bits 0-3, and BG0 sets bit 4 as well: 0x0C00 gives 0x13.
u32 kingMask(u32 used) {
    u32 mask = (used >> 10) & 15;
    if (used & 0x400) mask |= 0x10;
    return mask;
}

void renderLayer(Vce *vce, u32 id, int x, int y, int first, int end, const ColourRecord &record) {
    switch (id) {
    case LAYER_VDC_BACKGROUND:
        vdcRenderBackground(gVdcPair.get(), x, y, static_cast<int>(vce->vdcScale), first, end, &record, 0x33);
        break;
    case LAYER_VDC_SPRITES:
        vdcRenderSprites(gVdcPair.get(), x, y, static_cast<int>(vce->vdcScale), first, end, &record, 0x33,
                         vce->registers[VCE_SPRITE_CELLOPHANE]);
        break;
    case LAYER_PICTURE:
        mjpegRenderLines(gMjpegUnit, x, y, vce->pictureScale, static_cast<u32>(first), static_cast<u32>(end), &record);
        break;
    default:
        kingRenderBgLayer(gKing, x, y, vce->kingScale, static_cast<u32>(first), static_cast<u32>(end), &record,
                          id - LAYER_BG0, kingMask(vce->armedLayers ^ VCE_ARMED_ALL));
        break;
    }
}

u32 correctionSetting() {
    VideoSettings settings;
    vceReadSettings(&settings);
    return static_cast<u32>(std::clamp(settings.colorCorrection, 0, 128));
}

// Whether every pixel of a frame with these layers comes unblended from a
// converted colour: no layer through a coefficient pair, no overlay that
// blends, no picture layer (the picture's colours are converted apart).
bool blendFree(const Vce *vce, u32 used) {
    const u32 *r = vce->registers;
    if (used & 0x4000) return false;
    if (r[VCE_CELLOPHANE] & 0x3FFF) return false;
    // Mode 3 lays the fixed colour over the layers. Coefficients 0 and 255 leave the picture
    // unchanged, and vceRenderFrame skips the fill for the same pair. Mode 2 passes, as its fill
    // is an opaque converted colour.
    if (((r[VCE_CELLOPHANE] >> 14) & 3) == 3)
        return coefficient(r[VCE_COEFFICIENT_0]) == 0 && coefficient(r[VCE_COEFFICIENT_0 + 1]) == 255;
    return true;
}

// Frames in a row that were blend-free before the correction is folded.
constexpr u32 kSteadyFrames = 8;

void setCorrectionFolded(Vce *vce, u32 c) {
    // An unchanged value must not move the generation, or each frame would convert every palette
    // again.
    if (vce->correctionFolded == c) return;
    vce->correctionFolded = c;
    vce->adjustGeneration++;  // every palette converts again
}

}  // namespace

void vceChooseCorrection(Vce *vce) {
    // The enables at the first display line are only a forecast, since a game can switch on
    // another layer further down. vceRenderFrame checks the layers really used and drops the fold
    // if the forecast failed.
    const bool fold = gSpeedPaths.foldCorrection && vce->correctionFoldable >= kSteadyFrames &&
                      blendFree(vce, vce->registers[VCE_CONTROL] & VCE_ARMED_ALL);
    setCorrectionFolded(vce, fold ? correctionSetting() : 0);
}

void vceComposeLines(Vce *vce, int x, int y, int first, int end, u32 control, u32 priorities) {
    u8 order[128];
    std::memset(order, 0, sizeof order);
    for (u32 slot = 1; slot < 8; slot++) {
        const LayerRow &row = kSlots[slot];
        if (!(control & (1u << row.enableBit))) continue;
        u32 priority = (priorities >> row.priorityShift) & 15;
        // Sorts by position: 16 priorities of 8 slots, low numbers drawn first and so furthest
        // back. At priority 3, sprites (slot 3) take entry 27 and BG0 (slot 4) entry 28, so on a
        // tie the higher slot lies on top.
        order[priority * 8 + slot] = static_cast<u8>(slot);
    }
    u32 chip = ((vce->registers[VCE_CELLOPHANE] >> 14) & 3) == 2 ? CHIP_MIXED : CHIP_NONE;
    for (u32 index = 0; index < 128; index++) {
        u32 slot = order[index];
        if (!slot) continue;
        const LayerRow &row = kSlots[slot];
        ColourRecord record;
        // Layers are drawn opaque as long as they all come from one chip. The first layer from
        // another chip uses its cellophane record and sets CHIP_MIXED, which matches no row, so
        // all later layers do too: BG0, BG1, VDC background, BG2 draws two plain and two blended.
        // Mode 2 starts mixed because the fixed colour already lies beneath.
        if (chip == CHIP_NONE || chip == row.chip) {
            record = {withAlpha(vce->layerBlend[row.id].colour, 0xFF), 0};
            chip = row.chip;
        } else {
            record = vce->layerBlend[row.id];
            chip = CHIP_MIXED;
        }
        renderLayer(vce, row.id, x, y, first, end, record);
    }
}

void vceRenderFrame(Vce *vce, int x, int y, int width, int height, int alpha) {
    u32 used = vce->armedLayers ^ VCE_ARMED_ALL;
    const u32 c = correctionSetting();
    const bool foldable = alpha == 256 && blendFree(vce, used);
    vce->correctionFoldable = foldable ? std::min(vce->correctionFoldable + 1, kSteadyFrames) : 0;
    if (vce->correctionFolded && (!foldable || vce->correctionFolded != c)) {
        // The colours carry a correction this frame cannot use (a blend began
        // during the picture): they are converted again and the frame drawn
        // again, with the frame pass.
        setCorrectionFolded(vce, 0);
        // The clear colour goes through the same correction, so it is converted after the fold is
        // dropped. The nested render then finds correctionFolded at 0 and cannot come back here.
        gDrawList->clear(vceYuvToHost(vce, VCE_CLEAR_COLOUR, 1));
        vceRedrawFrame(vce, x, y, width, height, alpha);
        return;
    }
    if (used & 0x3C00) kingRenderBgs(gKing, x, y, vce->kingScale, kingMask(used));
    if (used & 0x300) vdcPairPrepare(gVdcPair.get(), x, y, static_cast<int>(vce->vdcScale), 1);
    if (used & 0x4000) mjpegPrepare(gMjpegUnit, x, y, vce->pictureScale, 1);
    const u32 *r = vce->registers;
    u32 mode = (r[VCE_CELLOPHANE] >> 14) & 3;
    if (mode == 2) {
        ColourRecord record = {withAlpha(vceYuvToHost(vce, r[VCE_FIXED_COLOUR], 1), 0xFF), 0};
        fullFrameFill(vce, record, alpha);
    }
    // Every record is made neutral first, because the loop below skips layers with selector 0 and
    // would leave them the previous frame's coefficients.
    for (ColourRecord &record : vce->layerBlend) record = {0xFFFFFFFF, 0};
    for (u32 slot = 1; slot < 8; slot++) {
        const LayerRow &row = kSlots[slot];
        u32 selector = (r[VCE_CELLOPHANE] >> row.selectorShift) & 3;
        if (!selector) continue;
        // Selectors 1 to 3 pick a register pair: selector 2 reads 18 and 19. The first sets the
        // layer's own alpha, the second the share kept of what is already drawn.
        u32 c1 = r[VCE_COEFFICIENT_0 + 2 * (selector - 1)];
        u32 c2 = r[VCE_COEFFICIENT_0 + 1 + 2 * (selector - 1)];
        vce->layerBlend[row.id] = {withAlpha(0xFFFFFFFF, coefficient(c1)), coefficient(c2)};
    }
    u32 start = 0;
    while (start < VCE_VISIBLE_LINES) {
        u32 control = vce->controlSnapshot[start + VCE_VISIBLE_FIRST];
        u32 priorities = vce->prioritySnapshot[start + VCE_VISIBLE_FIRST];
        u32 stop = start + 1;
        while (stop < VCE_VISIBLE_LINES && vce->controlSnapshot[stop + VCE_VISIBLE_FIRST] == control &&
               vce->prioritySnapshot[stop + VCE_VISIBLE_FIRST] == priorities)
            stop++;
        if (control) vceComposeLines(vce, x, y, static_cast<int>(start), static_cast<int>(stop), control, priorities);
        start = stop;
    }
    if (mode == 3) {
        u32 a = coefficient(r[VCE_COEFFICIENT_0]);
        u32 l = coefficient(r[VCE_COEFFICIENT_0 + 1]);
        if (!(a == 0 && l == 255)) {
            ColourRecord record = {withAlpha(vceYuvToHost(vce, r[VCE_FIXED_COLOUR], 1), a), l};
            fullFrameFill(vce, record, alpha);
        }
    }
    // Folded, the colours drawn carry the correction already.
    if (c && !vce->correctionFolded) {
        // Uses the same c and 256 - c as vceCorrectPixel, so folded and unfolded frames match. It
        // comes last to cover the layers and the fixed colour alike.
        ColourRecord record = {c | c << 8 | c << 16 | 0xFF000000u, 256 - c};
        fullFrameFill(vce, record, alpha);
    }
}

// Repeats the line steps from the 240 stored control words, with a local armed mask so that the
// frame's own record of used layers stays intact. Each layer unit must have its line state back
// before vceRenderFrame draws from it, and the end calls wait until all lines are replayed.
void vceRedrawFrame(Vce *vce, int x, int y, int width, int height, int alpha) {
    VdcPair *pair = gVdcPair.get();
    u32 armed = VCE_ARMED_ALL;
    for (u32 i = 0; i < 240; i++) {
        u32 c = vce->controlSnapshot[i];
        u32 newly = armed & c;
        if (newly) {
            armed &= ~newly;
            if (newly & 0x100) vdcPairRedrawStart(pair);
            if (newly & 0x3C00) kingInvalidateBgCaches(gKing, (newly >> 10) & 15);
        }
        vdcPairReplayLine(pair, i, (c >> 8) & 3, (c >> 6) & 3);
        kingReplayLineWindows(gKing, i);
    }
    u32 used = armed ^ VCE_ARMED_ALL;
    if (used & 0x100) vdcPairRedrawEnd(pair);
    if (used & 0x3C00) kingFlushBgTiles(gKing, (used >> 10) & 15);
    vceRenderFrame(vce, x, y, width, height, alpha);
}
