// The presentation side of the emulator view: the display mode fitted to the
// picture, the picture quad with its scanlines, the FPS box and the meter.
#include "config/config_store.h"
#include "core/format.h"
#include "render/draw_list.h"
#include "render/surface.h"
#include "screens/emulator_view.h"
#include "gui/gui_host.h"
#include "render/font.h"
#include "input/pad_words.h"

namespace {

// Laid over the picture by the scanline texture, whose pattern varies only in alpha from row to
// row.
constexpr u32 kScanlineColour = 0xFE000000u;
constexpr u32 kOsdColour = 0x50000000u;

// Horizontal step of one picture pixel in 20.12 fixed point, by aspect ratio.
i64 horizontalStep(int zoom, int width) {
    if (width <= 0) width = 1;
    switch (gConfigStore->screen_ratio.value) {
    case 1: return (static_cast<i64>(zoom) * 3670016 / 3) / width;
    case 2: return static_cast<i64>(zoom) * 1376256 / width;
    default: return static_cast<i64>(zoom) * 4096;
    }
}

// Fits one axis of the picture into the area: position, drawn length and the
// source range, cropped symmetrically at the texel level when too large.
void fitAxis(i64 step, int pixels, int area, int scale, i32 *sourceLow, i32 *sourceHigh, int *position, i64 *drawn) {
    // Rounds to the nearest even number of screen pixels, since 8192 is two of them: 256 pixels at
    // step 9557 come to 597.3 and become 598. Centring can then halve the gap: in an area of 640
    // the position is (640 - 598) / 2 = 21.
    i64 full = (static_cast<i64>(pixels) * step + 4096) & ~static_cast<i64>(8191);
    i64 room = static_cast<i64>(area) * 4096;
    if (full > room && step > 0) {
        *position = 0;
        // Rounded up so that no gap is left at the far edge, hence the drawn length may pass the
        // area by less than one step. With 320 pixels at zoom 3 in an area of 640, 214 pixels stay
        // visible, 53 are cut in front, the source range is 53 to 267 and the drawn length is 642.
        i64 visible = (room + step - 1) / step;
        *sourceLow += static_cast<i32>(((full - room) / 2) / step) * scale;
        *sourceHigh = *sourceLow + static_cast<i32>(visible) * scale;
        full = visible * step;
    } else {
        *position = static_cast<int>((room - full) >> 13);
    }
    *drawn = full;
}

}  // namespace

// The stored setting counts from 0, so 0 means a factor of 1. Temporary mode raises a factor of 1
// to 2 and leaves larger ones alone. Mode choice and drawing both ask here, so window and picture
// agree.
int EmulatorView::zoomFactor() const {
    int zoom = gConfigStore->zoom.value + 1;
    if (zoom == 1 && isTemporaryMode()) zoom = 2;
    return zoom;
}

// Paints the colour ramp that drawVuMeter cuts its bars from: red at row 0, yellow in the middle,
// green at row 63. Returns 0 as soon as the surface can't be created or locked.
int EmulatorView::createMeterTexture() {
    meterTexture = new Surface();
    if (!meterTexture || !meterTexture->create(64, 64, SURFACE_RGBA)) return 0;
    void *pixels = nullptr;
    int pitch = 0;
    i32 format = 0;
    if (!meterTexture->lock(&pixels, &pitch, &format)) return 0;
    u8 *rows = static_cast<u8 *>(pixels);
    for (int r = 0; r < 32; ++r) {
        // Spreads 0 to 31 over the full byte range: row 0 gives 0 and row 31 gives 7 + 248 = 255.
        u32 g = static_cast<u32>((r >> 2) + 8 * r);
        // The lock reports the byte order really in use, and red sits in bits 16 to 23 for BGRA
        // but in bits 0 to 7 otherwise. The upper half adds green to full red, the lower half
        // takes red away from full green.
        u32 top = format == SURFACE_BGRA ? 0xFFFF0000u + (g << 8) : 0xFF0000FFu + (g << 8);
        u32 bottom = format == SURFACE_BGRA ? 0xFF00FF00u + ((255 - g) << 16) : 0xFF00FF00u + (255 - g);
        u32 *upper = reinterpret_cast<u32 *>(rows + r * pitch);
        u32 *lower = reinterpret_cast<u32 *>(rows + (32 + r) * pitch);
        // Six columns are enough, because the meter samples only x 0 to 6.
        for (int x = 0; x < 6; ++x) {
            upper[x] = top;
            lower[x] = bottom;
        }
    }
    meterTexture->unlock(1);
    return 1;
}

