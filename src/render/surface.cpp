/*
 * Wraps one host surface handle with its cached size and format, and passes drawing on to the
 * shared draw list. A create call comes first; a successful lock must be matched by unlock(),
 * whose argument says whether the pixels changed. Uploads, changed locks, new filter or hint
 * values and the start and end of drawing into the surface make the draw list forget its bound
 * texture. The pool at the end packs rectangles into pages of such surfaces.
 */
#include "render/surface.h"

#include "core/host.h"

// A changed host surface must be bound again even under the same handle.
static void forgetTexture() {
    // Surfaces may come and go while there is no draw list; the drawing methods below use
    // gDrawList without this test.
    if (gDrawList) gDrawList->forgetTexture();
}

int surfaceModuleStart() { return 1; }
void surfaceModuleStop() {}

int surfaceBytesPerPixel(i32 format) {
    switch (format) {
    case SURFACE_ALPHA: return 1;
    case SURFACE_LUM_ALPHA: return 2;
    case SURFACE_RGB: return 3;
    case SURFACE_RGBA:
    case SURFACE_BGRA: return 4;
    default: return 0;
    }
}

Surface::Surface()
    : handle(0),
      refCount(1),
      width(0),
      height(0),
      pixelFormat(0),
      alpha(256),
      unusedWord(0),
      hint(0),
      filter(0),
      colour(kColourWhite),
      packX(0),
      packY(0),
      packRowHeight(0),
      slot130Values{0, 0} {}

Surface::~Surface() {
    if (handle) hostUnlockSurface(handle, 0);
    if (refCount > 0) --refCount;
    dropHostSurface();
}

// Size and format stay as they were; handle 0 alone marks the host surface as gone.
void Surface::dropHostSurface() {
    if (!handle) return;
    hostReleaseSurface(handle);
    forgetTexture();
    handle = 0;
}

// Giving up the last reference frees the host surface but not the object, which its owner still
// deletes, as SurfacePool::clear() does. The count stops at 0.
void Surface::release() {
    if (handle) hostUnlockSurface(handle, 0);
    if (refCount > 0) {
        --refCount;
        if (refCount > 0) return;
    }
    dropHostSurface();
}

int Surface::createWith(bool target, i32 w, i32 h, i32 format) {
    if (handle && width == w && height == h && pixelFormat == format) return 1;
    // The old surface goes before the new one is made, so a failure leaves an empty surface of
    // size 0.
    if (handle) {
        hostReleaseSurface(handle);
        handle = 0;
        width = height = 0;
        pixelFormat = 0;
        forgetTexture();
    }
    auto make = [&](u32 *out, i32 f) {
        return target ? hostCreateRenderTarget(out, w, h, f) : hostCreateSurface(out, w, h, f);
    };
    u32 made = 0;
    if (!make(&made, format) || !made) {
        made = 0;
        // a host may refuse alpha-only surfaces; the core then works in colour words
        if (target || format != SURFACE_ALPHA || !make(&made, SURFACE_RGBA) || !made) return 0;
    }
    handle = made;
    width = w;
    height = h;
    // The host may have given another format, as after the fallback above, so later conversions go
    // by what it reports.
    pixelFormat = hostSurfaceFormat(handle);
    forgetTexture();
    return 1;
}

int Surface::create(i32 w, i32 h, i32 format) { return createWith(false, w, h, format); }

int Surface::createTarget(i32 w, i32 h, i32 format) { return createWith(true, w, h, format); }

int Surface::lock(void **pixels, int *pitch, i32 *format) {
    return lockRect(pixels, pitch, format, 0, 0, width, height);
}

// Only a return of 1 calls for unlock(); on failure the format is set to 0.
int Surface::lockRect(void **pixels, int *pitch, i32 *format, i32 x, i32 y, i32 w, i32 h) {
    if (handle && hostLockSurface(pixels, pitch, handle, x, y, w, h)) {
        if (format) *format = pixelFormat;
        return 1;
    }
    if (format) *format = 0;
    return 0;
}

void Surface::unlock(int changed) {
    hostUnlockSurface(handle, changed);
    if (changed) forgetTexture();
}

void Surface::update() {
    hostUpdateSurfaceRect(handle, 0, 0, width, height);
    forgetTexture();
}

void Surface::updateRect(i32 x, i32 y, i32 w, i32 h) {
    hostUpdateSurfaceRect(handle, x, y, w, h);
    forgetTexture();
}

void Surface::writePixels(i32 x, i32 y, i32 w, i32 h, const void *pixels) {
    hostWriteSurfacePixels(handle, x, y, w, h, pixels);
    forgetTexture();
}

void Surface::writeAll(const void *pixels) { writePixels(0, 0, width, height, pixels); }

void Surface::setFilter(i32 on) {
    filter = on;
    hostSetSurfaceFilter(handle, on);
    forgetTexture();
}

void Surface::setHint(i32 value) {
    hint = value;
    hostSetSurfaceHint(handle, value);
    forgetTexture();
}

void Surface::setColour(u32 c, i32 a) {
    colour = c;
    alpha = a;
    gDrawList->blendForColour(c, a);
    gDrawList->setColour(c, a);
}

