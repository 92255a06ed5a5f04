// Picture layer unit: ports 0x200-0x214, colour keys and fill colour, the
// decode trigger from KING's line service, the per-line latch, the horizontal
// window, drawing and the "MJPEG" state chunk. The decoder is picture_decoder.h.
// The calls the machine and the colour encoder make keep the mjpeg prefix of
// the chunk's name; the unit's own helpers are named pictureLayer.
#pragma once
#include "core/types.h"
#include "video/picture_decoder.h"
#include "video/video_settings.h"

class Surface;
struct ColourRecord;

struct MjpegUnit {
    Surface *surface;
    PictureKeyRecord key;  // keyY..keyYHigh, in the order the decoder reads them
    u32 windowWidth, windowOffset;
    u32 unusedZero;  // always 0, not saved
    u32 frameCounter;
    u32 decodedFrame;
    u32 decodedHeight;
    u32 topLine;
    u32 strips;
    u32 paletteOffset;
    u32 control;         // bit 1 horizontal wrap
    u32 unreadPortByte;  // last byte written to port 0x214; kept, never read
    PictureFillRecord fill;
    u8 scroll[2];
    u32 savedOnlyWord;  // 0 after a reset; only the chunk carries it
    i32 adjust5Offset, adjust5Width, adjust7Offset, adjust7Width;
    u8 lineFlags[256];  // bit 0 enabled, bit 1 wrap
    u32 lineScroll[256];
};

extern MjpegUnit gMjpegUnit;

// The settings link, installed by the machine: mjpeg_adjust_5mhz and
// _7mhz, read at init (the default window without a link).
struct PictureLayerLinks {
    SettingItemFn settingItem = nullptr;
};
extern PictureLayerLinks gPictureLayerLinks;

int mjpegInit(MjpegUnit &unit);
int mjpegReset(MjpegUnit &unit, u32 kind);
void mjpegFrameStart(MjpegUnit &unit);
void mjpegSetPaletteOffset(MjpegUnit &unit, u32 byte);
void mjpegSetYuvKey(MjpegUnit &unit, u32 n, u32 word);
void mjpegLineLatch(MjpegUnit &unit, u32 index, u32 enable);
u32 mjpegDecodeLine(MjpegUnit &unit, const u8 *kram, u32 address, u32 strips, u32 line);
void mjpegPrepare(MjpegUnit &unit, int x, int y, u32 scale, u32 verticalScale);
// Draws visible lines first..end-1 of the picture decoded in this frame.
void mjpegRenderLines(MjpegUnit &unit, int x, int y, u32 scale, u32 first, u32 end, const ColourRecord *record);
void pictureLayerShutdown(MjpegUnit &unit);

void pictureLayerPortWrite(u32 port, u32 value);  // 8- and 16-bit writes
void pictureLayerPortWrite32(u32 port, u32 value);

u32 pictureLayerScroll(const MjpegUnit &unit);

struct StateUnit;
extern const StateUnit kPictureLayerState;  // the "MJPEG" chunk of gMjpegUnit