// Works out which mode and size the current picture wants and asks the host only when that answer
// changes. A display code of neither the full-screen nor the window family is left alone.
void EmulatorView::updateDisplayMode() {
    int w = shown.width, h = shown.height;
    // Before there is a picture, the configured width and 224 lines stand in for its size.
    if (!w || !h) {
        w = gConfigStore->screen_width_5mhz.value;
        h = 224;
    }
    int zoom = zoomFactor();
    int code = gDisplayState.code;
    int width = 0, height = 0, wanted = 0;
    // A release of the resolution lock lasts for one pass: the branches below clear lockReleased
    // whenever the lock doesn't hold, so the next pass obeys the setting again.
    int lockHolds = gConfigStore->res_lock.value && !lockReleased;
    if ((code & 0xF00) == DISPLAY_FULLSCREEN_BASE) {
        if (!gConfigStore->custom_resolution.value) return;
        int choice = w;
        if (lockHolds) {
            // While the lock holds, a narrower picture keeps the mode chosen for the widest one
            // seen so far.
            if (largestWidth > w) choice = largestWidth;
        } else {
            lockReleased = 0;
        }
        if (w > largestWidth) largestWidth = w;
        if (h > largestHeight) largestHeight = h;
        struct Row {
            int widest;
            IntListSetting ConfigStore::*list;
            int resolved;
        };
        // Must stay in ascending width, as the first row wide enough wins: 256 takes the first,
        // 257 the second, and anything over 352 takes none and gets the 640 by 480 fallback.
        static const Row kRows[] = {
            {256, &ConfigStore::res_256, RES_256},
            {320, &ConfigStore::res_320, RES_320},
            {336, &ConfigStore::res_336, RES_336},
            {352, &ConfigStore::res_352, RES_352},
        };
        const Row *row = nullptr;
        for (const Row &candidate : kRows)
            if (!row && choice <= candidate.widest) row = &candidate;
        if (row) {
            const IntListSetting &list = (*gConfigStore).*(row->list);
            width = list.valueAt(0);
            height = list.valueAt(1);
            wanted = gConfigStore->resolvedMode[row->resolved];
        }
        // A list without a mode found at start-up falls back like a missing one,
        // so the host is never asked for mode code 0.
        if (!row || !width || !height || !wanted) {
            width = 640;
            height = 480;
            wanted = DISPLAY_FULLSCREEN_BASE;
        }
    } else if ((code & 0xFF0) == DISPLAY_WINDOW) {
        if (gConfigStore->fullscreen.value) {
            // Width and height stay 0 in this case; drawSurface stretches the picture over
            // whatever area it is given.
            wanted = DISPLAY_WINDOW_DESKTOP;
        } else {
            if (w > largestWidth) largestWidth = w;
            if (h > largestHeight) largestHeight = h;
            if (!lockHolds) lockReleased = 0;
            i64 step = horizontalStep(zoom, w);
            // Uses the same step and even rounding as fitAxis, so a window of this size holds the
            // picture without cropping: 256 by 224 at zoom 2 and ratio 1 gives 598 by 448.
            width = static_cast<int>(((w * step + 4096) & ~static_cast<i64>(8191)) >> 12);
            height = static_cast<int>(((static_cast<i64>(h) * zoom * 4096 + 4096) & ~static_cast<i64>(8191)) >> 12);
            wanted = DISPLAY_WINDOW;
        }
    } else {
        return;
    }
    if (width == chosenWidth && height == chosenHeight && wanted == chosenCode) return;
    chosenWidth = width;
    chosenHeight = height;
    chosenCode = wanted;
    setDisplayMode(&gDisplayState, wanted, width, height);
}

int EmulatorView::draw(i32 x, i32 y, i32 alpha) {
    // The picture goes first so that the box and the meter lie on top of it.
    drawFrame(x, y, width, height, alpha);
    if (gConfigStore->fps_counter.value) drawOsd(x, y, alpha);
    if (gConfigStore->psg_vu_meter.value) drawVuMeter(x, y, alpha);
    return 1;
}

