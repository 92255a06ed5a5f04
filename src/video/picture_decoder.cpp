// Picture stream walk, header cache and run-length strips.
#include "video/picture_decoder.h"

#include <cstring>

#include "core/host.h"
#include "core/profiler.h"

// Walks a coded picture in KRAM strip by strip and writes it as 256-pixel rows of host pixels.
// mjpegDecodePicture first lets scanStripHeaders compare the stream with its cache and returns at
// once when nothing changed. Otherwise it searches for each segment start, reads type and length,
// and hands the strip to the run-length decoder, the transform decoder or the test pattern. They
// share gMjpegDecoder: a strip is read from readPosition, which is left where the search for the
// next one begins.
MjpegDecoder gMjpegDecoder;

namespace {

inline u32 nextAddress(u32 address) { return (address + 1) & kPictureKramMask; }

inline u8 kramByte(const u8 *kram, u32 address) { return kram[address & kPictureKramMask]; }

inline u32 packPixel(int r, int g, int b, u32 alpha, bool swapped) {
    return swapped ? (static_cast<u32>(b) | (static_cast<u32>(g) << 8) | (static_cast<u32>(r) << 16) | (alpha << 24))
                   : (static_cast<u32>(r) | (static_cast<u32>(g) << 8) | (static_cast<u32>(b) << 16) | (alpha << 24));
}

inline int clampByte(int value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// The third byte is the high half of the length, so lengths of 0x8000 and more do not count as a
// segment start.
bool isSegmentStart(const u8 *kram, u32 address) {
    return kramByte(kram, address) == 0xFF && (kramByte(kram, address + 1) & 0xF0) == 0xF0 &&
           kramByte(kram, address + 2) < 0x80;
}

// Next payload byte; a data byte 0xFF carries one stuffing byte behind it.
u8 readStuffed(MjpegDecoder &d, u32 &remaining) {
    u8 b = kramByte(d.kram, d.readPosition);
    d.readPosition = nextAddress(d.readPosition);
    --remaining;
    // Both bytes count against the payload. The check on remaining keeps the unsigned count from
    // wrapping when 0xFF is the last byte.
    if (b == 0xFF && remaining > 0) {
        d.readPosition = nextAddress(d.readPosition);
        --remaining;
    }
    return b;
}

// A strip is 256 x 16 = 4096 pixels; endStrip is exclusive.
void fillStrips(u32 *pixels, u32 firstStrip, u32 endStrip, u32 pixel) {
    for (u32 i = firstStrip * 4096; i < endStrip * 4096; ++i) pixels[i] = pixel;
}

void drawTestPattern(u32 *out) {
    for (u32 row = 0; row < 16; ++row) {
        for (u32 col = 0; col < 256; ++col) {
            // Alpha alternates like a chessboard. Red and blue are equal, so the pixel is the same
            // in either byte order.
            u32 alpha = ((col ^ row) & 1) ? 0x80 : 0;
            out[row * 256 + col] = 0xFFu | (0xC0u << 8) | (0xFFu << 16) | (alpha << 24);
        }
    }
}

}  // namespace

int mjpegDecoderInit() {
    // A count of 0 differs from the valid counts 1..16, so the next scan finds every strip
    // changed.
    gMjpegDecoder.cachedStrips = 0;
    gMjpegDecoder.cachedKram = nullptr;
    return 1;
}

// Compares and refreshes the cache in one pass. It goes on after the first difference, because the
// later entries and the palette must be brought up to date too.
int scanStripHeaders(const u8 *kram, u32 address, u32 strips) {
    MjpegDecoder &d = gMjpegDecoder;
    int result = 1;
    u32 largestRle = 0;
    u32 position = address & kPictureKramMask;
    for (u32 s = 0; s < strips; ++s) {
        // The caller found a 0xFF in the window; one full lap always meets one.
        for (u32 tries = 0; kramByte(kram, position) != 0xFF && tries <= kPictureKramMask; ++tries)
            position = nextAddress(position);
        u32 type = kramByte(kram, position + 1);
        u32 length = (static_cast<u32>(kramByte(kram, position + 2)) << 8) | kramByte(kram, position + 3);
        u32 start = (position + 4) & kPictureKramMask;
        if (type >= 0xF0 && type <= 0xF3 && type - 0xEF > largestRle) largestRle = type - 0xEF;
        // cachedStrips keeps its old value until the loop is over, so a changed count rewrites
        // each entry in use.
        if (strips != d.cachedStrips || d.cachedStart[s] != start || d.cachedLength[s] != length) {
            d.cachedStart[s] = start;
            d.cachedLength[s] = length;
            result = 0;
        }
        // The length counts its own two bytes: a header at 0x100 with length 0x20 has start 0x104
        // and the next search begins at 0x122.
        position = (start + length - 2) & kPictureKramMask;
    }
    if (kram != d.cachedKram) {
        d.cachedKram = kram;
        result = 0;
    }
    if (largestRle) {
        // The largest type sets the size for the whole picture: 0xF2 gives 16 << 2 = 64 entries,
        // and types with fewer colour bits use the first part.
        u32 count = 16u << (largestRle - 1);
        if (d.paletteProc) {
            if (d.paletteProc(d.rlePalette, d.paletteCache, d.paletteOffset, count, &d.paletteGeneration)) result = 0;
        }
    }
    d.cachedStrips = strips;
    return result;
}

// Each byte holds the colour above the run. Type 0xF1 has 5 colour bits and 3 run bits, so 0x2B is
// colour 5, run 3. Run 0 takes the length from the next byte plus one, 1 to 256.
void decodeRunLengthStrip(u32 *out, u32 /*strip*/, u32 type, u32 count) {
    MjpegDecoder &d = gMjpegDecoder;
    const u32 colourBits = 4 + (type - 0xF0);
    const u32 runMask = (1u << (8 - colourBits)) - 1;
    u32 remaining = count;
    u32 written = 0;
    while (remaining > 0) {
        u8 b = readStuffed(d, remaining);
        u32 colour = b >> (8 - colourBits);
        u32 run = b & runMask;
        if (run == 0) {
            if (remaining == 0) return;
            run = static_cast<u32>(readStuffed(d, remaining)) + 1;
        }
        // The last run is cut at the strip's end so that it cannot write into the next strip.
        if (written + run > 4096) run = 4096 - written;
        const u32 pixel = d.rlePalette[colour];
        for (u32 i = 0; i < run; ++i) out[written + i] = pixel;
        written += run;
        if (written >= 4096) {
            // Skips what is left of the payload, so the next header search does not start inside
            // it.
            d.readPosition = (d.readPosition + remaining) & kPictureKramMask;
            return;
        }
    }
}

u32 mjpegDecodePicture(u32 *pixels, const u8 *kram, u32 address, u32 strips, const PictureKeyRecord *key,
                       const PictureFillRecord *fill, u32 *done) {
    MjpegDecoder &d = gMjpegDecoder;
    if (done) *done = 0;
    d.kram = kram;
    d.readPosition = address & kPictureKramMask;
    if (strips < 1 || strips > 16) return 0;
    // An unchanged picture returns the end of the last decode and leaves done at 0; the pixels are
    // not touched.
    if (scanStripHeaders(kram, address, strips)) return d.endAddress;
    d.endAddress = address;
    d.swapped = hostPreferredFormat(10) != 10;

    bool keyed = false;
    u32 blankAlpha = 255;
    if (key) {
        // blankAlpha is the alpha of skipped macroblocks and missing strips. Two key settings make
        // it 0; other non-zero keys test pixels only if the Y range is not empty.
        if (key->keyY == 0 && key->keyU == 0 && key->keyV == 0) {
            if (fill && fill->fillY == 0x80 && fill->fillU == 0x80 && fill->fillV == 0x80) blankAlpha = 0;
        } else if (key->keyY == 0 && key->keyU == 0x8080 && key->keyV == 0x8080) {
            blankAlpha = 0;
        } else {
            keyed = key->keyYLow < key->keyYHigh;
        }
    }

    int fy = 0, fu = 0, fv = 0;
    if (fill) {
        // The bytes are signed and 128 is added back below: fillY 0x80 is -128 and gives black
        // when U and V are 0.
        fy = static_cast<i8>(fill->fillY & 0xFF);
        fu = static_cast<i8>(fill->fillU & 0xFF);
        fv = static_cast<i8>(fill->fillV & 0xFF);
    }
    const u32 fillPixel = packPixel(clampByte(fy + 128 + ((fv * 91881) >> 16)),
                                    clampByte(fy + 128 - ((fv * 46786 + fu * 22550) >> 16)),
                                    clampByte(fy + 128 + ((fu * 116117 - fv * 79) >> 16)), blankAlpha, d.swapped);

    Profiler::start(PROFILE_PICTURE_DECODE);
    for (u32 s = 0; s < strips; ++s) {
        u32 tries = 0;
        while (tries < kPictureSearchLimit && !isSegmentStart(kram, d.readPosition)) {
            d.readPosition = nextAddress(d.readPosition);
            ++tries;
        }
        if (tries == kPictureSearchLimit) {
            // No start within the limit: this strip and those after it become black with
            // blankAlpha.
            fillStrips(pixels, s, strips, packPixel(0, 0, 0, blankAlpha, d.swapped));
            break;
        }
        u32 type = kramByte(kram, d.readPosition + 1);
        u32 length = (static_cast<u32>(kramByte(kram, d.readPosition + 2)) << 8) | kramByte(kram, d.readPosition + 3);
        d.readPosition = (d.readPosition + 4) & kPictureKramMask;
        d.dcLuma = d.dcU = d.dcV = 0;
        u32 *out = pixels + s * 4096;
        // A length below 2 would wrap to a huge unsigned payload.
        u32 payload = length >= 2 ? length - 2 : 0;
        if (type == 0xFF || type == 0xF8) {
            decodeTransformStrip(out, type, key, keyed, fillPixel);
        } else if (type <= 0xF3) {
            decodeRunLengthStrip(out, s, type, payload);
        } else {
            drawTestPattern(out);
            d.readPosition = (d.readPosition + payload) & kPictureKramMask;
        }
    }
    Profiler::stop(PROFILE_PICTURE_DECODE);
    if (done) *done = 1;
    d.endAddress = d.readPosition;
    return d.readPosition;
}
