// Picture layer unit around the picture decoder.
#include <cstring>

#include "king/king.h"
#include "king/king_state.h"
#include "video/picture_layer.h"

MjpegUnit gMjpegUnit;

namespace {

void readAdjust(MjpegUnit *unit) {
    i32 v[4];
    const bool ok = kingSettingItem("mjpeg_adjust_5mhz", 0, &v[0]) && kingSettingItem("mjpeg_adjust_5mhz", 1, &v[1]) &&
                    kingSettingItem("mjpeg_adjust_7mhz", 0, &v[2]) && kingSettingItem("mjpeg_adjust_7mhz", 1, &v[3]);
    if (!ok) v[0] = v[2] = 4, v[1] = v[3] = 252;
    unit->adjust5Offset = v[0];
    unit->adjust5Width = v[1];
    unit->adjust7Offset = v[2];
    unit->adjust7Width = v[3];
}

bool pictureStartAt(const u8 *kram, u32 address) {
    return kram[address & 0x3FFFF] == 0xFF && (kram[(address + 1) & 0x3FFFF] & 0xF0) == 0xF0;
}

void hideLayer(MjpegUnit *unit, u32 line) {
    unit->decodedFrame = 0;
    unit->strips = 0;
    unit->decodedHeight = 0;
    unit->topLine = line;
}

bool scrollLocked() { return kingBootHeaderCrc() == 0xE95A8757; }

}  // namespace

int mjpegInit(MjpegUnit *unit) {
    // not yet built: cpu (busHandlerSlot: write handlers of page 0x200)
    // not yet built: render (Surface 256 x 256, format 10, setHint 1)
    if (!mjpegDecoderInit()) return 0;
    readAdjust(unit);
    return 1;
}

int mjpegReset(MjpegUnit *unit, u32 kind) {
    if (kind == 0) {
        unit->control = 0;
        unit->fill.fillY = 128;
        unit->fill.fillU = unit->fill.fillV = 0;
        unit->scroll[0] = unit->scroll[1] = 0;
        unit->reserved2 = 0;
        unit->frameCounter = 1;
        unit->decodedFrame = unit->decodedHeight = unit->topLine = unit->strips = 0;
        unit->windowWidth = 0;
        std::memset(unit->lineFlags, 0, sizeof unit->lineFlags);
        std::memset(unit->lineScroll, 0, sizeof unit->lineScroll);
        std::memset(&unit->key, 0, sizeof unit->key);
    } else {
        unit->frameCounter = 1;
        unit->decodedFrame = 0;
    }
    return mjpegDecoderInit();
}

void mjpegFrameStart(MjpegUnit *unit) { ++unit->frameCounter; }

void mjpegSetPaletteOffset(MjpegUnit *unit, u32 byte) {
    unit->paletteOffset = (byte * 2) & 0x1F0;
    gMjpegDecoder.paletteOffset = unit->paletteOffset;
}

void mjpegSetYuvKey(MjpegUnit *unit, u32 n, u32 word) {
    if (n > 2) return;
    const i32 low = static_cast<i32>(word & 0xFF) - 129;
    const i32 high = static_cast<i32>((word >> 8) & 0xFF) - 126;
    PictureKeyRecord &k = unit->key;
    (&k.keyY)[n] = word;
    (&k.lowY)[n] = low;
    (&k.highY)[n] = high;
    if (n == 0) {
        k.keyYLow = static_cast<i32>(word & 0xFF) - 128;
        k.keyYHigh = static_cast<i32>((word >> 8) & 0xFF) - 128;
    }
}

void mjpegLineLatch(MjpegUnit *unit, u32 index, u32 enable) {
    index &= 255;
    unit->lineFlags[index] = static_cast<u8>((unit->control & 2) | (enable & 1));
    unit->lineScroll[index] = mjpegScroll(unit) & 0x1FF;
}

u32 mjpegScroll(const MjpegUnit *unit) { return unit->scroll[0] | (u32(unit->scroll[1]) << 8); }

