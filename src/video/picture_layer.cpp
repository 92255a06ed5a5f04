// Picture layer unit around the picture decoder.
#include <cstring>

#include "king/king.h"
#include "king/king_state.h"
#include "core/chunk_file.h"
#include "render/draw_list.h"
#include "render/surface.h"
#include "machine/bus.h"
#include "machine/game_quirks.h"
#include "machine/v810.h"
#include "video/picture_layer.h"
#include "video/vce.h"

// Keeps the surface the picture decoder draws into and places its rows on the display. Port writes
// set scroll, control and fill colour; mjpegLineLatch records scroll and enable for each raster
// line; mjpegDecodeLine decodes a picture and notes its top line; mjpegRenderLines draws lines
// with equal latches as one run. A picture shows only while the frame counter equals the one it
// was decoded in, so it must be decoded again after each mjpegFrameStart. mjpegPrepare sets the
// window that drawing needs.
MjpegUnit gMjpegUnit;
PictureLayerLinks gPictureLayerLinks;

namespace {

void readAdjust(MjpegUnit &unit) {
    const LineAdjust adjust = readLineAdjust(gPictureLayerLinks.settingItem, "mjpeg_adjust_5mhz", "mjpeg_adjust_7mhz");
    unit.adjust5Offset = adjust.offset5;
    unit.adjust5Width = adjust.width5;
    unit.adjust7Offset = adjust.offset7;
    unit.adjust7Width = adjust.width7;
}

// Looks at the first two bytes only; the decoder's own search also tests the length byte.
bool pictureStartAt(const u8 *kram, u32 address) {
    return kram[address & 0x3FFFF] == 0xFF && (kram[(address + 1) & 0x3FFFF] & 0xF0) == 0xF0;
}

void hideLayer(MjpegUnit &unit, u32 line) {
    // Reset starts the frame counter at 1, so 0 marks a picture that does not belong to the
    // current frame.
    unit.decodedFrame = 0;
    unit.strips = 0;
    unit.decodedHeight = 0;
    unit.topLine = line;
}

bool scrollLocked() { return gGameQuirks.pictureScrollStaysZero; }

// The run-length palette from the colour encoder's palette: 16 to 128 entries, entry 0 transparent.
u32 encoderPalette(u32 *out, u32 *cached, u32 first, u32 count, u32 *generation) {
    // Rounds the count up to the next palette size: 33 to 64 entries give mode 18.
    const u32 mode = count <= 16 ? 16 : count <= 32 ? 17 : count <= 64 ? 18 : 19;
    return vcePaletteToHost(&gVce, out, cached, first, mode, generation);
}

}  // namespace

int mjpegInit(MjpegUnit &unit) {
    BusHandlerBlock *page = nullptr;
    if (!busHandlerSlot(&gCpu, &page, 0x200, BUS_SLOT_IO_PAGE)) return 0;
    page->write8 = pictureLayerPortWrite;
    page->write16 = pictureLayerPortWrite;
    page->write32 = pictureLayerPortWrite32;
    // A second call keeps the existing surface. A new one is stored only after create has
    // succeeded, so unit.surface is never half made.
    if (!unit.surface) {
        Surface *surface = new Surface;
        if (!surface) return 0;
        if (!surface->create(256, 256, 10)) {
            delete surface;
            return 0;
        }
        surface->setHint(1);
        unit.surface = surface;
    }
    gMjpegDecoder.paletteProc = encoderPalette;
    if (!mjpegDecoderInit()) return 0;
    readAdjust(unit);
    return 1;
}

