// Slots 43-50 (images), 100-130 (display modes, rendering, surfaces) and 134
// (display mode switch), all served by the software renderer. Calls that
// change what is drawn go to the render worker in order; calls that read the
// renderer or hand out its memory wait for it first.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "host_parts.h"
#include "render/image_png.h"
#include "render/render_dump.h"
#include "render/render_worker.h"
#include "render/soft_render.h"

using namespace render;

namespace {

// Full-screen modes on offer; the desktop is the largest of them.
const DisplayMode kModes[] = {
    {640, 480, 32, 60},
    {800, 600, 32, 60},
    {1024, 768, 32, 60},
    {1280, 960, 32, 60},
};
constexpr int kModeCount = sizeof kModes / sizeof kModes[0];
// Written out by hand, so a larger mode added to kModes has to be entered here too.
const DisplayMode kDesktop = {1280, 960, 32, 60};

int saveImagePng(const char *path, const void *pixels, int pitch, int width, int height, int horizontalScale,
                 int /*verticalScale*/, int /*bits*/, int pixelFormat) {
    if (!path) return 0;
    // The path arrives in the core's form and is translated first; hostRenderDumpPng takes a host
    // path as it is.
    return savePng(hostPathFromCore(path), pixels, pitch, width, height, horizontalScale, pixelFormat);
}

int displayModeCount() { return kModeCount; }

int getDisplayMode(int index, const DisplayMode **mode) {
    if (index < 0 || index >= kModeCount || !mode) return 0;
    *mode = &kModes[index];
    return 1;
}

void getDesktopSize(int *width, int *height, int *depth) {
    if (width) *width = static_cast<int>(kDesktop.width);
    if (height) *height = static_cast<int>(kDesktop.height);
    if (depth) *depth = static_cast<int>(kDesktop.depth);
}

// Gives the current screen size, which setDisplayMode can change, not the fixed desktop size.
void getDisplaySize(int *width, int *height) {
    drain();
    SoftSurface &s = renderer().screen;
    if (width) *width = s.width;
    if (height) *height = s.height;
}

void present() {
    post([] {
        // A held frame has not been drawn yet; without this the present would show the picture
        // from before it.
        releaseHeld();
        presentScreen();
    });
    frameQueued(true);
}

void setVsync(int mode) {
    post([mode] {
        releaseHeld();
        renderer().vsync = mode;
    });
}

void setRenderTarget(u32 surface) {
    post([surface] {
        // Must run before targetHandle changes: releaseHeld drops a held frame without drawing it
        // when the current target is no longer the frame's own.
        releaseHeld();
        Renderer &r = renderer();
        r.targetHandle = surface;
        // An unknown handle, or a surface made without the target flag, is stored all the same but
        // marked invalid.
        r.targetValid = surface == 0 || (surfaceOf(surface) && surfaceOf(surface)->target);
    });
}

void clear(const u32 *colour) {
    // The colour is read now because the caller's variable may be gone when the worker runs the
    // job. Null means opaque black.
    u32 c = colour ? *colour : 0xFF000000u;
    post([c] {
        // When holdClear accepts, nothing is drawn until a later job releases the frame. It
        // refuses when holding is off or there is no current target, and then the clear is carried
        // out here.
        if (!holdClear(c)) clearTarget(c);
    });
    frameQueued(false);
}
// Scenes need no setup or closing work, so both calls just report success.
int beginScene() { return 1; }
int endScene() { return 1; }
void runList(const u32 *, const void *bytes, size_t size) {
    const DrawCommand *first = static_cast<const DrawCommand *>(bytes);
    // The end pointer is the last command itself, so three commands give first + 2. The size is at
    // least one command, as submitDrawList posts no empty list.
    const DrawCommand *end = first + size / sizeof(DrawCommand) - 1;
    // A list following a held clear is copied into that frame, so the posted bytes need not
    // outlive this call.
    if (!holdList(first, end)) execute(first, end);
}

// The list runs from first to end, end included; it is copied for the worker.
void submitDrawList(const DrawCommand *first, const DrawCommand *end) {
    // A list with first equal to end is valid and holds one command.
    if (!first || !end || end < first) return;
    postBytes(runList, {}, first, static_cast<size_t>(end - first + 1) * sizeof(DrawCommand));
}

int makeSurface(u32 *handle, int width, int height, int format, bool target) {
    if (!handle) return 0;
    // Creation happens on the calling thread, since the handle has to be returned at once; the
    // worker must be idle for that.
    drain();
    *handle = createSurface(width, height, format, target);
    // A handle of 0 means creation failed; it is still written to the caller's variable.
    return *handle != 0;
}

int createSurfaceSlot(u32 *handle, int width, int height, int format) {
    return makeSurface(handle, width, height, format, false);
}

int createRenderTarget(u32 *handle, int width, int height, int format) {
    return makeSurface(handle, width, height, format, true);
}

void releaseSurfaceSlot(u32 surface) {
    // Jobs queued earlier may still name this surface, so they finish before it is released.
    drain();
    releaseSurface(surface);
}
// Any request other than BGRA, an unknown number included, becomes RGBA.
int preferredFormat(int format) { return format == SURFACE_BGRA ? SURFACE_BGRA : SURFACE_RGBA; }

int surfaceFormat(u32 surface) {
    drain();
    SoftSurface *s = surfaceOf(surface);
    return s ? s->format : 0;
}

bool rectInside(const SoftSurface *s, int x, int y, int w, int h) {
    // Subtracting the size from the surface avoids the overflow that x + w could have. On a
    // surface 640 wide, x = 1 with w = 640 fails because 1 > 0, while an empty rectangle at x =
    // 640 passes.
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x <= s->width - w && y <= s->height - h;
}

int lockSurface(void **pixels, int *pitch, u32 surface, int x, int y, int w, int h) {
    drain();
    SoftSurface *s = surfaceOf(surface);
    // On failure the caller's pixels and pitch are left untouched.
    if (!s || !pixels || !pitch || !rectInside(s, x, y, w, h)) return 0;
    // A pending clear has to reach the pixels before the caller gets a raw pointer to them.
    s->settle();
    s->changed();
    s->sinceClear.known = false;  // the caller may write anything
    s->rowCopies.clear();
    *pixels = s->pixels.data() + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * s->bpp;
    *pitch = s->pitch;
    return 1;
}

void unlockSurface(u32 surface, int flag) {
    if (!flag) return;
    // Queued after the caller's writes, which the call to changed in lockSurface came too early to
    // cover.
    post([surface] {
        releaseHeld();
        if (SoftSurface *s = surfaceOf(surface)) {
            s->texelsStale = true;
            s->changed();
        }
    });
}

// The rectangle is ignored: the whole surface is marked as changed.
void updateSurfaceRect(u32 surface, int, int, int, int) {
    post([surface] {
        releaseHeld();
        if (SoftSurface *s = surfaceOf(surface)) {
            s->texelsStale = true;
            s->changed();
        }
    });
}

// Rows of w pixels one after another; the part outside the surface is dropped.
void storeSurfacePixels(u32 surface, int x, int y, int w, int h, const void *pixels) {
    // A held frame may sample this surface, so it is drawn with the old texels before they are
    // replaced.
    releaseHeld();
    SoftSurface *s = surfaceOf(surface);
    if (!s || !pixels || w <= 0 || h <= 0) return;
    const u8 *src = static_cast<const u8 *>(pixels);
    size_t srcPitch = static_cast<size_t>(w) * s->bpp;
    // The sums are made in 64 bits because x + w can exceed an int. With x = -2 and w = 10 on a
    // surface 640 wide, x0 is 0 and x1 is 8, and copying starts two pixels into each source row.
    int x0 = std::max(x, 0), x1 = static_cast<int>(std::min<i64>(static_cast<i64>(x) + w, s->width));
    int y0 = std::max(y, 0), y1 = static_cast<int>(std::min<i64>(static_cast<i64>(y) + h, s->height));
    if (x0 >= x1 || y0 >= y1) return;
    // The comparison below and the partly covered rows need the real pixels, not a clear still
    // waiting.
    s->settle();
    // Rows written again as they were change nothing: frames drawn from them
    // need not be drawn again.
    int changedTop = y1, changedBottom = y0;
    // The changed range starts out empty, top at y1 and bottom at y0, and grows to span every row
    // that differs. If only rows 3 and 5 differ it ends as 3 to 6, with row 4 included.
    for (int row = y0; row < y1; ++row) {
        u8 *to = s->pixels.data() + static_cast<size_t>(row) * s->pitch + static_cast<size_t>(x0) * s->bpp;
        const u8 *from = src + static_cast<size_t>(row - y) * srcPitch + static_cast<size_t>(x0 - x) * s->bpp;
        const size_t bytes = static_cast<size_t>(x1 - x0) * s->bpp;
        if (std::memcmp(to, from, bytes) == 0) continue;
        std::memcpy(to, from, bytes);
        changedTop = std::min(changedTop, row);
        changedBottom = row + 1;
    }
    // Covers the whole clipped rectangle even when every row matched; the calls after the return
    // cover just the changed range.
    s->touched(x0, y0, x1, y1);
    if (changedTop >= changedBottom) return;
    s->forgetRows(changedTop, changedBottom);
    s->texelsStale = true;
    s->rowsChanged(changedTop, changedBottom);
}

void runUpload(const u32 *words, const void *pixels, size_t) {
    // Casting back restores negative positions: -2 travels as 4294967294.
    storeSurfacePixels(words[0], static_cast<int>(words[1]), static_cast<int>(words[2]), static_cast<int>(words[3]),
                       static_cast<int>(words[4]), pixels);
}

// The caller's pixels are copied: the worker uploads them in turn. A
// surface's texel size never changes after its creation (which waits for the
// worker), so it is read here.
void writeSurfacePixels(u32 surface, int x, int y, int w, int h, const void *pixels) {
    SoftSurface *s = surfaceOf(surface);
    if (!s || !pixels || w <= 0 || h <= 0) return;
    const u32 words[5] = {surface, static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(w), static_cast<u32>(h)};
    // The caller must supply the full w by h block, even the part that clipping drops later: 640 x
    // 480 at 4 bytes is 1228800 bytes. The product starts as size_t, so it is not computed in int.
    postBytes(runUpload, words, pixels, static_cast<size_t>(w) * h * s->bpp);
}

void surfaceBeginDraw(u32) {}
void surfaceEndDraw(u32) {}

void setSurfaceRect(u32 surface, int, int, int width, int height) {
    post([surface, width, height] {
        if (SoftSurface *s = surfaceOf(surface)) {
            // Out-of-range sizes are clamped: on a surface 640 wide, 700 becomes 640 and a
            // negative width becomes 0.
            s->usedWidth = std::clamp(width, 0, s->width);
            s->usedHeight = std::clamp(height, 0, s->height);
        }
    });
}

// Atomic because the queued job sets it while hostRenderPictureFiltered reads it without draining.
std::atomic<int> gPictureFiltered{0};

void setSurfaceFilter(u32 surface, int on) {
    post([surface, on] {
        // a frame drawn from the surface samples it otherwise now
        SoftSurface *s = surfaceOf(surface);
        // Setting the same filter again leaves held frames and the surface's change state alone.
        if (s && s->filter != on) {
            // The held frame was submitted under the old filter, so it is drawn before the switch.
            releaseHeld();
            s->filter = on;
            s->changed();
        }
        // Stands outside the comparison, so a target whose filter stays the same still updates the
        // flag; plain surfaces never do.
        if (s && s->target) gPictureFiltered = on ? 1 : 0;
    });
}

void setSurfaceHint(u32 surface, int hint) {
    post([surface, hint] {
        if (SoftSurface *s = surfaceOf(surface)) s->hint = hint;
    });
}

int setDisplayMode(int width, int height, int, int, int, int, int) {
    drain();
    // Only width and height count. They are not checked against kModes here; resizeScreen decides
    // whether they are accepted.
    return resizeScreen(width, height) ? 1 : 0;
}

}  // namespace

