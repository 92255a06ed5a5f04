// Picture decoder: expands run-length and transform-coded pictures from KRAM
// into the picture layer's 256 x 256 surface of 32-bit pixels.
//   picture_decoder.cpp      stream walk, header cache, run-length strips
//   picture_decoder_dct.cpp  transform-coded strips (Huffman, dequantise, IDCT, colour)
#pragma once
#include "core/types.h"

// Colour keys as the picture layer keeps them (centred bounds).
struct PictureKeyRecord {
    u32 keyY, keyU, keyV;
    i32 lowY, lowU, lowV;
    i32 keyYLow;
    i32 highY, highU, highV;
    i32 keyYHigh;
};

// Fill colour of skipped macroblocks: low byte of each word, signed.
struct PictureFillRecord {
    u32 fillY, fillU, fillV;
};

// Converts `count` colour-encoder palette entries starting at `first` into host
// pixels (entry 0 transparent), comparing with and updating `cached`; returns
// non-zero when an entry changed. The picture layer supplies it.
using PicturePaletteProc = u32 (*)(u32 *out, u32 *cached, u32 first, u32 count, u32 *generationSlot);

constexpr u32 kPictureKramMask = 0x3FFFF;  // decoder reads wrap inside 256 KB
constexpr u32 kPictureSearchLimit = 4096;

struct MjpegDecoder {
    u32 readPosition;
    const u8 *kram;

    // Bit reader of transform-coded data (picture_decoder_dct.cpp).
    u32 bitBuffer;
    u32 bitCount;
    u32 bytesThisStrip;  // bytes the reader consumed in the current strip
    u32 exhausted;       // the strip read past its whole window: it cannot end

    u16 lumaStored[64], lumaActive[64], chromaStored[64], chromaActive[64];
    i16 blocks[6][64];  // luma 0..3 (TL, BL, TR, BR), U, V
    i32 dcLuma, dcU, dcV;

    u32 rlePalette[128];
    u32 paletteCache[128];
    u32 paletteGeneration;
    u32 paletteOffset;  // first colour-encoder entry of the run-length palette
    PicturePaletteProc paletteProc;

    const u8 *cachedKram;
    u32 cachedStrips;
    u32 cachedStart[16];
    u32 cachedLength[16];
    u32 endAddress;

    // Byte order of the target: 1 = blue, green, red, alpha.
    u32 swapped;
};

extern MjpegDecoder gMjpegDecoder;

// Empties the header cache so that the next call decodes.
int mjpegDecoderInit();

// Draws strips x 16 rows of 256 pixels (rows 256 pixels apart); returns the KRAM
// address just behind the picture, or 0 when strips is outside 1..16.
u32 mjpegDecodePicture(u32 *pixels, const u8 *kram, u32 address, u32 strips, const PictureKeyRecord *key,
                       const PictureFillRecord *fill, u32 *done);

// 1 when headers, KRAM array and run-length palette are unchanged since the last walk.
int scanStripHeaders(const u8 *kram, u32 address, u32 strips);

void decodeRunLengthStrip(u32 *out, u32 strip, u32 type, u32 count);

// Transform-coded strip from the read position into the strip's first pixel.
// keyed: apply the colour key of `key`; fillPixel: colour of skipped macroblocks.
void decodeTransformStrip(u32 *out, u32 type, const PictureKeyRecord *key, bool keyed, u32 fillPixel);

// Pieces of the transform decoder, open for tests.
void idctBlock(i16 *block);
void buildIdctTables();
