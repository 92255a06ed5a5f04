/*
 * Converts between a scroll position and a thumb on a track. layoutThumb derives the thumb from
 * range, page and track height, while dragging, clicks on the track and wheel commands change the
 * position and report it to the owner with MSG_SCROLL. scale links the two sides: it holds track
 * pixels per unit of range, times 65536, and is 0 when there is no thumb. During a drag the
 * pointer decides where the thumb is; otherwise the position does.
 */
#include "gui/gui_host.h"
#include "render/draw_list.h"
#include "gui/widgets/paint.h"
#include "gui/widgets/slider.h"

namespace {

i32 minOf(i32 a, i32 b) { return a < b ? a : b; }
i32 clampTo(i32 v, i32 low, i32 high) { return v < low ? low : v > high ? high : v; }

}  // namespace

ScrollBar::ScrollBar(Widget *ownerWidget) : Control(ownerWidget) {}

ScrollBar::~ScrollBar() = default;

void ScrollBar::scrolled() { sendMessage(owner, MSG_SCROLL, position, 0); }

void ScrollBar::setSize(i32 w, i32 h) {
    width = w;
    height = h;
    layoutThumb();
}

void ScrollBar::setArrows(u32 bits) {
    arrows = bits;
    topArrowHeight = (bits & ARROW_TOP) ? kScrollArrowHeight : 0;
    bottomArrowHeight = (bits & ARROW_BOTTOM) ? kScrollArrowHeight : 0;
}

// An empty range, page or track gives no thumb and never divides.
void ScrollBar::layoutThumb() {
    // With a track of 200, range 1000 and page 100, scale is 13107, the thumb 19 and rest, its
    // travel, 179. The 2 pixels lost to rounding are added to the thumb, so the last position
    // touches the end of the track.
    i32 t = track();
    if (range <= 0 || page <= 0 || t <= 0) {
        scale = thumbOffset = thumbLength = 0;
        return;
    }
    scale = static_cast<i32>((static_cast<i64>(t) << 16) / range);
    thumbLength = static_cast<i32>((static_cast<i64>(scale) * page) >> 16);
    if (thumbLength < 15) thumbLength = 15;
    if (thumbLength > t) thumbLength = t;
    i32 rest = static_cast<i32>((static_cast<i64>(range - page) * scale) >> 16);
    if (rest + thumbLength > t) {
        // The minimum length of 15 can leave too little room, so scale shrinks to fit. With a
        // track of 200, range 10000 and page 100, rest is 197 but only 185 pixels are free; scale
        // drops from 1310 to 1230 and the last position lands at 185.
        if (rest > 0) scale = static_cast<i32>(static_cast<i64>(t - thumbLength) * scale / rest);
    } else {
        thumbLength += t - (rest + thumbLength);
    }
    // A layout in the middle of a drag keeps the thumb at the pointer and works the position out
    // from it, so the owner must be told.
    if (dragging) {
        if (grabThumbLength) grabOffset = grabOffset * thumbLength / grabThumbLength;
        thumbOffset = clampTo(pointerY - grabOffset, 0, t - thumbLength);
        position = scale ? min + static_cast<i32>((static_cast<i64>(thumbOffset) << 16) / scale) : min;
        scrolled();
    } else {
        thumbOffset = static_cast<i32>((static_cast<i64>(position - min) * scale) >> 16);
    }
}

void ScrollBar::setRange(i32 newPosition, i32 newPage, i32 low, i32 high) {
    // A position of -1 means keep the present one.
    if (newPosition == -1) newPosition = position;
    if (newPosition == position && newPage == page && low == min && high == max) return;
    max = high;
    min = low;
    range = max - min;
    page = minOf(newPage, range);
    // Keeps a full page in view at the end: with low 0, high 100 and page 20, a position of 95
    // becomes 80.
    position = newPosition + page <= range ? newPosition : range - page;
    scrolled();
    layoutThumb();
}

int ScrollBar::onButtonDown(i32 px, i32 py) {
    Widget::onButtonDown(px, py);
    // From here on y counts from the top of the track, as thumbOffset does.
    i32 ty = py - topArrowHeight;
    i32 t = track();
    if (ty >= thumbOffset && ty < thumbOffset + thumbLength) {
        dragging = 1;
        grabThumbLength = thumbLength;
        grabOffset = thumbLength ? ty - thumbOffset : 0;
        pointerY = ty;
        return 1;
    }
    bool stepped = false;
    if (ty >= thumbOffset + thumbLength && ty < t) {
        if (position + page < max) {
            // Moving by page - 1 keeps one unit of the old page in view, and the second limit
            // stops at the end. With max 100, page 10 and position 85, the step is 5, not 9.
            position += minOf(page - 1, max - (position + page));
            stepped = true;
        }
    } else if (ty >= 0 && ty < thumbOffset) {
        if (position > min) {
            position -= minOf(page - 1, position - min);
            stepped = true;
        }
    }
    if (stepped) {
        thumbOffset = static_cast<i32>((static_cast<i64>(position - min) * scale) >> 16);
        scrolled();
    }
    return 1;
}

void ScrollBar::dragTo(i32, i32 py) {
    i32 ty = py - topArrowHeight;
    pointerY = ty;
    // The upper limit falls back to 0 when the thumb fills the track, so the clamp never gets a
    // negative bound.
    thumbOffset = clampTo(ty - grabOffset, 0, track() - thumbLength > 0 ? track() - thumbLength : 0);
    // One extra bit is kept, then 1 is added and halved, which rounds to the nearest unit. At 1.5
    // pixels per unit, scale 98304, offset 7 gives 9, then (9 + 1) >> 1 = 5.
    i32 p = scale ? min + static_cast<i32>((((static_cast<i64>(thumbOffset) << 17) / scale) + 1) >> 1) : min;
    if (p != position) {
        position = p;
        scrolled();
    }
}