// Kind 0 clears registers, latches and keys. Other kinds keep them and only retire the decoded
// picture. Both empty the decoder's header cache.
int mjpegReset(MjpegUnit &unit, u32 kind) {
    if (kind == 0) {
        unit.control = 0;
        // The fill bytes are read as signed, so 128 for Y with 0 for U and V is black.
        unit.fill.fillY = 128;
        unit.fill.fillU = unit.fill.fillV = 0;
        unit.scroll[0] = unit.scroll[1] = 0;
        unit.savedOnlyWord = 0;
        unit.frameCounter = 1;
        unit.decodedFrame = unit.decodedHeight = unit.topLine = unit.strips = 0;
        unit.windowWidth = 0;
        std::memset(unit.lineFlags, 0, sizeof unit.lineFlags);
        std::memset(unit.lineScroll, 0, sizeof unit.lineScroll);
        std::memset(&unit.key, 0, sizeof unit.key);
    } else {
        unit.frameCounter = 1;
        unit.decodedFrame = 0;
    }
    return mjpegDecoderInit();
}

void mjpegFrameStart(MjpegUnit &unit) { ++unit.frameCounter; }

void mjpegSetPaletteOffset(MjpegUnit &unit, u32 byte) {
    // Gives a multiple of 16 below 512: byte 0x25 doubles to 0x4A and is cut to 0x40. The unit's
    // copy goes into the saved state, the decoder's copy is the one used.
    unit.paletteOffset = (byte * 2) & 0x1F0;
    gMjpegDecoder.paletteOffset = unit.paletteOffset;
}

// The low byte is the lower bound and the high byte the upper one. Both are centred on 128 and
// widened by 1 below and 2 above: word 0x9070 gives -17 and 18. Numbers above 2 are ignored.
void mjpegSetYuvKey(MjpegUnit &unit, u32 n, u32 word) {
    if (n > 2) return;
    const i32 low = static_cast<i32>(word & 0xFF) - 129;
    const i32 high = static_cast<i32>((word >> 8) & 0xFF) - 126;
    // n steps through neighbouring Y, U and V fields, so their order in the record must stay as it
    // is.
    PictureKeyRecord &k = unit.key;
    (&k.keyY)[n] = word;
    (&k.lowY)[n] = low;
    (&k.highY)[n] = high;
    if (n == 0) {
        // The exact Y bounds, -16 and 16 in the example; the decoder uses them to see whether the
        // key range is empty.
        k.keyYLow = static_cast<i32>(word & 0xFF) - 128;
        k.keyYHigh = static_cast<i32>((word >> 8) & 0xFF) - 128;
    }
}

void mjpegLineLatch(MjpegUnit &unit, u32 index, u32 enable) {
    index &= 255;
    // Bit 0 shows the line and bit 1 makes its scroll wrap round. Both are fixed here, so a later
    // port write changes only lines not yet latched.
    unit.lineFlags[index] = static_cast<u8>((unit.control & 2) | (enable & 1));
    unit.lineScroll[index] = pictureLayerScroll(unit) & 0x1FF;
}

u32 pictureLayerScroll(const MjpegUnit &unit) { return unit.scroll[0] | (u32(unit.scroll[1]) << 8); }

// Returns the address behind the picture, or the address it was given when there is nothing to
// decode or the surface cannot be used.
u32 mjpegDecodeLine(MjpegUnit &unit, const u8 *kram, u32 address, u32 strips, u32 line) {
    if (strips > 16) strips = 16;
    if (strips == 0) {
        hideLayer(unit, line);
        return address;
    }
    u32 at = address & 0x3FFFF;
    u32 tries = 0;
    while (tries < kPictureSearchLimit && !pictureStartAt(kram, at)) {
        at = (at + 1) & 0x3FFFF;
        ++tries;
    }
    if (tries == kPictureSearchLimit) {
        hideLayer(unit, line);
        return address;
    }
    u32 result = address;
    void *pixels = nullptr;
    int pitch = 0;
    i32 format = 0;
    // The decoder writes rows 1024 bytes apart; any other layout is not decoded into.
    if (unit.surface && unit.surface->lock(&pixels, &pitch, &format)) {
        if (pixels && pitch == 1024) {
            u32 done = 0;
            result = mjpegDecodePicture(static_cast<u32 *>(pixels), kram, at, strips, &unit.key, &unit.fill, &done);
            // Also needed when the decoder found the picture unchanged: the surface still holds
            // it, and this marks it for the current frame.
            unit.decodedFrame = unit.frameCounter;
        }
        unit.surface->unlock(1);
    }
    unit.strips = strips;
    unit.decodedHeight = strips * 16;
    unit.topLine = line;
    return result;
}