// A new table starts a new renderer: no surfaces, no image, default state.
void hostFillRender(HostServices &t) {
    // All tables share one renderer, so filling another table also ends the surfaces made through
    // an earlier one.
    drain();
    rendererReset();
    applyRunOptions();
    imageClose();

    t.hostSaveImagePng = saveImagePng;
    t.hostImageOpen = imageOpen;
    t.hostImageWidth = imageWidth;
    t.hostImageHeight = imageHeight;
    t.hostImageRead = imageRead;
    t.hostImageReadRow = imageReadRow;
    t.hostImageFinish = imageFinish;
    t.hostImageClose = imageClose;

    t.hostDisplayModeCount = displayModeCount;
    t.hostGetDisplayMode = getDisplayMode;
    t.hostGetDesktopSize = getDesktopSize;
    t.hostGetDisplaySize = getDisplaySize;

    t.hostPresent = present;
    t.hostSetVsync = setVsync;
    t.hostSetRenderTarget = setRenderTarget;
    t.hostClear = clear;
    t.hostBeginScene = beginScene;
    t.hostEndScene = endScene;
    t.hostSubmitDrawList = submitDrawList;

    t.hostCreateSurface = createSurfaceSlot;
    t.hostCreateRenderTarget = createRenderTarget;
    t.hostReleaseSurface = releaseSurfaceSlot;
    t.hostPreferredFormat = preferredFormat;
    t.hostSurfaceFormat = surfaceFormat;
    t.hostLockSurface = lockSurface;
    t.hostUnlockSurface = unlockSurface;
    t.hostUpdateSurfaceRect = updateSurfaceRect;
    t.hostWriteSurfacePixels = writeSurfacePixels;
    t.hostSurfaceBeginDraw = surfaceBeginDraw;
    t.hostSurfaceEndDraw = surfaceEndDraw;
    t.hostSetSurfaceRect = setSurfaceRect;
    t.hostSetSurfaceFilter = setSurfaceFilter;
    t.hostSetSurfaceHint = setSurfaceHint;

    t.hostSetDisplayMode = setDisplayMode;
}

int hostRenderPictureFiltered() { return gPictureFiltered.load(); }
