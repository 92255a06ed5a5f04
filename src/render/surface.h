// Surfaces: the core's handle on one pixel surface of the host, used as a
// texture, a render target or a locked pixel buffer; reference counted.
//
//   Surface          create, lock, upload, draw state          surface.cpp
//   Surface::tint    the backdrop's colour wash                surface.cpp
//   Surface::loadImage  host image decoder into the surface    surface_image.cpp
//   Surface::loadBmp / loadPcx  readers nothing calls          surface_image.cpp
//   SurfacePool      pages of packed rectangles (unused)       surface.cpp
#pragma once
#include "core/memory.h"
#include "core/types.h"
#include "render/draw_list.h"

// Colour key of the built-in pictures (magenta), compared as R | G << 8 | B << 16.
constexpr u32 kImageColourKey = 0xFF00FFu;

enum ImageLoadFlags : u32 {
    IMAGE_ALPHA_FROM_RIGHT_HALF = 0x01,  // right half of the picture is a grey alpha mask
    IMAGE_HALVE = 0x80,                  // 2 x 2 averaging (format 10 only)
};

constexpr int kImageMaxWidth = 1024;

class Surface : public HostObject {
public:
    Surface();
    ~Surface();

    int create(i32 w, i32 h, i32 format);
    int createTarget(i32 w, i32 h, i32 format);
    void addRef() { ++refCount; }
    void release();
    i32 format() const { return pixelFormat; }

    int lock(void **pixels, int *pitch, i32 *format);
    int lockRect(void **pixels, int *pitch, i32 *format, i32 x, i32 y, i32 w, i32 h);
    void unlock(int changed);
    void update();
    void writePixels(i32 x, i32 y, i32 w, i32 h, const void *pixels);
    void setFilter(i32 on);
    void setHint(i32 value);

    // Draw state for the next quads of this surface
    void setColour(u32 colour, i32 alpha);
    void setColourRecord(const ColourRecord &record, i32 alpha);
    void drawQuad(i32 x, i32 y, i32 w, i32 h, const i32 *texels);  // sx0, sy0, sx1, sy1
    void setRect(i32 x, i32 y, i32 w, i32 h);
    void beginDraw();
    void endDraw();

    int tint(const u8 *colour, i32 keep);  // colour: 3 bytes; keep 0..256

    // Decodes an image (a path, or a whole PNG file in memory with its
    // length) into the surface; see surface_image.cpp. 1 / 0.
    int loadImage(const char *path, const void *memory, u32 memoryLength, u32 colourKey, u32 flags, i32 *outWidth,
                  i32 *outHeight);
    int loadBmp(const char *path, u32 colourKey, u32 unused, i32 rowOffset, u32 flags);
    int loadPcx(const char *path, u32 colourKey, i32 *outWidth, i32 *outHeight);

    // Operations nothing in the system calls
    void updateRect(i32 x, i32 y, i32 w, i32 h);
    void writeAll(const void *pixels);
    void setGrey(u32 grey);
    void drawWhole(i32 x, i32 y);
    void drawScaled(i32 x, i32 y, i32 w, i32 h);
    void setUnused130(u32 a, u32 b);
    void setUnusedWord(u32 value) { unusedWord = value; }
    int allocRect(i32 *rect, i32 w, i32 h, i32 gap);  // rect: 6 words

    // Fields, in order
    u32 handle;  // host surface, 0 none
    i32 refCount;
    i32 width, height;
    i32 pixelFormat;  // the real format reported by the host
    i32 alpha;        // 0..256, last given to setColour
    u32 unusedWord;
    i32 hint;
    i32 filter;
    u32 colour;  // last given to setColour
    i32 packX, packY, packRowHeight;
    u32 slot130Values[2];

private:
    int createWith(bool target, i32 w, i32 h, i32 format);
    void dropHostSurface();
};

// Page pool of 256 x 256 surfaces for packed rectangles (nothing uses it).
class SurfacePool : public HostObject {
public:
    SurfacePool();
    ~SurfacePool();
    int addPage();
    Surface *alloc(i32 *rect, i32 w, i32 h, i32 gap);
    void clear();

    i32 current;
    i32 pageCount;
    i32 pageWidth, pageHeight;
    i32 pageFormat;
    Surface *pages[8];
};

// The surface module's start-up and shut-down steps; both always succeed.
int surfaceModuleStart();
void surfaceModuleStop();

// Bytes per pixel of a format the core converts (0 for the host's own formats).
int surfaceBytesPerPixel(i32 format);