u32 mjpegDecodeLine(MjpegUnit *unit, const u8 *kram, u32 address, u32 strips, u32 line) {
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
    // not yet built: render (Surface::lock / unlock around mjpegDecodePicture; an unlockable surface decodes nothing)
    (void)at;
    unit->strips = strips;
    unit->decodedHeight = strips * 16;
    unit->topLine = line;
    return result;
}

void mjpegPrepare(MjpegUnit *unit, int, int, u32 scale, u32) {
    if (scale == 4) {
        unit->windowOffset = static_cast<u32>(unit->adjust7Offset);
        unit->windowWidth = static_cast<u32>(unit->adjust7Width);
    } else {
        unit->windowOffset = static_cast<u32>(unit->adjust5Offset);
        unit->windowWidth = static_cast<u32>(unit->adjust5Width);
    }
}
// not yet built: render (mjpegRenderLines through Surface::setColourRecord and Surface::drawQuad)

void mjpegPortWrite(u32 port, u32 value) {
    MjpegUnit *unit = &gMjpegUnit;
    const u32 byte = value & 0xFF;
    switch (port & 0xFFF) {
    case 0x200: unit->scroll[0] = static_cast<u8>(scrollLocked() ? 0 : byte); break;
    case 0x202: unit->scroll[1] = static_cast<u8>(scrollLocked() ? 0 : byte); break;
    case 0x204: unit->control = byte; break;
    case 0x208: unit->fill.fillY = byte; break;
    case 0x20C: unit->fill.fillU = byte; break;
    case 0x210: unit->fill.fillV = byte; break;
    case 0x214: unit->port214 = byte; break;
    default: break;
    }
}

void mjpegPortWrite32(u32 port, u32 value) {
    if ((port & 0xFFF) != 0x200) return;
    gMjpegUnit.scroll[0] = static_cast<u8>(value);
    gMjpegUnit.scroll[1] = static_cast<u8>(value >> 16);
}

namespace {

int mjpegStateGroups(MjpegUnit *unit, KingStateIo *io, u32 version) {
    u32 scrollWord = mjpegScroll(unit);
    u32 head[8] = {unit->control, unit->fill.fillY, unit->fill.fillU, unit->fill.fillV, scrollWord, unit->reserved2};
    u32 key[11];
    std::memcpy(key, &unit->key, sizeof key);
    int ok = io->words(head, 6) && io->words(key, 11);
    if (!ok) return 0;
    u32 palette = unit->paletteOffset;
    if (version >= 257 && !io->words(&palette, 1)) return 0;
    u8 flags[256];
    u32 scroll[256];
    std::memcpy(flags, unit->lineFlags, sizeof flags);
    std::memcpy(scroll, unit->lineScroll, sizeof scroll);
    if (version > 257 && !(io->bytes(flags, 256) && io->words(scroll, 256))) return 0;
    if (!io->saving()) {
        unit->control = head[0];
        unit->fill = {head[1], head[2], head[3]};
        unit->scroll[0] = static_cast<u8>(head[4]);
        unit->scroll[1] = static_cast<u8>(head[4] >> 8);
        unit->reserved2 = head[5];
        std::memcpy(&unit->key, key, sizeof key);
        unit->key.keyYLow = static_cast<i32>(unit->key.keyY & 0xFF) - 128;
        unit->key.keyYHigh = static_cast<i32>((unit->key.keyY >> 8) & 0xFF) - 128;
        if (version >= 257) unit->paletteOffset = palette;
        std::memcpy(unit->lineFlags, flags, sizeof flags);
        std::memcpy(unit->lineScroll, scroll, sizeof scroll);
        // not yet built: video (older chunks take the offset from colour-encoder register 7)
        gMjpegDecoder.paletteOffset = unit->paletteOffset;
    }
    return 1;
}

}  // namespace

int mjpegSaveState(MjpegUnit *unit, KingStateIo *io) {
    // not yet built: core (ChunkFile::writeHeader "MJPEG" 258 and endChunk)
    mjpegStateGroups(unit, io, 258);
    return io->status();
}

int mjpegLoadState(MjpegUnit *unit, KingStateIo *io, const char *tag, u32 version) {
    if (std::strcmp(tag, "MJPEG") != 0) return 0;
    if (version >= 256) mjpegStateGroups(unit, io, version);
    return io->status();
}
