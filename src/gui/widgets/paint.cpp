/*
 * Draws single rectangles, frames, lines and textured quads for the widgets. The plain shapes go
 * to the shared draw list, each as its own begin and end pair opened by one helper. The theme
 * variants look their colour up by index and pass it on to the plain ones, while quads go through
 * the surface itself.
 */
#include "gui/widgets/paint.h"

#include "render/draw_list.h"
#include "render/surface.h"

namespace {

// Leaves the primitive begun, so each caller must add its shape and then call end.
void open(u32 primitive, u32 colour, i32 alpha) {
    gDrawList->blendForColour(colour, alpha);
    gDrawList->setColour(colour, alpha);
    gDrawList->begin(primitive);
}

}  // namespace

void paintFill(i32 x, i32 y, i32 w, i32 h, u32 colour, i32 alpha) {
    // Empty and negative sizes leave before open, so callers may pass clipped spans without
    // checking them.
    if (w <= 0 || h <= 0) return;
    open(PRIM_RECTS, colour, alpha);
    gDrawList->fillRect(x, y, w, h);
    gDrawList->end();
}

void paintFrame(i32 x, i32 y, i32 w, i32 h, u32 colour, i32 alpha) {
    if (w <= 0 || h <= 0) return;
    open(PRIM_LINES, colour, alpha);
    gDrawList->frame(x, y, w, h);
    gDrawList->end();
}

void paintHLine(i32 x, i32 y, i32 length, u32 colour, i32 alpha) {
    if (length <= 0) return;
    open(PRIM_LINES, colour, alpha);
    gDrawList->hline(x, y, length);
    gDrawList->end();
}

void paintVLine(i32 x, i32 y, i32 length, u32 colour, i32 alpha) {
    if (length <= 0) return;
    open(PRIM_LINES, colour, alpha);
    gDrawList->vline(x, y, length);
    gDrawList->end();
}

u32 themeColour(i32 index) {
    u32 colour = 0;
    // An index outside the table leaves the colour at 0 instead of reaching the lookup.
    if (index >= 0 && index < kThemeColours) gDrawList->getThemeColour(&colour, index);
    return colour;
}

void themeFill(i32 x, i32 y, i32 w, i32 h, i32 index, i32 alpha) { paintFill(x, y, w, h, themeColour(index), alpha); }
void themeFrame(i32 x, i32 y, i32 w, i32 h, i32 index, i32 alpha) { paintFrame(x, y, w, h, themeColour(index), alpha); }
void themeHLine(i32 x, i32 y, i32 length, i32 index, i32 alpha) { paintHLine(x, y, length, themeColour(index), alpha); }
void themeVLine(i32 x, i32 y, i32 length, i32 index, i32 alpha) { paintVLine(x, y, length, themeColour(index), alpha); }

void paintQuad(Surface *picture, i32 x, i32 y, i32 w, i32 h, const i32 *texels, u32 colour, i32 alpha) {
    if (!picture || w <= 0 || h <= 0) return;
    picture->setColour(colour, alpha);
    picture->drawQuad(x, y, w, h, texels);
}

void dropSurface(Surface *&surface) {
    // The caller's pointer is cleared before the release. The count is read after release, so the
    // object must still exist then, and deleting it is left to this function.
    Surface *s = surface;
    surface = nullptr;
    if (!s) return;
    s->release();
    if (s->refCount <= 0) delete s;
}
