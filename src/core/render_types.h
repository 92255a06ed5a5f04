// The names the core and the host's renderer share: draw-list commands and
// their operands (primitives, blends, capabilities, mark tests, state kinds)
// and the surface pixel formats.
#pragma once
#include "core/types.h"

enum DrawCommandCode : u32 {
    DL_END = 0,            // end of a buffer that did not end with a primitive
    DL_SWITCH = 2,         // word 1: capability << 0 | on (bit 0)
    DL_BEGIN = 3,          // word 1: DrawPrimitive
    DL_END_PRIMITIVE = 4,  // closes the open primitive
    DL_STATE = 5,          // word 1: DrawStateKind; word 2: surface handle for kind 2
    DL_BLEND = 6,          // word 1: BlendMode
    DL_RESERVED_7 = 7,     // words 1, 2
    DL_TEST = 8,           // word 1: DrawTestOp, 2: reference, 3: mask
    DL_RESERVED_9 = 9,     // words 4, 5, 6
    DL_RESERVED_10 = 10,   // words 7, 8
    DL_RESERVED_11 = 11,   // word 3
    DL_LEVEL = 12,         // word 1: opacity 0..256
    DL_COLOUR = 13,        // word 1: colour word
    DL_LINE = 14,          // words 1-4: x0, y0, x1, y1 (end point not drawn)
    DL_RESERVED_15 = 15,   // words 1-6
    DL_FILL_RECT = 16,     // words 1-4: left, top, right, bottom (exclusive)
    DL_QUAD = 17,          // words 1-4: rectangle; 5-8: sx0, sy0, sx1, sy1 texels
};

enum DrawPrimitive : u32 {
    PRIM_LINES = 0,
    PRIM_RECTS = 1,
    PRIM_QUADS = 2,
};

enum BlendMode : i32 {
    BLEND_REPLACE = 0,  // dst = src
    BLEND_ALPHA = 2,    // dst = src * a + dst * (1 - a)
    BLEND_RECORD = 3,   // dst = src + dst * a (src premultiplied)
};

enum DrawCapability : u32 {
    CAP_COLOUR_WRITE = 0,
    CAP_MARK_TEST = 2,
    CAP_PICTURE_PATH = 4,  // around the picture quad for filter values beyond 1
};

enum DrawTestOp : u32 {
    TEST_SET = 2,    // mark = mark & ~m | r & m
    TEST_CLAIM = 3,  // the same, only where (mark & m) < r
    TEST_EQUAL = 4,  // draw only where (mark & m) == r
};

enum DrawStateKind : u32 {
    STATE_TEXTURE_OFF = 0,
    STATE_TEXTURE_ON = 1,
    STATE_BIND = 2,
};

// Pixel formats, with the byte order of one pixel in memory.
enum SurfaceFormat : i32 {
    SURFACE_NONE = 0,
    SURFACE_ALPHA = 4,      // 1 byte: alpha (glyph atlases)
    SURFACE_LUM_ALPHA = 5,  // 2 bytes: luminance, alpha
    SURFACE_HOST_6 = 6,     // 6-8: host formats the core does not convert into
    SURFACE_HOST_7 = 7,
    SURFACE_HOST_8 = 8,
    SURFACE_RGB = 9,    // 3 bytes: red, green, blue
    SURFACE_RGBA = 10,  // 4 bytes: red, green, blue, alpha (a colour word)
    SURFACE_BGRA = 11,  // 4 bytes: blue, green, red, alpha
};
