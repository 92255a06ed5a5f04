// The skin atlas: tab-strip pieces 22 pixels tall, middles in rows 0-21,
// slanted ends in rows 32 and 64, straight ends in row 96.
#include "gui/render/rgba_canvas.h"
#include "gui/widgets/desktop.h"

namespace {

constexpr u32 BODY = 0xe8931c2b;
constexpr u32 SELECTED_LAYER = 0x70d69242;
constexpr u32 BORDER = 0xff60c0f0;
constexpr u32 LIGHT = 0xe030ffff;
constexpr u32 DARK = 0x60004080;
constexpr u32 SHADOW = 0x40000000;
constexpr u32 BASE_UNSELECTED = 0x50000000;
constexpr u32 BASE_SELECTED = 0x88000000;
constexpr u32 HIGHLIGHT = 0x48ffffff;
constexpr i32 ROWS = 22;

// One end piece, painted in its own orientation: outer edge on the left,
// tab top in row 0 and base in row 21; mirrored into place.
struct EndPainter {
    RgbaCanvas *canvas;
    SkinPiece piece;
    bool right, bottom, slanted, selected;

    i32 cx(i32 lx) const { return piece.u + (right ? piece.w - 1 - lx : lx); }
    i32 cy(i32 ly) const { return piece.v + (bottom ? ROWS - 1 - ly : ly); }
    // First column of row ly: the slant moves one pixel every two rows.
    i32 edge(i32 ly) const { return slanted ? (ROWS - 1 - ly) / 2 : 0; }

    void row(i32 ly, i32 from, u32 colour) const {
        for (i32 lx = from; lx < piece.w; ++lx) canvas->hline(cx(lx), cy(ly), 1, colour);
    }
    void slant(i32 k, u32 colour) const {
        if (slanted) canvas->line(cx(edge(0) + k), cy(0), cx(edge(ROWS - 1) + k), cy(ROWS - 1), colour);
        else canvas->vline(cx(k), cy(0) < cy(ROWS - 1) ? cy(0) : cy(ROWS - 1), ROWS, colour);
    }
    void slantOver(i32 k, u32 colour) const {
        if (slanted) canvas->aaLineOver(cx(edge(0) + k), cy(0), cx(edge(ROWS - 1) + k), cy(ROWS - 1), BORDER, colour, 0);
        else slant(k, colour);
    }

    void paint() const {
        for (i32 ly = 0; ly < ROWS; ++ly) {
            row(ly, edge(ly), BODY);
            if (selected)
                for (int layer = 0; layer < 3; ++layer) row(ly, edge(ly), SELECTED_LAYER);
        }
        // Outer border rows: light from above on either strip.
        for (i32 ly = 0; ly < 3; ++ly) row(ly, edge(ly), BORDER);
        row(0, edge(0), bottom ? DARK : LIGHT);
        row(2, edge(2), bottom ? LIGHT : DARK);
        if (!bottom) {
            row(3, edge(3), SHADOW);
            row(4, edge(4), SHADOW);
        }
        for (i32 k = 0; k < 4; ++k) slant(k, BORDER);
        slantOver(0, LIGHT);
        slantOver(3, DARK);
        slant(4, SHADOW);
        if (slanted) canvas->aaLine(cx(edge(0) + 5), cy(0), cx(edge(ROWS - 1) + 5), cy(ROWS - 1), SHADOW, 0);
        else slant(5, SHADOW);
        row(ROWS - 1, 0, selected ? BASE_SELECTED : BASE_UNSELECTED);
        if (bottom) row(ROWS - 1, 0, HIGHLIGHT);
    }
};

}  // namespace

SkinPiece skinMiddle(int edge, int selected) { return {edge * 64 + selected * 32, 0, 32, ROWS}; }
SkinPiece skinSlantLeft(int edge, int selected) { return {selected * 32, 32 + edge * 32, 15, ROWS}; }
SkinPiece skinSlantRight(int edge, int selected) { return {selected ? 81 : 113, 32 + edge * 32, 15, ROWS}; }
SkinPiece skinStraightLeft(int edge, int selected) { return {edge * 64 + selected * 32, 96, 5, ROWS}; }
SkinPiece skinStraightRight(int edge, int selected) { return {27 + edge * 64 + selected * 32, 96, 5, ROWS}; }

void paintSkin(RgbaCanvas *canvas) {
    canvas->clear();
    for (i32 r = 0; r < ROWS; ++r) {
        canvas->hline(0, r, SKIN_SIZE, BODY);
        for (int layer = 0; layer < 3; ++layer) {
            canvas->hline(32, r, 32, SELECTED_LAYER);
            canvas->hline(96, r, 32, SELECTED_LAYER);
        }
    }
    canvas->hline(0, 21, 32, BASE_UNSELECTED);
    canvas->hline(32, 21, 32, BASE_SELECTED);
    canvas->hline(64, 0, 32, HIGHLIGHT);
    canvas->hline(96, 0, 32, HIGHLIGHT);
    for (i32 r = 0; r < 3; ++r) canvas->hline(0, r, 64, BORDER);
    canvas->hline(0, 0, 64, LIGHT);
    canvas->hline(0, 2, 64, DARK);
    canvas->hline(0, 3, 64, SHADOW);
    canvas->hline(0, 4, 64, SHADOW);
    for (i32 r = 19; r < 22; ++r) canvas->hline(64, r, 64, BORDER);
    canvas->hline(64, 19, 64, LIGHT);
    canvas->hline(64, 21, 64, DARK);
    for (int edge = 0; edge < 2; ++edge) {
        for (int selected = 0; selected < 2; ++selected) {
            bool b = edge == 1, s = selected == 1;
            EndPainter{canvas, skinSlantLeft(edge, selected), false, b, true, s}.paint();
            EndPainter{canvas, skinSlantRight(edge, selected), true, b, true, s}.paint();
            EndPainter{canvas, skinStraightLeft(edge, selected), false, b, false, s}.paint();
            EndPainter{canvas, skinStraightRight(edge, selected), true, b, false, s}.paint();
        }
    }
}
