/*
 * Draws a rectangle of a surface, either stretched over the view or scaled with its aspect kept
 * and centred. The setters for image, style, frame width and size refresh the fitted rectangle,
 * and draw computes it once more before using it, so direct changes to the fields are picked up
 * too.
 */
#include "gui/widgets/image_view.h"

#include "render/draw_list.h"
#include "render/surface.h"
#include "gui/widgets/paint.h"

ImageView::ImageView(Widget *ownerWidget) : Control(ownerWidget) {}

ImageView::~ImageView() = default;

// Writes left, top, width and height, or four zeros if the view or the source has no area.
void ImageView::fit(i32 *rect) const {
    const i32 W = width, H = height, m = frameWidth, sw = sourceWidth, sh = sourceHeight;
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    if (!W || !H || !sw || !sh) return;
    if (!(style & IMAGE_FIT)) {
        rect[0] = m;
        rect[1] = m;
        rect[2] = W - 2 * m;
        rect[3] = H - 2 * m;
        return;
    }
    // Scales are fixed point with 4096 as 1. A 400x100 source in a 200x100 view without margin
    // gives fx 2048 and fy 4096; the smaller one wins, so the result is 200x50 at (0, 25).
    i64 fx = (static_cast<i64>(W - 2 * m) << 12) / sw;
    i64 fy = (static_cast<i64>(H - 2 * m) << 12) / sh;
    i32 w, h;
    // When both directions allow at least double size, the picture is kept at its own size instead
    // of being enlarged.
    if (fx >= 8192 && fy >= 8192) {
        w = sw;
        h = sh;
    } else if (fy >= fx) {
        w = W - 2 * m;
        h = static_cast<i32>((sh * fx) >> 12);
    } else {
        w = static_cast<i32>((sw * fy) >> 12);
        h = H - 2 * m;
    }
    // Makes room for the 4 pixels of border that draw puts outside the picture on each side.
    if (style & IMAGE_FRAMED) {
        w -= 8;
        h -= 8;
    }
    rect[0] = (W - w) / 2;
    rect[1] = (H - h) / 2;
    rect[2] = w;
    rect[3] = h;
}

void ImageView::setImage(Surface *image, i32 sx, i32 sy, i32 w, i32 h) {
    picture = image;
    // A zero source size makes fit return an empty rectangle and draw return early.
    if (!image) {
        sourceWidth = sourceHeight = 0;
    } else {
        sourceLeft = sx;
        sourceTop = sy;
        sourceRight = sx + w;
        sourceBottom = sy + h;
        sourceWidth = w;
        sourceHeight = h;
    }
    fit(fitted);
}

void ImageView::setStyle(u32 bits) {
    style = bits;
    fit(fitted);
}

void ImageView::setFrameWidth(i32 pixels) {
    frameWidth = pixels;
    fit(fitted);
}

void ImageView::setSize(i32 w, i32 h) {
    width = w;
    height = h;
    fit(fitted);
}

int ImageView::draw(i32 px, i32 py, i32 alpha) {
    i32 a = (opacity * alpha) >> 8;
    if (!a || !picture || !sourceWidth || !sourceHeight) return 1;
    fit(fitted);
    const i32 fx = px + fitted[0], fy = py + fitted[1], fw = fitted[2], fh = fitted[3];
    i32 texels[4] = {sourceLeft, sourceTop, sourceRight, sourceBottom};
    gDrawList->blendForColour(colour, a);
    gDrawList->setColour(colour, a);
    gDrawList->beginTextured(PRIM_QUADS, picture);
    gDrawList->texturedQuad(fx, fy, fw, fh, texels);
    gDrawList->end();
    if (style & IMAGE_FRAMED) {
        paintFrame(fx - 2, fy - 2, fw + 4, fh + 4, 0xff000000, a);
        paintFrame(fx - 1, fy - 1, fw + 2, fh + 2, 0xff000000, a);
        themeHLine(fx - 3, fy - 4, fw + 6, 7, a);
        themeVLine(fx - 4, fy - 3, fh + 6, 7, a);
        themeHLine(fx - 3, fy + fh + 3, fw + 6, 5, a);
        themeVLine(fx + fw + 3, fy - 3, fh + 6, 5, a);
    }
    return 1;
}