int ScrollBar::onPointerMove(i32 px, i32 py) {
    if (dragging) dragTo(px, py);
    return 1;
}

int ScrollBar::onButtonUp(i32 px, i32 py) {
    Widget::onButtonUp(px, py);
    if (dragging) {
        // Cleared before the layout, which then takes its other branch and snaps the thumb from
        // the pointer's pixel to the place that matches position.
        dragging = 0;
        layoutThumb();
    }
    return 1;
}

int ScrollBar::onCommand(i32 code, i32) {
    if (code != CMD_WHEEL_UP && code != CMD_WHEEL_DOWN) return 0;
    // The wheel is swallowed during a drag, since the pointer owns the position then.
    if (dragging) return 1;
    if (code == CMD_WHEEL_UP) {
        if (position <= min) return 1;
        position -= minOf(step, position - min);
    } else {
        if (position + page >= max) return 1;
        position += minOf(step, max - (position + page));
    }
    thumbOffset = static_cast<i32>((static_cast<i64>(position - min) * scale) >> 16);
    scrolled();
    return 1;
}

void ScrollBar::drawArrow(i32 ax, i32 ay, int up) {
    // A V of five 2-pixel steps in a 14 x 14 box, the rest filled light.
    themeHLine(ax, ay, 14, 12, opacity);
    themeHLine(ax, ay + 13, 14, 12, opacity);
    // Fills both sides of a gap that widens by 2 pixels every second row. For up, rows 1 and 2
    // leave columns 6 and 7 open and rows 11 and 12 leave 12 columns; down is the mirror image.
    for (i32 row = 1; row < 13; ++row) {
        i32 step = up ? (row - 1) / 2 : (12 - row) / 2;  // 0 at the tip
        i32 half = step + 1;
        i32 left = 7 - half, right = 7 + half;
        themeHLine(ax, ay + row, left, 12, opacity);
        themeHLine(ax + right, ay + row, 14 - right, 12, opacity);
        themeHLine(ax + left, ay + row, 1, 7, opacity);
        themeHLine(ax + right - 1, ay + row, 1, 5, opacity);
    }
    themeHLine(ax + 1, up ? ay + 12 : ay + 1, 12, up ? 5 : 7, opacity);
}

void ScrollBar::drawThumb(i32 px, i32 ty0, i32 w, i32 len) {
    i32 a = opacity;
    themeHLine(px + 2, ty0, w - 5, 7, a);
    themeVLine(px, ty0 + 2, len - 4, 7, a);
    themeHLine(px + 1, ty0 + 1, 1, 7, a);
    themeHLine(px + 1, ty0 + len - 2, 1, 7, a);
    themeHLine(px + w - 3, ty0 + 1, 1, 7, a);
    themeHLine(px + 2, ty0 + len - 1, w - 5, 5, a);
    themeVLine(px + w - 2, ty0 + 2, len - 4, 5, a);
    themeHLine(px + w - 3, ty0 + 1, 1, 5, a);
    themeHLine(px + w - 3, ty0 + len - 2, 1, 5, a);
    themeHLine(px + 1, ty0 + len - 2, 1, 5, a);
    i32 rows = len > 24 ? 4 : 2;
    // Each grip row is 3 pixels high with a gap of 2, so two rows take 8. In a thumb of 15 they
    // start at offset 4, leaving 4 pixels above and 3 below.
    i32 gy = ty0 + (len - 5 * rows + 3) / 2;
    for (i32 r = 0; r < rows; ++r, gy += 5) {
        for (i32 dx : {4, 8}) {
            themeHLine(px + dx, gy, 2, 7, a);
            themeHLine(px + dx, gy + 1, 1, 7, a);
            themeHLine(px + dx, gy + 2, 2, 5, a);
            themeVLine(px + dx + 2, gy, 2, 5, a);
        }
    }
    // The corner pixels come last, over the edges, in the same colour index that fills a track
    // without a thumb.
    themeHLine(px, ty0, 2, 12, a);
    themeHLine(px, ty0 + 1, 1, 12, a);
    themeHLine(px + w - 2, ty0, 2, 12, a);
    themeHLine(px + w - 1, ty0 + 1, 1, 12, a);
    themeHLine(px, ty0 + len - 1, 2, 12, a);
    themeHLine(px, ty0 + len - 2, 1, 12, a);
    themeHLine(px + w - 2, ty0 + len - 1, 2, 12, a);
    themeHLine(px + w - 1, ty0 + len - 2, 1, 12, a);
}

int ScrollBar::draw(i32 px, i32 py, i32 alpha) {
    i32 a = (opacity * alpha) >> 8;
    if (!a) return 1;
    i32 saved = opacity;
    opacity = a;  // the painters below draw at the combined alpha
    // With frameSides set just the chosen edges are drawn, without arrows or thumb.
    if (frameSides) {
        if (frameSides & 0x2) themeHLine(px, py + height - 1, width, 7, a);
        if (frameSides & 0x8) themeVLine(px + width - 1, py, height, 7, a);
        if (frameSides & 0x1) themeHLine(px, py, width, 5, a);
        if (frameSides & 0x4) themeVLine(px, py, height, 5, a);
    } else {
        if (arrows & ARROW_TOP) drawArrow(px, py + 1, 1);
        if (arrows & ARROW_BOTTOM) drawArrow(px, py + height - bottomArrowHeight, 0);
        if (!thumbLength) themeFill(px, py + topArrowHeight, width - 1, track(), 12, a);
        else drawThumb(px, py + topArrowHeight + thumbOffset, width, thumbLength);
    }
    // Without this each draw would scale down the value left by the one before.
    opacity = saved;
    return 1;
}