void Surface::setColourRecord(const ColourRecord &record, i32 a) {
    gDrawList->blendForRecord(record);
    gDrawList->setColourPremultiplied(record, a);
}

void Surface::setGrey(u32 grey) {
    // Only the low byte counts: 0x1280 becomes the opaque grey 0xFF808080.
    grey &= 0xFF;
    colour = grey | grey << 8 | grey << 16 | 0xFF000000u;
    alpha = 256;
    gDrawList->setRawColour(colour);
}

void Surface::drawQuad(i32 x, i32 y, i32 w, i32 h, const i32 *texels) {
    gDrawList->drawSurfaceRect(x, y, w, h, this, texels);
}

void Surface::drawWhole(i32 x, i32 y) { gDrawList->drawSurface(x, y, width, height, this); }
void Surface::drawScaled(i32 x, i32 y, i32 w, i32 h) { gDrawList->drawSurface(x, y, w, h, this); }

void Surface::setRect(i32 x, i32 y, i32 w, i32 h) { hostSetSurfaceRect(handle, x, y, w, h); }

void Surface::beginDraw() {
    forgetTexture();
    hostSurfaceBeginDraw(handle);
}

void Surface::endDraw() {
    forgetTexture();
    hostSurfaceEndDraw(handle);
}

// The slot reads nothing; the values are only kept.
void Surface::setUnused130(u32 a, u32 b) {
    slot130Values[0] = a;
    slot130Values[1] = b;
}

int Surface::tint(const u8 *c, i32 keep) {
    void *pixels = nullptr;
    int pitch = 0;
    i32 fmt = 0;
    if (!lock(&pixels, &pitch, &fmt)) return 0;
    int bpp = fmt == SURFACE_RGB ? 3 : (fmt == SURFACE_RGBA || fmt == SURFACE_BGRA) ? 4 : 0;
    if (bpp) {
        // c comes as R, G, B and is turned round once to match the surface's byte order.
        u8 order[3] = {c[0], c[1], c[2]};
        if (fmt == SURFACE_BGRA) {
            order[0] = c[2];
            order[2] = c[0];
        }
        // keep is the share of 256 that the old pixel retains; above 256 the term 256 - k would
        // wrap. With keep 192, 200 washed with 40 gives 150 + 10 = 160. A fourth byte, the alpha,
        // isn't touched.
        u32 k = static_cast<u32>(keep);
        for (i32 y = 0; y < height; ++y) {
            u8 *p = static_cast<u8 *>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch;
            for (i32 x = 0; x < width; ++x, p += bpp)
                for (int ch = 0; ch < 3; ++ch)
                    p[ch] = static_cast<u8>(((p[ch] * k) >> 8) + ((order[ch] * (256 - k)) >> 8));
        }
    }
    unlock(1);
    forgetTexture();
    return 1;
}

int Surface::allocRect(i32 *rect, i32 w, i32 h, i32 gap) {
    if (!w || !h || !rect) return 0;
    i32 x = packX, y = packY, rowHeight = packRowHeight;
    // Rows fill from left to right. On a surface 256 wide, with packX 200, gap 1 and a row 20 high
    // at y 0, a rectangle 60 wide starts a new row at x 1, y 21.
    if (x + w > width) {
        x = gap;
        y = packY + packRowHeight + gap;
        rowHeight = 0;
    }
    // The packing fields change only after this test, so a refused rectangle leaves the room free
    // for a smaller one.
    if (y + h > height) return 0;
    packY = y;
    rect[0] = x;
    rect[1] = y;
    rect[2] = x + w;
    rect[3] = y + h;
    rect[4] = w;
    rect[5] = h;
    packX = x + w + gap;
    packRowHeight = h > rowHeight ? h : rowHeight;
    return 1;
}

// Pool -----------------------------------------------------------------------

SurfacePool::SurfacePool()
    : current(0), pageCount(0), pageWidth(256), pageHeight(256), pageFormat(SURFACE_ALPHA), pages{} {}

SurfacePool::~SurfacePool() { clear(); }

int SurfacePool::addPage() {
    if (pageCount >= 8) return 0;
    Surface *page = new Surface;
    if (!page) return 0;
    // A page enters the pool, as the current one, only once its surface exists.
    if (!page->create(pageWidth, pageHeight, pageFormat)) {
        delete page;
        return 0;
    }
    pages[pageCount] = page;
    current = pageCount++;
    return 1;
}

Surface *SurfacePool::alloc(i32 *rect, i32 w, i32 h, i32 gap) {
    // Only the current page is tried before another is added; room left on earlier pages isn't
    // looked at again.
    if (pageCount && pages[current]->allocRect(rect, w, h, gap)) return pages[current];
    if (!addPage()) return nullptr;
    return pages[current]->allocRect(rect, w, h, gap) ? pages[current] : nullptr;
}

void SurfacePool::clear() {
    // Surfaces handed out by alloc() belong to the pool and die here.
    for (int i = 0; i < pageCount; ++i) {
        pages[i]->release();
        delete pages[i];
        pages[i] = nullptr;
    }
    pageCount = 0;
    current = 0;
}
