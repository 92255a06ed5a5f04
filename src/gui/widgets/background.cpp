/*
 * Paints a rectangle in two layers: first a plain or striped fill, then an optional picture, tiled
 * or stretched, over it. The drawing is a free function, so other code can paint a Background into
 * a rectangle of its choosing; the widget's own draw passes its size.
 */
#include "render/draw_list.h"
#include "render/surface.h"
#include "gui/widgets/paint.h"
#include "gui/widgets/panel.h"

Background::Background(Widget *ownerWidget) : Control(ownerWidget) {}

Background::~Background() = default;

int Background::draw(i32 px, i32 py, i32 alpha) {
    paintBackground(this, px, py, width, height, alpha);
    return 1;
}

void paintBackground(Background *bg, i32 x, i32 y, i32 w, i32 h, i32 alpha) {
    if (!bg) return;
    if (bg->inset) {
        x += bg->inset;
        y += bg->inset;
        w -= 2 * bg->inset;
        h -= 2 * bg->inset;
    }
    if (w <= 0 || h <= 0) return;
    if (bg->fillMode == BG_FILL_PLAIN) {
        paintFill(x, y, w, h, bg->colours[0], alpha);
    } else if (bg->fillMode == BG_FILL_STRIPES && bg->stripeHeight > 0) {
        gDrawList->blendForColours(bg->colours, alpha, 2);
        gDrawList->begin(PRIM_RECTS);
        // The last stripe is cut to the rows left: height 25 with stripes of 10 gives 10, 10 and 5
        // rows in colours 0, 1, 0.
        for (i32 top = 0, i = 0; top < h; top += bg->stripeHeight, ++i) {
            i32 rows = h - top < bg->stripeHeight ? h - top : bg->stripeHeight;
            gDrawList->fillRectColourAlpha(x, y + top, w, rows, bg->colours[i & 1], alpha);
        }
        gDrawList->end();
    }
    Surface *picture = bg->image;
    if (!picture) return;
    if (bg->imageMode == BG_IMAGE_TILED && picture->width > 0 && picture->height > 0) {
        // Truncating remainders: the host's texture wrapping repeats the picture.
        i32 u = (x + bg->scrollX) % picture->width, v = (y + bg->scrollY) % picture->height;
        // The texel range may run past the picture: 64 wide, drawn at x 100 without scroll and 200
        // wide, it spans 36 to 236.
        i32 texels[4] = {u, v, u + w, v + h};
        paintQuad(picture, x, y, w, h, texels, bg->imageColour, alpha);
    } else if (bg->imageMode == BG_IMAGE_STRETCHED) {
        paintQuad(picture, x, y, w, h, bg->imageRect, bg->imageColour, alpha);
    }
}
