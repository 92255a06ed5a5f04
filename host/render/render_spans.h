// Span loops of the software renderer: one instantiation per blend mode,
// mark test, colour-write and level case, so that the inner loops stay
// branch-free and the compiler can vectorise them.
#pragma once
#include <cstdint>

#include "core/render_types.h"
#include "core/types.h"

namespace render {

constexpr int kTestNone = 0;  // no mark test; otherwise a DrawTestOp

struct SpanParams {
    u32 colour;  // current colour word (R, G, B, A bytes)
    u32 level;   // 0..256
    u32 ref;     // mark reference
    u32 mask;    // mark mask
};

// round(x / 255) for 0 <= x <= 65535
inline u16 div255(u16 x) {
    x = static_cast<u16>(x + 128);
    return static_cast<u16>((x + (x >> 8)) >> 8);
}

// dst: target pixels; marks: the target's marks (may be unused); tex: n
// source pixels already modulated (textured), or unused (the colour alone).
// With cols, source pixel i is tex[cols[i]] (a scaled or wrapped quad row).
using SpanFn = void (*)(u32 *__restrict dst, u8 *__restrict marks, const u32 *__restrict tex,
                        const int *__restrict cols, int n, const SpanParams &p);

// The loop for a case; null when the case changes nothing (colour writes
// off and no mark written).
SpanFn pickSpan(int blend, int test, bool colourWrite, bool textured, u32 level);

// row[i] = src[cols[i]] for i < n; true when a texel of the row is
// transparent (alpha 0).
bool gatherRow(const u32 *__restrict src, const int *__restrict cols, int n, u32 *__restrict row);

// The same for a widening row: texel j of src[0..m) covers runs[j] pixels
// (1 to longest, at most kMaxRun), one after another. row needs kMaxRun - 1
// pixels of room past the row's end.
constexpr int kMaxRun = 8;
bool spreadRow(const u32 *__restrict src, const u8 *__restrict runs, int m, int longest, u32 *__restrict row);

// The copy of texels that skips transparent ones (and, tested, pixels whose
// marks under mask differ from ref), onto n pixels that all hold colour:
// the same pixels as the span, written without reading the target.
void copyOverColour(u32 *dst, const u8 *marks, const u32 *tex, const int *cols, int n, bool tested, u32 ref, u32 mask,
                    u32 colour);

// Smooth sampling: the upper and lower rows mixed by wy (the lower one's
// share, 0..255) over texels lo..hi into mixed (hi - lo + 1 words; not used
// when wy is 0), then out[i] = texels c0[i] and c1[i] of that mixed by wx[i].
void smoothRow(const u32 *upper, const u32 *lower, int lo, int hi, u32 wy, const int *c0, const int *c1, const u8 *wx,
               int n, u32 *mixed, u32 *out);

// Texels times the colour, channel by channel (round(t * c / 255)).
void modulate(const u32 *texels, int n, u32 colour, u32 *out);

}  // namespace render