void mjpegPrepare(MjpegUnit &unit, int, int, u32 scale, u32) {
    // Scale 4 takes the 7 MHz adjustment, every other scale the 5 MHz one.
    if (scale == 4) {
        unit.windowOffset = static_cast<u32>(unit.adjust7Offset);
        unit.windowWidth = static_cast<u32>(unit.adjust7Width);
    } else {
        unit.windowOffset = static_cast<u32>(unit.adjust5Offset);
        unit.windowWidth = static_cast<u32>(unit.adjust5Width);
    }
}

namespace {

void drawRows(MjpegUnit &unit, int x, int y, u32 scale, int d, int sx, int width, int top, int s, int e,
              const ColourRecord &record) {
    // Rows r of the picture lie on visible line top + r.
    const int first = top > s ? top : s;
    const int end = (top + static_cast<int>(unit.decodedHeight)) < e ? top + static_cast<int>(unit.decodedHeight) : e;
    if (end <= first) return;
    const int sourceRow = first - top;
    const int count = end - first;
    unit.surface->setColourRecord(record, 256);
    const i32 texels[4] = {sx, sourceRow, sx + width, sourceRow + count};
    unit.surface->drawQuad((x + d) * static_cast<int>(scale), y + first, width * static_cast<int>(scale), count, texels);
}

void drawRun(MjpegUnit &unit, int x, int y, u32 scale, u32 s, u32 e, const ColourRecord &record) {
    int sx = static_cast<int>(unit.lineScroll[s + 8]);
    const bool wrap = unit.lineFlags[s + 8] & 2;
    int offset = static_cast<int>(unit.windowOffset);
    int width = 256, d = 0;
    // Without wrapping, a scroll of 256..511 counts as negative: with window offset 0, 500 becomes
    // -12, so the picture starts 12 pixels further right and is 244 wide.
    if (!wrap && sx >= 256) {
        offset += sx - 512;
        sx = 0;
    }
    if (offset < 0) {
        width = 256 + offset;
        d = -offset;
    } else if (offset > 0) {
        sx += offset;
        width = 256 - offset;
    }
    // Without wrapping the source must end at column 255; with wrapping it may run past it.
    if (!wrap && sx + width > 256) width = 256 - sx;
    if (d + width > static_cast<int>(unit.windowWidth)) width = static_cast<int>(unit.windowWidth) - d;
    if (width < 1) return;
    const int top = static_cast<int>(unit.topLine) - 14;
    drawRows(unit, x, y, scale, d, sx, width, top, static_cast<int>(s), static_cast<int>(e), record);
    // Rows past raster line 262 come round to the top of the display.
    drawRows(unit, x, y, scale, d, sx, width, top - 262, static_cast<int>(s), static_cast<int>(e), record);
}

}  // namespace

void mjpegRenderLines(MjpegUnit &unit, int x, int y, u32 scale, u32 first, u32 end, const ColourRecord *record) {
    if (unit.decodedFrame != unit.frameCounter || unit.decodedHeight == 0 || unit.windowWidth == 0) return;
    // The limit of 224 also keeps the latch index, at most 223 + 8, inside the 256 entries.
    if (!unit.surface || !record || end > 224) return;
    u32 runStart = first;
    bool inRun = false;
    // Runs one step past the last line, where shown is false, so that a run still open at the end
    // gets drawn.
    for (u32 line = first; line <= end; ++line) {
        const bool shown = line < end && (unit.lineFlags[line + 8] & 1);
        const bool same = inRun && shown && unit.lineFlags[line + 8] == unit.lineFlags[runStart + 8] &&
                          unit.lineScroll[line + 8] == unit.lineScroll[runStart + 8];
        if (inRun && !same) {
            drawRun(unit, x, y, scale, runStart, line, *record);
            inRun = false;
        }
        if (shown && !inRun) {
            runStart = line;
            inRun = true;
        }
    }
}

