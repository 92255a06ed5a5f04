#include "render/render_spans.h"

namespace render {

namespace {

inline u32 ch(u32 v, int i) { return (v >> (8 * i)) & 0xFF; }

// One pixel: source s (already modulated), destination d; returns the new
// destination. Level L scales the step from d to the mode's result.
template <int Mode, bool FullLevel>
inline u32 blendPixel(u32 s, u32 d, u32 level) {
    u32 sa = s >> 24;
    u32 out = 0;
    for (int i = 0; i < 4; ++i) {
        u32 sc = ch(s, i), dc = ch(d, i), r;
        if (Mode == 0) {
            r = sc;
        } else if (Mode == 2) {
            r = i < 3 ? div255(sc * sa + dc * (255 - sa)) : sa + div255(dc * (255 - sa));
        } else {
            if (i < 3) {
                r = sc + div255(dc * sa);
                r = r > 255 ? 255 : r;
            } else {
                r = dc;
            }
        }
        if (!FullLevel) r = (r * level + dc * (256 - level)) >> 8;
        out |= r << (8 * i);
    }
    return out;
}

inline u32 modulate(u32 t, u32 c) {
    return div255(ch(t, 0) * ch(c, 0)) | div255(ch(t, 1) * ch(c, 1)) << 8 |
           div255(ch(t, 2) * ch(c, 2)) << 16 | div255(ch(t, 3) * ch(c, 3)) << 24;
}

template <int Mode, int Test, bool Write, bool FullLevel, bool Textured>
void span(u32 *__restrict dst, u8 *__restrict marks, const u32 *__restrict tex, int n,
          const SpanParams &p) {
    const u32 colour = p.colour, level = p.level;
    const u8 ref = static_cast<u8>(p.ref), mask = static_cast<u8>(p.mask);
    const u8 keep = static_cast<u8>(~mask), put = static_cast<u8>(ref & mask);
    for (int i = 0; i < n; ++i) {
        u32 s = Textured ? modulate(tex[i], colour) : colour;
        bool draw = (s >> 24) != 0;
        if (Test != TEST_NONE) {
            u8 m = marks[i];
            if (Test == TEST_EQUAL) draw = draw && static_cast<u8>(m & mask) == ref;
            if (Test == TEST_CLAIM) draw = draw && static_cast<u8>(m & mask) < ref;
            if (Test == TEST_SET || Test == TEST_CLAIM)
                marks[i] = draw ? static_cast<u8>((m & keep) | put) : m;
        }
        if (Write) {
            u32 d = dst[i];
            u32 o = blendPixel<Mode, FullLevel>(s, d, level);
            dst[i] = draw ? o : d;
        }
    }
}

template <int Mode, int Test, bool Write, bool FullLevel>
SpanFn pickTextured(bool textured) {
    return textured ? &span<Mode, Test, Write, FullLevel, true> : &span<Mode, Test, Write, FullLevel, false>;
}

template <int Mode, int Test, bool Write>
SpanFn pickLevel(bool textured, u32 level) {
    return level >= 256 ? pickTextured<Mode, Test, Write, true>(textured)
                        : pickTextured<Mode, Test, Write, false>(textured);
}

template <int Mode, int Test>
SpanFn pickWrite(bool write, bool textured, u32 level) {
    return write ? pickLevel<Mode, Test, true>(textured, level) : pickLevel<Mode, Test, false>(textured, level);
}

template <int Mode>
SpanFn pickTest(int test, bool write, bool textured, u32 level) {
    switch (test) {
    case TEST_SET: return pickWrite<Mode, TEST_SET>(write, textured, level);
    case TEST_CLAIM: return pickWrite<Mode, TEST_CLAIM>(write, textured, level);
    case TEST_EQUAL: return pickWrite<Mode, TEST_EQUAL>(write, textured, level);
    default: return pickWrite<Mode, TEST_NONE>(write, textured, level);
    }
}

}  // namespace

SpanFn pickSpan(int blend, int test, bool colourWrite, bool textured, u32 level) {
    bool writesMarks = test == TEST_SET || test == TEST_CLAIM;
    if (!colourWrite && !writesMarks) return nullptr;
    switch (blend) {
    case 2: return pickTest<2>(test, colourWrite, textured, level);
    case 3: return pickTest<3>(test, colourWrite, textured, level);
    default: return pickTest<0>(test, colourWrite, textured, level);
    }
}

}  // namespace render