// Draws the picture, then darkens it with scanlines. The position arguments are ignored: the quad
// is placed inside the area, and its corner is kept in pictureX and pictureY for the scanlines and
// drawOsd.
void EmulatorView::drawSurface(Surface *surface, int, int, int areaWidth, int areaHeight, int alpha) {
    if (!shown.width || !shown.height || !surface) return;
    int zoom = zoomFactor();
    i32 texels[4] = {shown.left, shown.top, shown.right, shown.bottom};
    // Stretching skips fitAxis, so the whole source range fills the area regardless of zoom and
    // aspect ratio.
    int stretch = gConfigStore->fullscreen.value == 1;
    int x = 0, y = 0, drawnWidth = areaWidth, drawnHeight = areaHeight;
    if (!stretch) {
        i64 fullWidth = 0, fullHeight = 0;
        fitAxis(horizontalStep(zoom, shown.width), shown.width, areaWidth, shown.scaleX, &texels[0], &texels[2], &x,
                &fullWidth);
        fitAxis(static_cast<i64>(zoom) * 4096, shown.height, areaHeight, shown.scaleY, &texels[1], &texels[3], &y,
                &fullHeight);
        drawnWidth = static_cast<int>(fullWidth >> 12);
        drawnHeight = static_cast<int>(fullHeight >> 12);
    }
    surface->setFilter(gConfigStore->filter.value ? 1 : 0);
    pictureX = x;
    pictureY = y;
    gDrawList->disable(4);
    surface->beginDraw();
    surface->setColour(shown.colour, alpha);
    surface->drawQuad(x, y, drawnWidth, drawnHeight, texels);
    surface->endDraw();
    gDrawList->enable(4);

    int darkness = gConfigStore->scanlines.value;
    // Scanlines need more than one screen row per picture line; with just one, there is no spare
    // row to darken.
    if (!darkness || !scanlineTexture || !(zoom > 1 || (stretch && drawnHeight > 224))) return;
    // The stretched case rounds height / 224 to the nearest whole number: 480 gives (4 + 1) >> 1 =
    // 2 and 1080 gives (9 + 1) >> 1 = 5.
    int period = stretch ? (drawnHeight / 112 + 1) >> 1 : zoom;
    // The texture is rewritten only when darkness or period changes. If the lock fails, the cached
    // values stay as they were and the next draw tries again.
    if (darkness != cachedDarkness || period != cachedPeriod) {
        void *pixels = nullptr;
        int pitch = 0;
        i32 format = 0;
        if (!scanlineTexture->lock(&pixels, &pitch, &format)) return;
        int rows = 0, length = period;
        u8 pattern[8] = {};
        const i32 *values = nullptr;
        u32 count = gConfigStore->scanlinePattern(&values, period);
        if (count && values) {
            length = count > 8 ? 8 : static_cast<int>(count);
            // Darkness 40 applies the pattern values unchanged and 20 halves them. The scaled
            // result must fit in a byte.
            for (int i = 0; i < length; ++i) pattern[i] = static_cast<u8>(values[i] * darkness / 40);
            // Keeps only whole repeats of the pattern, so strips stacked below each other continue
            // it without a seam: length 3 uses 63 rows, length 5 uses 60. With no pattern rows
            // stays 0, and that is cached too.
            rows = 64 - 64 % length;
        }
        u8 *base = static_cast<u8 *>(pixels);
        for (int row = 0; row < rows; ++row) {
            u8 value = pattern[row % length];
            u8 *line = base + row * pitch;
            if (format == SURFACE_ALPHA) {
                for (int i = 0; i < 64; ++i) line[i] = value;
            } else if (format == SURFACE_RGBA || format == SURFACE_BGRA) {
                u32 *words = reinterpret_cast<u32 *>(line);
                // The top byte is alpha in both orders, so one expression serves both.
                for (int i = 0; i < 64; ++i) words[i] = static_cast<u32>(value) << 24;
            }
        }
        scanlineTexture->unlock(1);
        cachedDarkness = darkness;
        cachedPeriod = period;
        cachedRows = rows;
    }
    if (!cachedRows) return;
    scanlineTexture->beginDraw();
    // Covers the picture in strips of cachedRows and shortens the last: a height of 672 with 63
    // rows takes ten full strips and one of 42. Rows are uniform across, so two texels of width
    // stretch over the whole picture.
    for (int done = 0; done < drawnHeight; done += cachedRows) {
        int strip = drawnHeight - done < cachedRows ? drawnHeight - done : cachedRows;
        const i32 source[4] = {0, 0, 2, strip};
        scanlineTexture->setColour(kScanlineColour, alpha);
        scanlineTexture->drawQuad(pictureX, pictureY + done, drawnWidth, strip, source);
    }
    scanlineTexture->endDraw();
}