void pictureLayerPortWrite(u32 port, u32 value) {
    MjpegUnit &unit = gMjpegUnit;
    const u32 byte = value & 0xFF;
    // Only the low 12 bits of the port and the low byte of the value count; 8-bit and 16-bit
    // writes both arrive here.
    switch (port & 0xFFF) {
    case 0x200: unit.scroll[0] = static_cast<u8>(scrollLocked() ? 0 : byte); break;
    case 0x202: unit.scroll[1] = static_cast<u8>(scrollLocked() ? 0 : byte); break;
    case 0x204: unit.control = byte; break;
    case 0x208: unit.fill.fillY = byte; break;
    case 0x20C: unit.fill.fillU = byte; break;
    case 0x210: unit.fill.fillV = byte; break;
    case 0x214: unit.unreadPortByte = byte; break;
    default: break;
    }
}

void pictureLayerPortWrite32(u32 port, u32 value) {
    if ((port & 0xFFF) != 0x200) return;
    // The two scroll bytes sit in separate halves of the word: 0x00010034 sets scroll 0x134.
    gMjpegUnit.scroll[0] = static_cast<u8>(value);
    gMjpegUnit.scroll[1] = static_cast<u8>(value >> 16);
}

namespace {

// Every field in file order; the palette offset came with version 257, the line latches with 258.
void walkPicture(MjpegUnit &unit, StateWalk &w) {
    w.words(&unit.control);
    w.words(&unit.fill.fillY);
    w.words(&unit.fill.fillU);
    w.words(&unit.fill.fillV);
    // The two scroll bytes travel as one word, so they are joined for the walk and split again
    // behind it.
    u32 scrollWord = pictureLayerScroll(unit);
    w.word(scrollWord);
    unit.scroll[0] = static_cast<u8>(scrollWord);
    unit.scroll[1] = static_cast<u8>(scrollWord >> 8);
    w.words(&unit.savedOnlyWord);
    // The key record is walked as 11 plain words, so its field order and size are part of the
    // saved format.
    w.words(reinterpret_cast<u32 *>(&unit.key), 11);
    if (w.has(257)) w.words(&unit.paletteOffset);
    if (w.has(258)) {
        w.bytes(unit.lineFlags, 256);
        w.words(unit.lineScroll, 256);
    }
}

int settlePicture(MjpegUnit &unit, u32 version) {
    // The exact Y bounds follow from keyY and are worked out again instead of being taken from the
    // file.
    unit.key.keyYLow = static_cast<i32>(unit.key.keyY & 0xFF) - 128;
    unit.key.keyYHigh = static_cast<i32>((unit.key.keyY >> 8) & 0xFF) - 128;
    // Older states have no palette offset, so it comes from the colour encoder's register 7 with
    // the same formula as mjpegSetPaletteOffset.
    if (version < 257) unit.paletteOffset = (gVce.registers[7] * 2) & 0x1F0;
    return 1;
}

// The decoder reads its own copy of the offset, which the walk does not reach.
void loadedPicture(MjpegUnit &unit) { gMjpegDecoder.paletteOffset = unit.paletteOffset; }

// The picture layer's chunk is never compressed.
constexpr u32 kPictureStateVersion = 258;
constexpr StateChunk<MjpegUnit> kPictureChunk = {.version = kPictureStateVersion,
                                                 .walk = walkPicture,
                                                 .settle = settlePicture,
                                                 .loaded = loadedPicture,
                                                 .tag = "MJPEG",
                                                 .minVersion = 256};

}  // namespace

constinit const StateUnit kPictureLayerState = stateUnit<kPictureChunk, [] { return &gMjpegUnit; }>();

void pictureLayerShutdown(MjpegUnit &unit) {
    delete unit.surface;
    // A cleared pointer makes a second shutdown harmless and lets mjpegInit create a new surface.
    unit.surface = nullptr;
}
