/*
 * Hands the renderer's pictures, marks and counters to the calling thread and passes settings to
 * it. Handle 0 means the screen, but the PNG writer takes the last presented image for it, while
 * the pixel and mark readers take the screen still being drawn.
 */
#include "render/render_dump.h"

#include "render/image_png.h"
#include "render/render_threads.h"
#include "render/render_worker.h"
#include "render/soft_render.h"

using namespace render;

// Each of these reads the renderer: it waits for the worker first.

int hostRenderDumpPng(u32 surface, const char *path) {
    if (!path) return 0;
    drain();
    if (surface == 0) {
        Renderer &r = renderer();
        if (r.presented.empty()) return 0;
        // Presented rows have no padding, so a width of 640 gives a pitch of 2560 bytes.
        return savePng(path, r.presented.data(), r.presentedWidth * 4, r.presentedWidth, r.presentedHeight, 1, 10);
    }
    SoftSurface *s = surfaceOf(surface);
    if (!s) return 0;
    // A clear can still be waiting to be written, so this comes before the direct read of the
    // pixels.
    s->settle();
    return savePng(path, s->pixels.data(), s->pitch, s->width, s->height, 1, s->format);
}

int hostRenderPixels(u32 surface, const u32 **pixels, int *width, int *height) {
    drain();
    SoftSurface *s = surface ? surfaceOf(surface) : &renderer().screen;
    if (!s) return 0;
    if (pixels) *pixels = s->sampleRows();
    if (width) *width = s->width;
    if (height) *height = s->height;
    return 1;
}

const u8 *hostRenderMarks(u32 surface, int *width, int *height) {
    drain();
    SoftSurface *s = surface ? surfaceOf(surface) : &renderer().screen;
    if (!s || !s->target) return nullptr;
    if (width) *width = s->width;
    if (height) *height = s->height;
    return s->marks.data();
}

const u32 *hostRenderPresented(int *width, int *height) { return hostRenderPresentedFrame(width, height, nullptr); }

const u32 *hostRenderPresentedFrame(int *width, int *height, u64 *frame) {
    drain();
    Renderer &r = renderer();
    if (width) *width = r.presentedWidth;
    if (height) *height = r.presentedHeight;
    if (frame) *frame = r.presentedFrame;
    // Size and frame number are filled in even before the first present; only the null result
    // tells that there is no picture.
    return r.presented.empty() ? nullptr : reinterpret_cast<const u32 *>(r.presented.data());
}

int hostRenderPresentCount() {
    drain();
    return renderer().presentCount;
}

void hostRenderReset() {
    // Jobs still queued would otherwise run on the fresh renderer with handles it no longer knows.
    drain();
    rendererReset();
}

void hostRenderSetThreads(int helpers) {
    drain();
    setHelperThreads(helpers);
}

void hostRenderSetClearDrawnOnly(int on) {
    drain();
    setClearDrawnOnly(on != 0);
}
