#include "render/render_spans.h"

#include <cstring>

namespace render {

namespace {

// Spans are worked in chunks of 16 pixels held in small local buffers: every
// inner loop has a fixed trip count over plain bytes or words, which the
// compiler turns into vector code; the pixels short of a whole chunk go one
// by one through the same rules.
constexpr int kChunk = 16;

union Chunk {
    u32 px[kChunk];
    u8 b[kChunk * 4];
};

typedef u32 W4 __attribute__((vector_size(16)));

// The hot loops below are plain loops over chunks of W pixels for the
// compiler to vectorise; each is built twice, for the baseline processor and
// for one with 256-bit vectors, and the loader picks the one that runs here.
// A span goes through chunks of 32, then of 8, then pixel by pixel.
// ThreadSanitizer cannot run the loader's picking code (it runs before the
// sanitizer is set up), so such builds keep the baseline loops only.
#if defined(__SANITIZE_THREAD__) || defined(__clang__)  // clang clones no templates
#define WIDE_LOOP
#else
#define WIDE_LOOP __attribute__((target_clones("avx2", "default")))
#endif

// The colour-record blend of the colour alone over whole chunks; returns the
// pixels done. The source alpha byte is 0 and its factor 255, so the target's
// alpha comes out unchanged.
template <int W>
WIDE_LOOP int recordFillChunks(u32 *__restrict dst, u32 colour, int n) {
    alignas(32) u8 s[W * 4], f[W * 4];
    const u8 a = static_cast<u8>(colour >> 24);
    for (int j = 0; j < W * 4; j += 4) {
        s[j] = static_cast<u8>(colour);
        s[j + 1] = static_cast<u8>(colour >> 8);
        s[j + 2] = static_cast<u8>(colour >> 16);
        s[j + 3] = 0;
        f[j] = f[j + 1] = f[j + 2] = a;
        f[j + 3] = 255;
    }
    int i = 0;
    for (; i + W <= n; i += W) {
        u8 *__restrict d = reinterpret_cast<u8 *>(dst + i);
        for (int j = 0; j < W * 4; ++j) {
            // round(x / 255) as ((x + 128) * 257) >> 16
            u16 x = static_cast<u16>(d[j] * f[j] + 128);
            u16 v = static_cast<u16>(s[j] + ((x * 257u) >> 16));
            d[j] = static_cast<u8>(v > 255 ? 255 : v);
        }
    }
    return i;
}

// Texels i .. i + W - 1 of a span row, through the column table if any.
template <int W>
inline void gatherChunk(u32 *__restrict t, const u32 *__restrict src, const int *__restrict cols, int i) {
    if (cols)
        for (int j = 0; j < W; ++j) t[j] = src[cols[i + j]];
    else
        for (int j = 0; j < W; ++j) t[j] = src[i + j];
}

// The layer pass over whole chunks: texels copied where the marks equal the
// reference and the texel is not transparent; returns the pixels done.
template <int W>
WIDE_LOOP int testedCopyChunks(u32 *__restrict dst, const u8 *__restrict marks, const u32 *__restrict src,
                               const int *__restrict cols, int n, u32 ref, u32 mask) {
    const u8 r = static_cast<u8>(ref), m = static_cast<u8>(mask);
    int i = 0;
    for (; i + W <= n; i += W) {
        alignas(32) u32 t[W];
        gatherChunk<W>(t, src, cols, i);
        for (int j = 0; j < W; ++j) {
            bool draw = (marks[i + j] & m) == r && (t[j] >> 24) != 0;
            dst[i + j] = draw ? t[j] : dst[i + j];
        }
    }
    return i;
}

// The same copy onto pixels that all hold one colour (a clear not written
// yet): the pixel becomes the texel where it is drawn and the colour
// elsewhere, so the target is written once and not read.
template <int W, bool Tested>
WIDE_LOOP int copyOverChunks(u32 *__restrict dst, const u8 *__restrict marks, const u32 *__restrict src,
                             const int *__restrict cols, int n, u32 ref, u32 mask, u32 colour) {
    const u8 r = static_cast<u8>(ref), m = static_cast<u8>(mask);
    int i = 0;
    for (; i + W <= n; i += W) {
        alignas(32) u32 t[W];
        gatherChunk<W>(t, src, cols, i);
        for (int j = 0; j < W; ++j) {
            const bool pass = Tested ? (marks[i + j] & m) == r : true;
            const bool draw = ((t[j] >> 24) != 0) & pass;
            dst[i + j] = draw ? t[j] : colour;
        }
    }
    return i;
}

// The colour-record blend of texels over whole chunks, tested against the
// marks or not: s + round(d * a / 255) per colour, saturated, the target's
// alpha kept; transparent texels (and failed tests) leave the pixel.
inline u32 recordChannel(u32 s, u32 d, u32 a, int shift) {
    u32 x = ((d >> shift) & 0xFF) * a + 128;
    u32 v = ((s >> shift) & 0xFF) + ((x + (x >> 8)) >> 8);
    return (v > 255 ? 255 : v) << shift;
}

template <int W, bool Tested>
WIDE_LOOP int recordChunks(u32 *__restrict dst, const u8 *__restrict marks, const u32 *__restrict src,
                           const int *__restrict cols, int n, u32 ref, u32 mask) {
    int i = 0;
    for (; i + W <= n; i += W) {
        alignas(32) u32 t[W];
        gatherChunk<W>(t, src, cols, i);
        for (int j = 0; j < W; ++j) {
            const u32 s = t[j], d = dst[i + j], a = s >> 24;
            const u32 o = recordChannel(s, d, a, 0) | recordChannel(s, d, a, 8) | recordChannel(s, d, a, 16) |
                          (d & 0xFF000000u);
            const bool pass = Tested ? (marks[i + j] & mask) == ref : true;
            const bool draw = (a != 0) & pass;
            dst[i + j] = draw ? o : d;
        }
    }
    return i;
}

// The preparation passes over whole chunks: marks written where a texel is
// not transparent (and, claiming, where the marks are below the reference);
// colours untouched. below is 256 when every mark counts as below.
template <int W>
WIDE_LOOP int marksOnlyChunks(u8 *__restrict marks, const u32 *__restrict src, const int *__restrict cols, int n,
                              u32 below, u32 ref, u32 mask) {
    const u8 keep = static_cast<u8>(~mask), put = static_cast<u8>(ref & mask);
    int i = 0;
    for (; i + W <= n; i += W) {
        alignas(32) u32 t[W];
        gatherChunk<W>(t, src, cols, i);
        for (int j = 0; j < W; ++j) {
            u8 k = marks[i + j];
            bool draw = (t[j] >> 24) != 0 && static_cast<u32>(k & mask) < below;
            marks[i + j] = draw ? static_cast<u8>((k & keep) | put) : k;
        }
    }
    return i;
}

// round(x / 255) in both 16-bit lanes (each x at most 65025)
inline u32 div255Lanes(u32 x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// each 16-bit lane (at most 510) kept to 255
inline u32 saturateLanes(u32 x) {
    u32 over = x & 0x01000100u;
    return (x | (over - (over >> 8))) & 0x00FF00FFu;
}

// One pixel by the same rules, for the short ends of spans: a partly filled
// chunk would cost more in memory stalls than it saves.
template <int Mode, int Test, bool Write, bool FullLevel>
inline void onePixel(u32 s, u32 &dst, u8 &mark, const SpanParams &p) {
    const u8 mask = static_cast<u8>(p.mask), ref = static_cast<u8>(p.ref);
    bool draw = (s >> 24) != 0;
    if (Test != kTestNone) {
        u8 v = static_cast<u8>(mark & mask);
        if (Test == TEST_EQUAL) draw = draw && v == ref;
        if (Test == TEST_CLAIM) draw = draw && v < ref;
        if ((Test == TEST_SET || Test == TEST_CLAIM) && draw) mark = static_cast<u8>((mark & ~mask) | (ref & mask));
    }
    if (!Write || !draw) return;
    // two channels a word: red and blue, then green and alpha, in 16-bit lanes
    const u32 d = dst, a = s >> 24, lanes = 0x00FF00FFu;
    const u32 drb = d & lanes, dga = (d >> 8) & lanes;
    u32 rb, ga;
    if (Mode == 3) {
        rb = saturateLanes((s & lanes) + div255Lanes(drb * a));
        ga = saturateLanes(((s >> 8) & 0xFF) + div255Lanes((dga & 0xFF) * a)) | (dga & 0x00FF0000u);
    } else if (Mode == 2) {
        rb = div255Lanes((s & lanes) * a + drb * (255 - a));
        ga = div255Lanes((((s >> 8) & 0xFF) | 0x00FF0000u) * a + dga * (255 - a));
    } else {
        rb = s & lanes;
        ga = (s >> 8) & lanes;
    }
    if (!FullLevel) {
        rb = ((rb * p.level + drb * (256 - p.level)) >> 8) & lanes;
        ga = ((ga * p.level + dga * (256 - p.level)) >> 8) & lanes;
    }
    dst = rb | ga << 8;
}

template <int Mode, int Test, bool Write, bool FullLevel, bool Textured>
void span(u32 *__restrict dst, u8 *__restrict marks, const u32 *__restrict tex, const int *__restrict cols, int n,
          const SpanParams &p) {
    const u32 colour = p.colour;  // the source when there are no texels
    const u16 level = static_cast<u16>(p.level), rest = static_cast<u16>(256 - p.level);
    const u8 ref = static_cast<u8>(p.ref), mask = static_cast<u8>(p.mask);
    const u8 keep = static_cast<u8>(~mask), put = static_cast<u8>(ref & mask);

    if (!Textured && Test == kTestNone && Write && FullLevel && Mode == 0) {
        if (!(colour >> 24)) return;
        int i = 0;
        for (; i + kChunk <= n; i += kChunk)
            for (int k = 0; k < kChunk; ++k) dst[i + k] = colour;
        for (; i < n; ++i) dst[i] = colour;
        return;
    }
    // The passes of the video layers: whole chunks through the wide loops,
    // the rest pixel by pixel.
    int done = -1;
    if (Textured && !Write && (Test == TEST_SET || Test == TEST_CLAIM)) {
        const u32 below = Test == TEST_CLAIM ? ref : 256;
        done = marksOnlyChunks<32>(marks, tex, cols, n, below, ref, mask);
        done += cols ? marksOnlyChunks<8>(marks + done, tex, cols + done, n - done, below, ref, mask)
                     : marksOnlyChunks<8>(marks + done, tex + done, nullptr, n - done, below, ref, mask);
    }
    if (Textured && Test == TEST_EQUAL && Write && FullLevel && Mode == 0) {
        done = testedCopyChunks<32>(dst, marks, tex, cols, n, ref, mask);
        done += cols ? testedCopyChunks<8>(dst + done, marks + done, tex, cols + done, n - done, ref, mask)
                     : testedCopyChunks<8>(dst + done, marks + done, tex + done, nullptr, n - done, ref, mask);
    }
    if (Textured && (Test == kTestNone || Test == TEST_EQUAL) && Write && FullLevel && Mode == 3) {
        constexpr bool tested = Test == TEST_EQUAL;
        done = recordChunks<32, tested>(dst, marks, tex, cols, n, ref, mask);
        done += cols ? recordChunks<8, tested>(dst + done, marks + done, tex, cols + done, n - done, ref, mask)
                     : recordChunks<8, tested>(dst + done, marks + done, tex + done, nullptr, n - done, ref, mask);
    }
    if (!Textured && Test == kTestNone && Write && FullLevel && Mode == 3) {
        if (!(colour >> 24)) return;
        done = recordFillChunks<32>(dst, colour, n);
        done += recordFillChunks<8>(dst + done, colour, n - done);
    }
    if (done >= 0) {
        u8 unusedMark = 0;
        for (int i = done; i < n; ++i)
            onePixel<Mode, Test, Write, FullLevel>(Textured ? (cols ? tex[cols[i]] : tex[i]) : colour, dst[i],
                                                   Test != kTestNone ? marks[i] : unusedMark, p);
        return;
    }
    if (Textured && Test == kTestNone && Write && FullLevel && Mode == 0) {
        // the picture drawn onto the screen: a copy that skips transparent texels
        int i = 0;
        if (!cols)
            for (; i + kChunk <= n; i += kChunk)
                for (int k = 0; k < kChunk; ++k) {
                    u32 t = tex[i + k];
                    dst[i + k] = (t >> 24) ? t : dst[i + k];
                }
        for (; i < n; ++i) {
            u32 t = cols ? tex[cols[i]] : tex[i];
            dst[i] = (t >> 24) ? t : dst[i];
        }
        return;
    }
    const int whole = n - n % kChunk;
    for (int i = whole; i < n; ++i) {
        u32 src = Textured ? (cols ? tex[cols[i]] : tex[i]) : colour;
        u8 unusedMark = 0;
        onePixel<Mode, Test, Write, FullLevel>(src, dst[i], Test != kTestNone ? marks[i] : unusedMark, p);
    }
    for (int at = 0; at < whole; at += kChunk) {
        alignas(16) Chunk s, d, o, f;
        alignas(16) u32 m[kChunk];
        if (Textured && cols) {
            // gathered four at a time in registers, stored whole for the loops below
            for (int q = 0; q < kChunk; q += 4) {
                const int *c = cols + at + q;
                W4 v = {tex[c[0]], tex[c[1]], tex[c[2]], tex[c[3]]};
                std::memcpy(s.px + q, &v, 16);
            }
        } else if (Textured) {
            std::memcpy(s.px, tex + at, sizeof s.px);
        } else {
            for (int i = 0; i < kChunk; ++i) s.px[i] = colour;
        }
        for (int i = 0; i < kChunk; ++i) m[i] = (s.px[i] >> 24) ? 0xFFFFFFFFu : 0;

        if (Test != kTestNone) {
            alignas(16) u8 mk[kChunk];
            std::memcpy(mk, marks + at, kChunk);
            for (int i = 0; i < kChunk; ++i) {
                u8 v = static_cast<u8>(mk[i] & mask);
                bool pass = Test == TEST_EQUAL ? v == ref : Test == TEST_CLAIM ? v < ref : true;
                m[i] = pass ? m[i] : 0;
                if (Test == TEST_SET || Test == TEST_CLAIM)
                    mk[i] = m[i] ? static_cast<u8>((mk[i] & keep) | put) : mk[i];
            }
            if (Test == TEST_SET || Test == TEST_CLAIM) std::memcpy(marks + at, mk, kChunk);
        }
        if (!Write) continue;

        std::memcpy(d.px, dst + at, sizeof d.px);
        if (Mode == 3) {
            // colour bytes: s + d * a; the alpha byte: 0 + d * 255 / 255 = d
            for (int i = 0; i < kChunk; ++i) {
                u32 a = s.px[i] >> 24;
                f.px[i] = a | a << 8 | a << 16 | 0xFF000000u;
                s.px[i] &= 0x00FFFFFFu;
            }
            for (int j = 0; j < kChunk * 4; ++j) {
                u16 v = static_cast<u16>(s.b[j] + div255(static_cast<u16>(d.b[j] * f.b[j])));
                o.b[j] = static_cast<u8>(v > 255 ? 255 : v);
            }
        } else if (Mode == 2) {
            // the alpha byte as a colour of 255: a + d * (255 - a) / 255
            for (int i = 0; i < kChunk; ++i) {
                u32 a = s.px[i] >> 24;
                f.px[i] = a | a << 8 | a << 16 | a << 24;
                s.px[i] |= 0xFF000000u;
            }
            for (int j = 0; j < kChunk * 4; ++j)
                o.b[j] = static_cast<u8>(div255(static_cast<u16>(s.b[j] * f.b[j] + d.b[j] * (255 - f.b[j]))));
        } else {
            std::memcpy(o.px, s.px, sizeof o.px);
        }
        if (!FullLevel)
            for (int j = 0; j < kChunk * 4; ++j) o.b[j] = static_cast<u8>((o.b[j] * level + d.b[j] * rest) >> 8);
        for (int i = 0; i < kChunk; ++i) o.px[i] = (o.px[i] & m[i]) | (d.px[i] & ~m[i]);
        std::memcpy(dst + at, o.px, sizeof o.px);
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
    default: return pickWrite<Mode, kTestNone>(write, textured, level);
    }
}

}  // namespace

bool gatherRow(const u32 *__restrict src, const int *__restrict cols, int n, u32 *__restrict row) {
    // four texels gathered in registers at a time, their alphas tested together
    const W4 opaqueFrom = {0x01000000u, 0x01000000u, 0x01000000u, 0x01000000u};
    W4 clear = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const int *c = cols + i;
        W4 v = {src[c[0]], src[c[1]], src[c[2]], src[c[3]]};
        std::memcpy(row + i, &v, 16);
        clear |= reinterpret_cast<W4>(v < opaqueFrom);
    }
    u32 any = clear[0] | clear[1] | clear[2] | clear[3];
    for (; i < n; ++i) {
        row[i] = src[cols[i]];
        any |= row[i] < 0x01000000u;
    }
    return any != 0;
}

namespace {

// Each texel stored Stores x 4 times, the next one over all but its own run;
// two texels a step.
template <int Stores>
void spreadRuns(const u32 *__restrict src, const u8 *__restrict runs, int m, u32 *__restrict out) {
    int j = 0;
    for (; j + 2 <= m; j += 2) {
        const u32 t0 = src[j], t1 = src[j + 1];
        const W4 v0 = {t0, t0, t0, t0}, v1 = {t1, t1, t1, t1};
        for (int k = 0; k < Stores; ++k) std::memcpy(out + 4 * k, &v0, 16);
        out += runs[j];
        for (int k = 0; k < Stores; ++k) std::memcpy(out + 4 * k, &v1, 16);
        out += runs[j + 1];
    }
    if (j < m) {
        const u32 t = src[j];
        const W4 v = {t, t, t, t};
        for (int k = 0; k < Stores; ++k) std::memcpy(out + 4 * k, &v, 16);
    }
}

}  // namespace

bool spreadRow(const u32 *__restrict src, const u8 *__restrict runs, int m, int longest, u32 *__restrict row) {
    if (longest <= 4) spreadRuns<1>(src, runs, m, row);
    else spreadRuns<2>(src, runs, m, row);
    const W4 opaqueFrom = {0x01000000u, 0x01000000u, 0x01000000u, 0x01000000u};
    W4 clear = {0, 0, 0, 0};
    int j = 0;
    for (; j + 4 <= m; j += 4) {
        W4 v;
        std::memcpy(&v, src + j, 16);
        clear |= reinterpret_cast<W4>(v < opaqueFrom);
    }
    u32 any = clear[0] | clear[1] | clear[2] | clear[3];
    for (; j < m; ++j) any |= src[j] < 0x01000000u;
    return any != 0;
}

namespace {

// p and q mixed by w / 256 of q on all four bytes, rounded.
inline u32 mix(u32 p, u32 q, u32 w) {
    const u32 lanes = 0x00FF00FFu, v = 256 - w;
    const u32 rb = (((p & lanes) * v + (q & lanes) * w + 0x00800080u) >> 8) & lanes;
    const u32 ga = ((((p >> 8) & lanes) * v + ((q >> 8) & lanes) * w + 0x00800080u) >> 8) & lanes;
    return rb | ga << 8;
}

}  // namespace

void smoothRow(const u32 *upper, const u32 *lower, int lo, int hi, u32 wy, const int *c0, const int *c1, const u8 *wx,
               int n, u32 *mixed, u32 *out) {
    if (!wy) {
        for (int i = 0; i < n; ++i) out[i] = mix(upper[c0[i]], upper[c1[i]], wx[i]);
        return;
    }
    for (int c = lo; c <= hi; ++c) mixed[c - lo] = mix(upper[c], lower[c], wy);
    for (int i = 0; i < n; ++i) out[i] = mix(mixed[c0[i] - lo], mixed[c1[i] - lo], wx[i]);
}

void modulate(const u32 *texels, int n, u32 colour, u32 *out) {
    const int whole = n - n % kChunk;
    if (whole) {
        alignas(16) Chunk c;
        for (int i = 0; i < kChunk; ++i) c.px[i] = colour;
        for (int at = 0; at < whole; at += kChunk) {
            alignas(16) Chunk t;
            std::memcpy(t.px, texels + at, sizeof t.px);
            for (int j = 0; j < kChunk * 4; ++j) t.b[j] = static_cast<u8>(div255(static_cast<u16>(t.b[j] * c.b[j])));
            std::memcpy(out + at, t.px, sizeof t.px);
        }
    }
    const u32 cr = colour & 0xFF, cg = (colour >> 8) & 0xFF, cb = (colour >> 16) & 0xFF, ca = colour >> 24;
    for (int i = whole; i < n; ++i) {
        u32 t = texels[i];
        out[i] = div255(static_cast<u16>((t & 0xFF) * cr)) | div255(static_cast<u16>(((t >> 8) & 0xFF) * cg)) << 8 |
                 div255(static_cast<u16>(((t >> 16) & 0xFF) * cb)) << 16 |
                 static_cast<u32>(div255(static_cast<u16>((t >> 24) * ca))) << 24;
    }
}

template <bool Tested>
void copyOver(u32 *dst, const u8 *marks, const u32 *tex, const int *cols, int n, u32 ref, u32 mask, u32 colour) {
    int done = copyOverChunks<32, Tested>(dst, marks, tex, cols, n, ref, mask, colour);
    done += cols ? copyOverChunks<8, Tested>(dst + done, marks + done, tex, cols + done, n - done, ref, mask, colour)
                 : copyOverChunks<8, Tested>(dst + done, marks + done, tex + done, nullptr, n - done, ref, mask, colour);
    for (int i = done; i < n; ++i) {
        const u32 t = cols ? tex[cols[i]] : tex[i];
        const bool draw = (t >> 24) != 0 && (!Tested || (marks[i] & mask) == ref);
        dst[i] = draw ? t : colour;
    }
}

void copyOverColour(u32 *dst, const u8 *marks, const u32 *tex, const int *cols, int n, bool tested, u32 ref, u32 mask,
                    u32 colour) {
    if (tested) copyOver<true>(dst, marks, tex, cols, n, ref & 0xFF, mask & 0xFF, colour);
    else copyOver<false>(dst, marks, tex, cols, n, ref, mask, colour);
}

SpanFn pickSpan(int blend, int test, bool colourWrite, bool textured, u32 level) {
    bool writesMarks = test == TEST_SET || test == TEST_CLAIM;
    if (!colourWrite && !writesMarks) return nullptr;
    switch (blend) {
    case BLEND_ALPHA: return pickTest<BLEND_ALPHA>(test, colourWrite, textured, level);
    case BLEND_RECORD: return pickTest<BLEND_RECORD>(test, colourWrite, textured, level);
    default: return pickTest<BLEND_REPLACE>(test, colourWrite, textured, level);
    }
}

}  // namespace render
