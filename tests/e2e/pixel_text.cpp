/*
 * Finds a text in a rendered frame by its pixels: the text is drawn again with the same font on a
 * scratch surface, and its coverage is tried at each offset where it fits whole inside the given
 * area. Ink and paper colours are estimated from the frame at each offset, so callers need not
 * know them. The scratch drawing borrows the global draw list and leaves its target null, so it
 * belongs between frames, not amid other drawing.
 */
#include "pixel_text.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/draw_list.h"
#include "render/font.h"
#include "render/surface.h"
#include "gui/widget.h"
#include "gui/widgets/menu_list.h"
#include "render/render_dump.h"

namespace {

// Coverage (0..255) of the text drawn white on black, cropped to its ink.
struct Glyphs {
    // A width of 0 stands for no result: no ink was drawn, or the scratch surface could not be
    // made or read.
    int w = 0, h = 0;
    std::vector<u8> cover;
    int at(int x, int y) const { return cover[static_cast<size_t>(y) * w + x]; }
};

Glyphs drawScratch(Font *font, const char *text) {
    Glyphs g;
    const int margin = 4;
    int w = font->measure(text) + 2 * margin, h = font->lineHeight() + 2 * margin;
    Surface target;
    if (!target.createTarget(w, h, SURFACE_RGBA)) return g;
    u32 colour = font->textColour;
    i32 alpha = font->textAlpha;
    const u32 white = 0xFFFFFFFFu;
    gDrawList->setTarget(&target);
    gDrawList->clear(0xFF000000u);
    font->setColour(&white, 256);
    font->draw(margin, margin, w, text);
    gDrawList->flush();
    gDrawList->setTarget(nullptr);
    // The font is the caller's, often the one the GUI itself draws with, so its colour and alpha
    // are put back.
    font->textColour = colour;
    font->textAlpha = alpha;
    const u32 *p = nullptr;
    int pw = 0, ph = 0;
    if (hostRenderPixels(target.handle, &p, &pw, &ph)) {
        // The box starts inside out, so x1 is still -1 when no pixel has ink. White on black has
        // equal channels, so the low byte alone gives the coverage.
        int x0 = pw, y0 = ph, x1 = -1, y1 = -1;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                if (p[y * pw + x] & 0xFF) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        if (x1 >= 0) {
            g.w = x1 - x0 + 1;
            g.h = y1 - y0 + 1;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) g.cover.push_back(static_cast<u8>(p[y * pw + x] & 0xFF));
        }
    }
    target.release();
    return g;
}

int channel(u32 c, int i) { return static_cast<int>((c >> (8 * i)) & 0xFF); }

// Pixels of the frame at offset (ox, oy) that the text, blended from its
// colour over the paper's, does not explain. The colours are the means of
// the frame where the glyphs cover fully and where they leave the paper.
int mismatches(const HeadlessFrame &frame, const Glyphs &g, int ox, int oy, int limit, int *contrast) {
    double ink[3] = {}, paper[3] = {};
    int inks = 0, papers = 0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            int a = g.at(x, y);
            u32 c = frame.at(ox + x, oy + y);
            if (a >= 240) {
                for (int i = 0; i < 3; ++i) ink[i] += channel(c, i);
                ++inks;
            } else if (a == 0) {
                for (int i = 0; i < 3; ++i) paper[i] += channel(c, i);
                ++papers;
            }
        }
    // Without both a full-cover and an uncovered pixel there are no two colours to compare. The
    // caller's contrast stays 0 here, which makes it skip the offset.
    if (!inks || !papers) return limit + 1;
    *contrast = 0;
    for (int i = 0; i < 3; ++i) {
        ink[i] /= inks;
        paper[i] /= papers;
        *contrast = std::max(*contrast, static_cast<int>(std::abs(ink[i] - paper[i])));
    }
    // With ink 255 and paper 55 the contrast is 200 and the tolerance 66; a pixel of cover 51
    // should be 255 * 0.2 + 55 * 0.8 = 95, so 29 to 161 passes.
    const int tolerance = 16 + *contrast / 4;
    int wrong = 0;
    // The limit is checked once a row, so a result above it only means "too many", not the full
    // count.
    for (int y = 0; y < g.h && wrong <= limit; ++y)
        for (int x = 0; x < g.w; ++x) {
            double a = g.at(x, y) / 255.0;
            u32 c = frame.at(ox + x, oy + y);
            for (int i = 0; i < 3; ++i)
                if (std::abs(ink[i] * a + paper[i] * (1 - a) - channel(c, i)) > tolerance) {
                    ++wrong;
                    break;
                }
        }
    return wrong;
}

}  // namespace

::testing::AssertionResult showsText(const HeadlessFrame &frame, Font *font, const char *text, ScreenRect area) {
    if (!font) return ::testing::AssertionFailure() << "no font for \"" << text << "\"";
    if (!frame.pixels) return ::testing::AssertionFailure() << "no frame";
    Glyphs g = drawScratch(font, text);
    if (!g.w) return ::testing::AssertionFailure() << "\"" << text << "\" draws no ink";
    int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    // These are the last offsets at which the glyphs still fit in both area and frame. A text
    // larger than the area gives an empty range, and best stays -1.
    int x1 = std::min(area.x + area.w, frame.width) - g.w, y1 = std::min(area.y + area.h, frame.height) - g.h;
    // A few stray pixels where the antialiased edges meet a shaded paper.
    int allowed = std::max(2, static_cast<int>(g.cover.size()) / 200);
    int best = -1, bestX = 0, bestY = 0, bestContrast = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int contrast = 0;
            int wrong = mismatches(frame, g, x, y, best < 0 ? static_cast<int>(g.cover.size()) : best, &contrast);
            // On a flat area ink and paper come out alike and any text would match, so low
            // contrast is no candidate.
            if (contrast < 32) continue;
            // Passing the best count as the limit ends worse offsets early; on a tie the first one
            // found stays.
            if (best < 0 || wrong < best) best = wrong, bestX = x, bestY = y, bestContrast = contrast;
        }
    if (best >= 0 && best <= allowed) return ::testing::AssertionSuccess();
    auto out = ::testing::AssertionFailure();
    out << "\"" << text << "\" (" << g.w << "x" << g.h << ") not shown in " << area.x << "," << area.y << " " << area.w
        << "x" << area.h;
    if (best >= 0)
        out << "; closest at " << bestX << "," << bestY << " with " << best << " pixels off (contrast " << bestContrast
            << ")";
    return out;
}

ScreenRect widgetRect(Widget *widget) {
    ScreenRect r;
    widget->getDesktopPosition(&r.x, &r.y);
    r.w = widget->width;
    r.h = widget->height;
    return r;
}

ScreenRect itemRect(MenuList *list, int index) {
    i32 r[4] = {};
    list->getItemRect(index, r);
    return {r[0], r[1], r[2], r[3]};
}

// The font stays null if the widget supplies none, which showsText reports as a failure.
Font *widgetFont(Widget *widget) {
    Font *f = nullptr;
    widget->getFont(&f, FONT_TEXT, FONT_SIZE_DEFAULT);
    return f;
}

Font *listFont(MenuList *list) { return list->listFont(); }