// Draws the frame rate box at the picture's corner, so drawSurface must have set pictureX and
// pictureY. The expected rate sets the width, which keeps the box steady when the shown rate drops
// below 100.
void EmulatorView::drawOsd(int, int, int alpha) {
    if (!shown.width || !shown.height) return;
    int boxX = pictureX + 8, boxY = pictureY + 8;
    int boxWidth = expectedFps >= 100 ? 52 : 38;
    int boxHeight = cpuClock(nullptr) ? 41 : 30;
    gDrawList->blendForColour(kOsdColour, alpha);
    gDrawList->setColour(kOsdColour, alpha);
    gDrawList->begin(1);
    gDrawList->fillRect(boxX, boxY, boxWidth, boxHeight);
    gDrawList->end();
    gDrawList->begin(0);
    gDrawList->frame(boxX, boxY, boxWidth, boxHeight);
    gDrawList->end();
    const u32 green = 0xFF00FF00u;
    if (u32 fire = autoFireState(0)) {
        gDrawList->setColour(green, 256);
        gDrawList->begin(0);
        // Bit 1 marks the left half of the box and bit 0 the right half.
        if (fire & 2) gDrawList->hline(boxX + boxWidth / 2 - 7, pictureY + 35, 6);
        if (fire & 1) gDrawList->hline(boxX + boxWidth / 2 + 1, pictureY + 35, 6);
        gDrawList->end();
    }
    // Moves a shorter number right by 14, the same amount by which the box was widened for a third
    // digit.
    int baseX = expectedFps >= 100 && shownFps < 100 ? boxX + 14 : boxX;
    char text[16];
    // "% 2i": a blank where a plus sign would go, at least two places.
    coreFormat(text, sizeof text, " %u", shownFps);
    if (overlayFont) {
        overlayFont->setColour(&green, alpha);
        overlayFont->drawText(baseX + 4, pictureY + 9, text);
    }
    int mhz = 0;
    int clock = cpuClock(&mhz);
    Font *small = nullptr;
    if (!clock || !guiGetFont(&small, FONT_TEXT_LATIN, FONT_SIZE_SMALL) || !small) return;
    // Clock kind 1 is a whole number of MHz. Other kinds pack the whole part in the high byte and
    // the digits after the point in the low byte: 0x1505 prints as 21.5 MHz.
    if (clock == 1) coreFormat(text, 12, " %i MHz", mhz);
    else coreFormat(text, 12, "%i.%i MHz", (mhz >> 8) & 0xFF, mhz & 0xFF);
    small->setColour(&green, alpha);
    small->drawText(baseX + (boxWidth - small->measure(text)) / 2, pictureY + 36, text);
}

void EmulatorView::drawVuMeter(int, int, int alpha) {
    if (!meterTexture) return;
    for (int voice = 0; voice < 6; ++voice) {
        // Gives an even height from 0 to 62: level 100 becomes 24, 255 becomes 62, and levels
        // below 8 become 0 and draw nothing.
        int bar = (voiceLevel(voice) >> 2) & 0x3E;
        if (!bar) continue;
        gDrawList->setColour(0xFF000000u, alpha);
        gDrawList->begin(1);
        // The black backing leaves two pixels on either side of the bar. Voices are 8 apart, so
        // each backing starts exactly where the previous voice's bar ends and doesn't cover it.
        gDrawList->fillRect(width - 58 + 8 * voice, height - bar, 10, bar + 2);
        gDrawList->end();
        // Takes the lowest rows of the ramp, so a quiet voice shows green only and a bar taller
        // than 32 climbs into the yellow and red half.
        const i32 source[4] = {0, 64 - bar, 6, 64};
        meterTexture->beginDraw();
        meterTexture->setColour(0xFFFFFFFFu, alpha);
        meterTexture->drawQuad(width - 56 + 8 * voice, height - bar + 2, 6, bar, source);
        meterTexture->endDraw();
    }
}
