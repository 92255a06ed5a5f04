#include "render/soft_render.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/render_spans.h"
#include "render/render_threads.h"

namespace render {

namespace {

constexpr int kMaxSide = 8192;
constexpr u64 kMaxPixels = 64ull << 20;

int bytesPerPixel(int format) {
    switch (format) {
    case SURFACE_ALPHA: return 1;
    case SURFACE_LUM_ALPHA: return 2;
    case SURFACE_RGB: return 3;
    case SURFACE_RGBA:
    case SURFACE_BGRA: return 4;
    default: return 0;
    }
}

bool sizeOk(int w, int h) {
    return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && static_cast<u64>(w) * static_cast<u64>(h) <= kMaxPixels;
}

u64 gVersions = 0;
u64 gRowStamps = 0;  // of kept widened rows

void allocate(SoftSurface &s, int w, int h, int format, bool target) {
    s.width = w;
    s.height = h;
    s.format = format;
    s.bpp = bytesPerPixel(format);
    s.pitch = w * s.bpp;
    s.pixels.assign(static_cast<size_t>(s.pitch) * h, 0);
    s.target = target;
    s.marks.assign(target ? static_cast<size_t>(w) * h : 0, 0);
    s.texels.clear();
    s.texelsStale = true;
    s.sinceClear = {};
    s.marksDrawn = {};
    s.pending.active = false;
    s.sharesPresented = false;
    s.rowCopies.clear();
    s.version = ++gVersions;
    s.allRows = s.version;
    s.rowVersions.assign(static_cast<size_t>(h), 0);
    s.usedWidth = w;
    s.usedHeight = h;
}

const std::vector<u8> *gOnlyRows = nullptr;  // onlyRows

bool rowWanted(i64 y) { return !gOnlyRows || (*gOnlyRows)[static_cast<size_t>(y)]; }

}  // namespace

void SoftSurface::changed() {
    version = ++gVersions;
    allRows = version;
}

void SoftSurface::rowsChanged(i64 t, i64 b) {
    version = ++gVersions;
    t = std::max<i64>(t, 0), b = std::min<i64>(b, height);
    for (i64 y = t; y < b; ++y)
        if (rowWanted(y)) rowVersions[static_cast<size_t>(y)] = version;
}

void onlyRows(const std::vector<u8> *rows) { gOnlyRows = rows; }

Renderer &renderer() {
    static Renderer r;
    static bool ready = false;
    if (!ready) {
        ready = true;
        allocate(r.screen, 640, 480, 10, true);
    }
    return r;
}

void rendererReset() {
    Renderer &r = renderer();
    r.surfaces.clear();
    allocate(r.screen, 640, 480, 10, true);
    r.presented.clear();
    r.presentedClear = {};
    r.presentedCopies.clear();
    r.presentedWidth = r.presentedHeight = 0;
    r.presentCount = 0;
    r.targetHandle = 0;
    r.targetValid = true;
    r.state = DrawState{};
    r.vsync = 0;
    r.held = HeldFrame{};
    r.drawn.clear();
    r.spreadRows.runs.clear();
    r.spreadRows.rows.clear();
    r.columnTables = {};
}

bool resizeScreen(int width, int height) {
    if (!sizeOk(width, height)) return false;
    allocate(renderer().screen, width, height, 10, true);
    return true;
}

SoftSurface *surfaceOf(u32 handle) {
    Renderer &r = renderer();
    if (handle == 0 || handle > r.surfaces.size()) return nullptr;
    return r.surfaces[handle - 1].get();
}

SoftSurface *currentTarget() {
    Renderer &r = renderer();
    if (!r.targetValid) return nullptr;
    if (r.targetHandle == 0) return &r.screen;
    SoftSurface *s = surfaceOf(r.targetHandle);
    return s && s->target ? s : nullptr;
}

u32 createSurface(int width, int height, int format, bool target) {
    if (!sizeOk(width, height)) return 0;
    // Targets are drawn in colour words; an 11 target is granted as 10.
    if (target) format = 10;
    if (!bytesPerPixel(format)) return 0;
    auto s = std::make_unique<SoftSurface>();
    allocate(*s, width, height, format, target);
    Renderer &r = renderer();
    for (size_t i = 0; i < r.surfaces.size(); ++i) {
        if (!r.surfaces[i]) {
            r.surfaces[i] = std::move(s);
            return static_cast<u32>(i + 1);
        }
    }
    r.surfaces.push_back(std::move(s));
    return static_cast<u32>(r.surfaces.size());
}

void releaseSurface(u32 handle) {
    Renderer &r = renderer();
    if (!surfaceOf(handle)) return;
    r.surfaces[handle - 1].reset();
    if (r.state.texture == handle) r.state.texture = 0;
    if (r.targetHandle == handle) r.targetValid = false;
}

void convertToRgba(const u8 *src, int format, int count, u32 *out) {
    for (int x = 0; x < count; ++x) {
        u32 r, g, b, a;
        switch (format) {
        case SURFACE_ALPHA:
            r = g = b = 255;
            a = src[x];
            break;
        case SURFACE_LUM_ALPHA:
            r = g = b = src[2 * x];
            a = src[2 * x + 1];
            break;
        case SURFACE_RGB:
            r = src[3 * x];
            g = src[3 * x + 1];
            b = src[3 * x + 2];
            a = 255;
            break;
        case SURFACE_BGRA:
            b = src[4 * x];
            g = src[4 * x + 1];
            r = src[4 * x + 2];
            a = src[4 * x + 3];
            break;
        default:
            r = src[4 * x];
            g = src[4 * x + 1];
            b = src[4 * x + 2];
            a = src[4 * x + 3];
            break;
        }
        out[x] = r | g << 8 | b << 16 | a << 24;
    }
}

const u32 *SoftSurface::sampleRows() {
    settle();
    if (format == SURFACE_RGBA) return rgba();
    if (texelsStale) {
        texels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            convertToRgba(pixels.data() + static_cast<size_t>(y) * pitch, format, width,
                          texels.data() + static_cast<size_t>(y) * width);
        texelsStale = false;
    }
    return texels.data();
}

namespace {
bool gClearDrawnOnly = true;
}  // namespace

void setClearDrawnOnly(bool on) {
    gClearDrawnOnly = on;
    setHoldFrames(on);
}

namespace {

// Grows a rectangle to take in another, clipped to the surface.
template <typename Rect>
void growClipped(Rect &d, i64 l, i64 t, i64 r, i64 b, int width, int height) {
    l = std::max<i64>(l, 0), t = std::max<i64>(t, 0);
    r = std::min<i64>(r, width), b = std::min<i64>(b, height);
    if (l >= r || t >= b) return;
    if (d.left >= d.right || d.top >= d.bottom) {
        d.left = static_cast<int>(l), d.top = static_cast<int>(t), d.right = static_cast<int>(r),
        d.bottom = static_cast<int>(b);
        return;
    }
    d.left = std::min(d.left, static_cast<int>(l)), d.top = std::min(d.top, static_cast<int>(t));
    d.right = std::max(d.right, static_cast<int>(r)), d.bottom = std::max(d.bottom, static_cast<int>(b));
}

}  // namespace

void SoftSurface::touched(i64 l, i64 t, i64 r, i64 b) { growClipped(sinceClear, l, t, r, b, width, height); }

namespace {

// whole chunks of 16 words, which the compiler stores as vectors
void fillWords(u32 *p, int n, u32 colour) {
    int i = 0;
    for (; i + 16 <= n; i += 16)
        for (int k = 0; k < 16; ++k) p[i + k] = colour;
    for (; i < n; ++i) p[i] = colour;
}

}  // namespace

void SoftSurface::forgetRows(i64 t, i64 b) {
    t = std::max<i64>(t, 0), b = std::min<i64>(b, static_cast<i64>(rowCopies.size()));
    for (i64 y = t; y < b; ++y) rowCopies[static_cast<size_t>(y)].stamp = 0;
}

void SoftSurface::marksTouched(i64 l, i64 t, i64 r, i64 b) { growClipped(marksDrawn, l, t, r, b, width, height); }

bool SoftSurface::rowPending(int y, int left, int right) const {
    const auto &p = pending;
    return p.active && y >= p.top && y < p.bottom && !p.done[y - p.top] && left >= p.left && right <= p.right;
}

void SoftSurface::settleRow(int y, int skipLeft, int skipRight) {
    auto &p = pending;
    if (y < p.top || y >= p.bottom || p.done[y - p.top]) return;
    p.done[y - p.top] = 1;
    if (skipLeft <= p.left && skipRight >= p.right) return;  // all of it covered
    u32 *row = rgba() + static_cast<size_t>(y) * width;
    const int a = std::clamp(skipLeft, p.left, p.right), b = std::clamp(skipRight, a, p.right);
    if (static_cast<size_t>(y) < rowCopies.size()) {
        RowCopy &c = rowCopies[static_cast<size_t>(y)];
        const bool spared = c.left >= p.right || c.left + c.n <= p.left || (c.left >= a && c.left + c.n <= b);
        if (!spared) c.stamp = 0;
    }
    fillWords(row + p.left, a - p.left, p.colour);
    fillWords(row + b, p.right - b, p.colour);
}

void SoftSurface::unshare() {
    if (!sharesPresented) return;
    Renderer &r = renderer();
    pixels = r.presented;
    sinceClear = r.presentedClear;
    rowCopies = r.presentedCopies;
    sharesPresented = false;
}

void SoftSurface::settle() {
    unshare();
    if (!pending.active) return;
    for (int y = pending.top; y < pending.bottom; ++y) settleRow(y, 0, 0);
    pending.active = false;
}

// Outside the rectangle drawn since the last clear in the same colour the
// target still holds that colour, so only the rectangle is cleared again;
// the marks are cleared where they were written. The colours are written
// when they are first needed (settle), and not where an opaque quad row
// covers them first.
void clearTarget(u32 colour) {
    SoftSurface *t = currentTarget();
    if (!t) return;
    if (t->pending.active) t->settle();
    // A screen that shares the presented frame is cleared in its own buffer,
    // whose state came with it.
    t->sharesPresented = false;
    auto &d = t->sinceClear;
    int left = 0, top = 0, right = t->width, bottom = t->height;
    if (gClearDrawnOnly && d.known && d.colour == colour)
        left = d.left, top = d.top, right = d.right, bottom = d.bottom;
    if (left < right && top < bottom) {
        auto &p = t->pending;
        p.active = true;
        p.colour = colour;
        p.left = left, p.top = top, p.right = right, p.bottom = bottom;
        p.done.assign(static_cast<size_t>(bottom - top), 0);
        for (int y = top; y < bottom; ++y) p.done[y - top] = !rowWanted(y);
        if (!gClearDrawnOnly) t->settle();  // the reference: every pixel at once
    }
    auto &m = t->marksDrawn;
    int ml = 0, mt = 0, mr = t->width, mb = t->height;
    if (gClearDrawnOnly) ml = m.left, mt = m.top, mr = m.right, mb = m.bottom;
    for (int y = mt; y < mb && ml < mr; ++y)
        if (rowWanted(y))
            std::memset(t->marks.data() + static_cast<size_t>(y) * t->width + ml, 0, static_cast<size_t>(mr - ml));
    m = {};
    if (left < right && top < bottom && ml < mr && mt < mb) t->rowsChanged(std::min(top, mt), std::max(bottom, mb));
    else if (left < right && top < bottom) t->rowsChanged(top, bottom);
    else if (ml < mr && mt < mb) t->rowsChanged(mt, mb);
    else t->rowsChanged(0, 0);
    d.known = true;
    d.colour = colour;
    d.left = d.top = d.right = d.bottom = 0;
    t->texelsStale = true;
}

// The screen's buffer and the presented one trade places, with the state of
// each: the screen is then the presented frame without a copy, until
// something other than a clear needs its pixels (settle copies them back).
void presentScreen() {
    Renderer &r = renderer();
    SoftSurface &s = r.screen;
    if (s.sharesPresented && r.presentedWidth == s.width && r.presentedHeight == s.height) {
        ++r.presentCount;  // nothing drawn since the last present: the same frame again
        return;
    }
    s.settle();
    r.presentedWidth = s.width;
    r.presentedHeight = s.height;
    ++r.presentCount;
    ++r.presentedFrame;
    std::swap(s.pixels, r.presented);
    std::swap(s.sinceClear, r.presentedClear);
    std::swap(s.rowCopies, r.presentedCopies);
    s.sharesPresented = true;
    if (s.pixels.size() != r.presented.size()) {
        s.pixels.resize(r.presented.size());
        s.sinceClear.known = false;
        s.rowCopies.clear();
    }
}

// Execution ------------------------------------------------------------------

namespace {

struct Frame {
    SoftSurface *target;
    SpanParams params;
    SpanFn flat;       // colour alone
    SpanFn textured;   // texels modulated by the colour
    bool replaces;     // mode 0 at full level, colours written, marks untested
    bool writesMarks;  // the test sets or claims marks
    bool copies;       // mode 0 at full level, colours written, marks untested or tested for equality
    bool tested;       // the equality test
};

Frame frameFor(SoftSurface *target, const DrawState &s) {
    Frame f;
    f.target = target;
    f.params = {s.colour, s.level, s.testRef, s.testMask};
    int test = s.markTest ? static_cast<int>(s.testOp) : kTestNone;
    if (test != TEST_SET && test != TEST_CLAIM && test != TEST_EQUAL) test = kTestNone;
    f.flat = pickSpan(s.blend, test, s.colourWrite, false, s.level);
    f.textured = pickSpan(s.blend, test, s.colourWrite, true, s.level);
    f.replaces = s.blend != 2 && s.blend != 3 && test == kTestNone && s.colourWrite && s.level >= 256;
    f.writesMarks = test == TEST_SET || test == TEST_CLAIM;
    f.tested = test == TEST_EQUAL;
    f.copies = s.blend != 2 && s.blend != 3 && (test == kTestNone || f.tested) && s.colourWrite && s.level >= 256;
    return f;
}

void runSpan(Frame &f, SpanFn fn, int x, int y, int n, const u32 *tex, const int *cols = nullptr) {
    SoftSurface *t = f.target;
    size_t at = static_cast<size_t>(y) * t->width + x;
    fn(t->rgba() + at, t->marks.data() + at, tex, cols, n, f.params);
}

// Rows [top, bottom) of a primitive n pixels wide, shared with the helper
// threads when the primitive is large enough to pay for the hand-over.
constexpr i64 kBandPixels = 1 << 16;

template <typename Rows>
void forRows(i64 top, i64 bottom, i64 n, const Rows &rows) {
    i64 count = bottom - top;
    int helpers = helperThreads();
    if (!helpers || count < 2 || count * n < kBandPixels) {
        rows(top, bottom);
        return;
    }
    int bands = static_cast<int>(std::min<i64>(helpers + 1, count));
    runBands(bands, [&](int i) { rows(top + count * i / bands, top + count * (i + 1) / bands); });
}

void fillRect(Frame &f, i64 left, i64 top, i64 right, i64 bottom) {
    if (!f.flat) return;
    SoftSurface *t = f.target;
    i64 l = std::max<i64>(left, 0), r = std::min<i64>(right, t->width);
    i64 tp = std::max<i64>(top, 0), b = std::min<i64>(bottom, t->height);
    if (l >= r || tp >= b) return;
    forRows(tp, b, r - l, [&](i64 y0, i64 y1) {
        for (i64 y = y0; y < y1; ++y)
            if (rowWanted(y))
                runSpan(f, f.flat, static_cast<int>(l), static_cast<int>(y), static_cast<int>(r - l), nullptr);
    });
}

void plot(Frame &f, i64 x, i64 y) {
    if (x < 0 || y < 0 || x >= f.target->width || y >= f.target->height || !rowWanted(y)) return;
    runSpan(f, f.flat, static_cast<int>(x), static_cast<int>(y), 1, nullptr);
}

// From (x0, y0) towards (x1, y1), the end point left out.
void drawLine(Frame &f, i32 x0, i32 y0, i32 x1, i32 y1) {
    if (!f.flat) return;
    if (y0 == y1) {
        if (x1 > x0) fillRect(f, x0, y0, x1, i64{y0} + 1);
        else if (x1 < x0) fillRect(f, i64{x1} + 1, y0, i64{x0} + 1, i64{y0} + 1);
        return;
    }
    if (x0 == x1) {
        if (y1 > y0) fillRect(f, x0, y0, i64{x0} + 1, y1);
        else fillRect(f, x0, i64{y1} + 1, i64{x0} + 1, i64{y0} + 1);
        return;
    }
    // Step j of the long axis moves the short one floor((2 * minor * j + major - 1) / (2 * major))
    // times (the loop form of Bresenham's decision); only the steps that fall
    // on the target are visited, however long the line.
    i64 dx = std::abs(static_cast<i64>(x1) - x0), dy = std::abs(static_cast<i64>(y1) - y0);
    int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    bool xMajor = dx >= dy;
    i64 major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    i64 start = xMajor ? x0 : y0, step = xMajor ? sx : sy;
    i64 size = xMajor ? f.target->width : f.target->height;
    i64 lo = 0, hi = major - 1;
    if (step > 0) {
        lo = std::max(lo, -start);
        hi = std::min(hi, size - 1 - start);
    } else {
        lo = std::max(lo, start - (size - 1));
        hi = std::min(hi, start);
    }
    for (i64 j = lo; j <= hi; ++j) {
        i64 moved = static_cast<i64>((static_cast<__int128>(2 * minor) * j + major - 1) / (2 * major));
        i64 a = start + step * j;
        if (xMajor) plot(f, a, y0 + sy * moved);
        else plot(f, x0 + sx * moved, a);
    }
}

i64 wrap(i64 v, i64 size) {
    if (v >= 0 && v < size) return v;
    i64 m = v % size;
    return m < 0 ? m + size : m;
}

// Texel i of n across [s0, s1): the texel under the centre of pixel i.
// s1 < s0 walks the texels backwards (a mirrored quad); any texel outside
// the surface repeats it.
i64 sampleAt(i64 i, i64 n, i64 s0, i64 s1) {
    __int128 a = static_cast<__int128>(2 * i + 1) * (s1 - s0), b = 2 * n;
    __int128 q = a / b;
    if (a % b != 0 && a < 0) --q;  // b > 0: round towards minus infinity
    return s0 + static_cast<i64>(q);
}

// sampleAt for i, i + 1, ... without a division per step: the numerator
// grows by 2 (s1 - s0) each step, kept as a quotient and a remainder.
struct Sampler {
    i64 value, rest, stepValue, stepRest, divisor;
    Sampler(i64 i, i64 n, i64 s0, i64 s1) : divisor(2 * n) {
        value = sampleAt(i, n, s0, s1);
        __int128 a = static_cast<__int128>(2 * i + 1) * (s1 - s0);
        rest = static_cast<i64>(a - static_cast<__int128>(value - s0) * divisor);
        i64 step = 2 * (s1 - s0);
        stepValue = step / divisor;
        stepRest = step % divisor;
        if (stepRest < 0) {
            stepRest += divisor;
            --stepValue;
        }
    }
    void next() {
        value += stepValue;
        rest += stepRest;
        if (rest >= divisor) {
            rest -= divisor;
            ++value;
        }
    }
};

// Smooth sampling along one axis, for pixels from .. from + count - 1 of n
// across [s0, s1): the two texels on either side of the point under the
// pixel's centre, and the second one's share in 256ths. Texels beyond the
// quad's own rectangle repeat its edge; outside the surface they wrap.
void smoothAxis(i64 from, i64 count, i64 n, i64 s0, i64 s1, i64 size, int *first, int *second, u8 *share) {
    const i64 lo = std::min(s0, s1), hi = std::max(lo, std::max(s0, s1) - 1);
    for (i64 k = 0; k < count; ++k) {
        __int128 a = static_cast<__int128>(2 * (from + k) + 1) * (s1 - s0) * 256, b = 2 * n;
        __int128 q = a / b;
        if (a % b != 0 && a < 0) --q;
        const i64 at = s0 * 256 + static_cast<i64>(q) - 128;  // texel centres lie at whole numbers
        const i64 texel = at >> 8;
        share[k] = static_cast<u8>(at & 255);
        first[k] = static_cast<int>(wrap(std::clamp(texel, lo, hi), size));
        second[k] = static_cast<int>(wrap(std::clamp(texel + 1, lo, hi), size));
    }
}

// A quad of a surface whose filter flag is set, scaled: each pixel mixes the
// four texels around the point under its centre.
void drawSmoothQuad(Frame &f, const DrawState &s, const u32 *texels, i64 tw, i64 th, const i64 quad[4],
                    const i64 src[4], i64 l, i64 tp, i64 b, int n) {
    SoftSurface *t = f.target;
    t->settle();
    const i64 rows = b - tp;
    thread_local std::vector<int> columns, lines;
    thread_local std::vector<u8> shares;
    columns.resize(2 * static_cast<size_t>(n));
    lines.resize(2 * static_cast<size_t>(rows));
    shares.resize(static_cast<size_t>(n + rows));
    int *c0 = columns.data(), *c1 = c0 + n, *r0 = lines.data(), *r1 = r0 + rows;
    u8 *wx = shares.data(), *wy = wx + n;
    smoothAxis(l - quad[0], n, quad[2] - quad[0], src[0], src[2], tw, c0, c1, wx);
    smoothAxis(tp - quad[1], rows, quad[3] - quad[1], src[1], src[3], th, r0, r1, wy);
    const int lo = std::min(*std::min_element(c0, c0 + n), *std::min_element(c1, c1 + n));
    const int hi = std::max(*std::max_element(c0, c0 + n), *std::max_element(c1, c1 + n));
    const bool white = s.colour == 0xFFFFFFFFu;
    forRows(tp, b, n, [&](i64 y0, i64 y1) {
        thread_local std::vector<u32> rowBuffer, mixedBuffer;
        rowBuffer.resize(n);
        mixedBuffer.resize(static_cast<size_t>(hi - lo + 1));
        u32 *row = rowBuffer.data();
        for (i64 y = y0; y < y1; ++y) {
            if (!rowWanted(y)) continue;
            const i64 k = y - tp;
            smoothRow(texels + r0[k] * tw, texels + r1[k] * tw, lo, hi, wy[k], c0, c1, wx, n, mixedBuffer.data(), row);
            if (!white) modulate(row, n, s.colour, row);
            runSpan(f, f.textured, static_cast<int>(l), static_cast<int>(y), n, row);
        }
    });
}

// The texel column of each of n pixels, from pixel `from` of a quad `width`
// pixels wide over texels [s0, s1) of a surface `size` texels wide, kept for
// the few quads a frame draws again.
const Renderer::ColumnTable &columnTableFor(i64 from, i64 width, i64 s0, i64 s1, i64 size, int n) {
    Renderer &rd = renderer();
    for (const Renderer::ColumnTable &c : rd.columnTables)
        if (c.n == n && c.from == from && c.width == width && c.s0 == s0 && c.s1 == s1 && c.size == size) return c;
    Renderer::ColumnTable &c = rd.columnTables[rd.nextColumnTable++ % rd.columnTables.size()];
    c.from = from, c.width = width, c.s0 = s0, c.s1 = s1, c.size = size, c.n = n;
    c.cols.resize(n);
    c.straight = true;  // one texel per pixel, left to right, inside the surface
    c.lo = INT32_MAX, c.hi = -1;
    Sampler across(from, width, s0, s1);
    for (int i = 0; i < n; ++i, across.next()) {
        c.cols[i] = static_cast<int>(wrap(across.value, size));
        if (i && c.cols[i] != c.cols[i - 1] + 1) c.straight = false;
        c.lo = std::min(c.lo, c.cols[i]);
        c.hi = std::max(c.hi, c.cols[i]);
    }
    // A widening row, each texel over a few pixels left to right, is spread
    // from its texels' runs.
    c.spread = !c.straight;
    c.longest = 0;
    c.runs.clear();
    for (int i = 0, run = 1; c.spread && i < n; ++i, ++run) {
        const bool last = i + 1 == n;
        if (!last && c.cols[i + 1] == c.cols[i]) continue;
        if (run > kMaxRun || (!last && c.cols[i + 1] != c.cols[i] + 1)) c.spread = false;
        c.runs.push_back(static_cast<u8>(run));
        c.longest = std::max(c.longest, run);
        run = 0;
    }
    return c;
}

void drawQuad(Frame &f, const DrawState &s, const u32 *w) {
    SoftSurface *t = f.target;
    i64 left = static_cast<i32>(w[0]), top = static_cast<i32>(w[1]);
    i64 right = static_cast<i32>(w[2]), bottom = static_cast<i32>(w[3]);
    i64 s0 = static_cast<i32>(w[4]), t0 = static_cast<i32>(w[5]);
    i64 s1 = static_cast<i32>(w[6]), t1 = static_cast<i32>(w[7]);
    i64 qw = right - left, qh = bottom - top;
    if (qw <= 0 || qh <= 0) return;
    i64 l = std::max<i64>(left, 0), r = std::min<i64>(right, t->width);
    i64 tp = std::max<i64>(top, 0), b = std::min<i64>(bottom, t->height);
    if (l >= r || tp >= b) return;
    int n = static_cast<int>(r - l);

    SoftSurface *tex = s.texturing ? surfaceOf(s.texture) : nullptr;
    if (s.texturing && !tex) return;  // the bound surface is gone
    if (!tex) {
        t->settle();
        t->forgetRows(tp, b);
        fillRect(f, l, tp, r, b);
        return;
    }
    if (!f.textured) return;
    const u32 *texels = tex->sampleRows();
    t->unshare();  // a pending clear is settled row by row below
    const bool pendingRows = t->pending.active && s.colourWrite;
    i64 tw = tex->width, th = tex->height;
    Renderer &rd = renderer();
    if (tex == t) {  // drawing a target into itself reads it as it was before the quad
        rd.selfCopy.assign(texels, texels + tw * th);
        texels = rd.selfCopy.data();
    }
    if (tex->filter && (qw != std::abs(s1 - s0) || qh != std::abs(t1 - t0))) {
        const i64 quad[4] = {left, top, right, bottom}, src[4] = {s0, t0, s1, t1};
        t->forgetRows(tp, b);
        drawSmoothQuad(f, s, texels, tw, th, quad, src, l, tp, b, n);
        return;
    }

    const Renderer::ColumnTable &table = columnTableFor(l - left, qw, s0, s1, tw, n);
    const int *cols = table.cols.data();
    const bool straight = table.straight;
    const int lo = table.lo, hi = table.hi;
    // Texels are modulated where it costs least: before widening when the
    // quad magnifies, after the gather otherwise.
    const bool white = s.colour == 0xFFFFFFFFu;
    const bool modulateFirst = !white && !straight && hi - lo + 1 <= n;
    if (modulateFirst) {  // index the modulated texels
        rd.columnTable.resize(n);
        for (int i = 0; i < n; ++i) rd.columnTable[i] = table.cols[i] - lo;
        cols = rd.columnTable.data();
    }
    const bool spread = table.spread;
    const int longest = table.longest;
    const u8 *runs = table.runs.data();
    const int runCount = static_cast<int>(table.runs.size());
    // A quad taller than its texels repeats source rows: each distinct row is
    // gathered (and modulated) once and drawn for all the rows it covers.
    const bool rowsRepeat = std::abs(t1 - t0) < qh;
    // Widened rows are kept from quad to quad when the rows run on this
    // thread alone.
    auto &kept = rd.spreadRows;
    const bool keepRows = gClearDrawnOnly && spread && rowsRepeat && helperThreads() == 0;
    if (keepRows && (kept.runs != table.runs || kept.rows.size() != static_cast<size_t>(th))) {
        kept.runs = table.runs;
        kept.rows.assign(static_cast<size_t>(th), {});
    }
    // A kept row copied whole onto a target row that still holds it is not
    // copied again.
    if (keepRows) t->rowCopies.resize(static_cast<size_t>(t->height));
    else t->forgetRows(tp, b);
    forRows(tp, b, n, [&](i64 y0, i64 y1) {
        // scratch rows of the thread that runs the band
        thread_local std::vector<u32> rowBuffer, texelBuffer;
        rowBuffer.resize(static_cast<size_t>(n) + kMaxRun - 1);
        texelBuffer.resize(static_cast<size_t>(hi - lo + 1));
        u32 *const buffer = rowBuffer.data();
        u32 *row = buffer;  // the row built last: the buffer or a kept row
        u32 *used = texelBuffer.data();
        i64 built = -1;       // the source row the row buffer holds
        bool opaque = false;  // no transparent texel in it
        u64 stamp = 0;        // of the kept row that row is, else 0
        Sampler down(y0 - top, qh, t0, t1);
        for (i64 y = y0; y < y1; ++y, down.next()) {
            if (!rowWanted(y)) continue;
            i64 v = wrap(down.value, th);
            const u32 *src = texels + v * tw;
            const u32 *use;
            const int *gather = nullptr;
            if (straight && white) {
                use = src + cols[0];
            } else if (v == built) {
                use = row;
            } else if (straight) {
                row = buffer;
                stamp = 0;
                modulate(src + cols[0], n, s.colour, row);
                use = row;
            } else if (white || modulateFirst) {
                if (!white) modulate(src + lo, hi - lo + 1, s.colour, used);
                use = white ? src : used;
                gather = cols;
                if (rowsRepeat) {
                    bool clear;
                    if (keepRows) {
                        Renderer::SpreadRow &k = kept.rows[static_cast<size_t>(v)];
                        const u32 *from = use + cols[0];
                        // texels of a source row unchanged since they were
                        // last compared are not compared again
                        const u64 seen = tex == t ? 0 : tex->rowVersion(v);
                        const int offset = cols[0] + (modulateFirst ? lo : 0);
                        const bool sized = k.texels.size() == static_cast<size_t>(runCount);
                        const bool known = sized && seen && k.seen == seen && k.colour == s.colour && k.offset == offset;
                        if (!known && (!sized || !std::equal(k.texels.begin(), k.texels.end(), from))) {
                            k.texels.assign(from, from + runCount);
                            k.out.resize(rowBuffer.size());
                            k.clear = spreadRow(from, runs, runCount, longest, k.out.data());
                            k.stamp = ++gRowStamps;
                        }
                        k.seen = seen, k.colour = s.colour, k.offset = offset;
                        row = k.out.data();
                        stamp = k.stamp;
                        clear = k.clear;
                    } else {
                        row = buffer;
                        stamp = 0;
                        clear = spread ? spreadRow(use + cols[0], runs, runCount, longest, row)
                                       : gatherRow(use, cols, n, row);
                    }
                    built = v;
                    opaque = f.replaces && !clear;
                    use = row;
                    gather = nullptr;
                }
            } else {
                row = buffer;
                stamp = 0;
                for (int i = 0; i < n; ++i) row[i] = src[cols[i]];
                modulate(row, n, s.colour, row);
                use = row;
            }
            if (use == row && v != built) {
                built = v;
                int transparent = 0;
                if (f.replaces)
                    for (int i = 0; i < n; ++i) transparent += (row[i] >> 24) == 0;
                opaque = f.replaces && transparent == 0;
            }
            if (use == row && opaque) {  // nothing of the target shows through
                if (pendingRows) t->settleRow(static_cast<int>(y), static_cast<int>(l), static_cast<int>(l) + n);
                SoftSurface::RowCopy *copy = keepRows ? &t->rowCopies[static_cast<size_t>(y)] : nullptr;
                if (!copy || !stamp || copy->stamp != stamp || copy->left != l || copy->n != n)
                    std::memcpy(t->rgba() + static_cast<size_t>(y) * t->width + l, row, static_cast<size_t>(n) * 4);
                if (copy) *copy = {stamp, static_cast<int>(l), n};
                continue;
            }
            if (keepRows) t->rowCopies[static_cast<size_t>(y)].stamp = 0;
            if (pendingRows && f.copies &&
                t->rowPending(static_cast<int>(y), static_cast<int>(l), static_cast<int>(l) + n)) {
                // the clear and the copy in one pass over the row
                const u32 colour = t->pending.colour;
                t->settleRow(static_cast<int>(y), static_cast<int>(l), static_cast<int>(l) + n);
                const size_t at = static_cast<size_t>(y) * t->width + l;
                copyOverColour(t->rgba() + at, t->marks.data() + at, use, gather, n, f.tested, f.params.ref,
                               f.params.mask, colour);
            } else {
                if (pendingRows) t->settleRow(static_cast<int>(y), 0, 0);
                runSpan(f, f.textured, static_cast<int>(l), static_cast<int>(y), n, use, gather);
            }
        }
    });
}

}  // namespace

bool rowsFromChanged(const DrawState &start, const DrawCommand *first, const DrawCommand *end,
                     const std::vector<std::pair<u32, u64>> &since, std::vector<u8> &rows) {
    SoftSurface *t = currentTarget();
    if (!t) return false;
    rows.assign(static_cast<size_t>(t->height), 0);
    bool texturing = start.texturing;
    u32 texture = start.texture;
    for (const DrawCommand *c = first; c <= end; ++c) {
        const u32 *w = c->word;
        if (c->code == DL_STATE) {
            if (w[0] == STATE_TEXTURE_OFF) texturing = false;
            else if (w[0] == STATE_TEXTURE_ON) texturing = true;
            else if (w[0] == STATE_BIND) texture = w[1];
        }
        if (c->code != DL_QUAD || !texturing) continue;
        const SoftSurface *tex = surfaceOf(texture);
        if (!tex) continue;  // draws nothing
        if (tex == t) return false;
        auto was = std::find_if(since.begin(), since.end(), [&](const auto &e) { return e.first == texture; });
        if (was == since.end()) return false;
        if (tex->version == was->second) continue;
        const i64 top = static_cast<i32>(w[1]), bottom = static_cast<i32>(w[3]);
        const i64 t0 = static_cast<i32>(w[5]), t1 = static_cast<i32>(w[7]);
        const i64 qh = bottom - top, tp = std::max<i64>(top, 0), b = std::min<i64>(bottom, t->height);
        if (qh <= 0 || static_cast<i32>(w[2]) <= static_cast<i32>(w[0])) continue;
        if (tex->filter) {  // smooth rows mix two texel rows: all of them drawn again
            for (i64 y = tp; y < b; ++y) rows[static_cast<size_t>(y)] = 1;
            continue;
        }
        Sampler down(tp - top, qh, t0, t1);
        for (i64 y = tp; y < b; ++y, down.next())
            if (tex->rowVersion(wrap(down.value, tex->height)) > was->second) rows[static_cast<size_t>(y)] = 1;
    }
    return true;
}

void execute(const DrawCommand *first, const DrawCommand *end) {
    if (!first || !end || end < first) return;
    Renderer &rd = renderer();
    DrawState &s = rd.state;
    SoftSurface *target = currentTarget();
    Frame f = frameFor(target, s);
    bool dirty = false;  // state changed since the frame was picked
    for (const DrawCommand *c = first; c <= end; ++c) {
        const u32 *w = c->word;
        switch (c->code) {
        case DL_SWITCH: {
            u32 cap = w[0] & ~1u;
            bool on = w[0] & 1;
            if (cap == CAP_COLOUR_WRITE) s.colourWrite = on;
            else if (cap == CAP_MARK_TEST) s.markTest = on;
            dirty = true;
            break;
        }
        case DL_STATE:
            if (w[0] == STATE_TEXTURE_OFF) s.texturing = false;
            else if (w[0] == STATE_TEXTURE_ON) s.texturing = true;
            else if (w[0] == STATE_BIND) s.texture = w[1];
            break;
        case DL_BLEND:
            s.blend = static_cast<int>(w[0]);
            dirty = true;
            break;
        case DL_TEST:
            s.testOp = w[0];
            s.testRef = w[1] & 0xFF;
            s.testMask = w[2] & 0xFF;
            dirty = true;
            break;
        case DL_LEVEL:
            s.level = std::min<u32>(w[0], 256);
            dirty = true;
            break;
        case DL_COLOUR:
            s.colour = w[0];
            dirty = true;
            break;
        case DL_LINE:
        case DL_FILL_RECT:
        case DL_QUAD:
            if (!target) break;
            if (dirty) {
                f = frameFor(target, s);
                dirty = false;
            }
            // Only a textured quad settles the pending clear row by row.
            if (c->code != DL_QUAD || !s.texturing) target->settle();
            if (c->code == DL_LINE)
                drawLine(f, static_cast<i32>(w[0]), static_cast<i32>(w[1]), static_cast<i32>(w[2]),
                         static_cast<i32>(w[3]));
            else if (c->code == DL_FILL_RECT)
                fillRect(f, static_cast<i32>(w[0]), static_cast<i32>(w[1]), static_cast<i32>(w[2]),
                         static_cast<i32>(w[3]));
            else drawQuad(f, s, w);
            {
                i64 l = static_cast<i32>(w[0]), t = static_cast<i32>(w[1]), r = static_cast<i32>(w[2]),
                    b = static_cast<i32>(w[3]);
                if (c->code == DL_LINE) {
                    l = std::min<i64>(static_cast<i32>(w[0]), static_cast<i32>(w[2]));
                    t = std::min<i64>(static_cast<i32>(w[1]), static_cast<i32>(w[3]));
                    r = std::max<i64>(static_cast<i32>(w[0]), static_cast<i32>(w[2])) + 1;
                    b = std::max<i64>(static_cast<i32>(w[1]), static_cast<i32>(w[3])) + 1;
                }
                target->rowsChanged(t, b);
                target->touched(l, t, r, b);
                if (c->code != DL_QUAD) target->forgetRows(t, b);  // a quad keeps its own records
                if (f.writesMarks) target->marksTouched(l, t, r, b);
            }
            target->texelsStale = true;
            break;
        default: break;  // begin, end, reserved codes: nothing to draw
        }
    }
}

}  // namespace render
