// The skin atlas: tab-strip pieces 22 pixels tall, middles in rows 0-21,
// slanted ends in rows 32 and 64, straight ends in row 96.
#include "render/rgba_canvas.h"
#include "gui/widgets/desktop.h"

namespace {

constexpr u32 kBody = 0xe8931c2b;
constexpr u32 kSelectedLayer = 0x70d69242;
constexpr u32 kBorder = 0xff60c0f0;
constexpr u32 kLight = 0xe030ffff;
constexpr u32 kDark = 0x60004080;
constexpr u32 kShadow = 0x40000000;
constexpr u32 kBaseUnselected = 0x50000000;
constexpr u32 kBaseSelected = 0x88000000;
constexpr u32 kHighlight = 0x48ffffff;
constexpr i32 kRows = 22;

// One end piece, painted in its own orientation: outer edge on the left,
// tab top in row 0 and base in row 21; mirrored into place.
struct EndPainter {
    RgbaCanvas *canvas;
    SkinPiece piece;
    bool right, bottom, slanted, selected;

    // A right piece is mirrored: with u 81 and width 15, lx 0 lands on 95 and lx 14 on 81.
    i32 cx(i32 lx) const { return piece.u + (right ? piece.w - 1 - lx : lx); }
    // A bottom piece is flipped: with v 64, ly 0 lands on 85 and ly 21 on 64.
    i32 cy(i32 ly) const { return piece.v + (bottom ? kRows - 1 - ly : ly); }
    // First column of row ly: the slant moves one pixel every two rows.
    i32 edge(i32 ly) const { return slanted ? (kRows - 1 - ly) / 2 : 0; }

    void row(i32 ly, i32 from, u32 colour) const {
        // Goes pixel by pixel through cx, so one loop serves both the plain and the mirrored side.
        for (i32 lx = from; lx < piece.w; ++lx) canvas->hline(cx(lx), cy(ly), 1, colour);
    }
    void slant(i32 k, u32 colour) const {
        if (slanted) canvas->line(cx(edge(0) + k), cy(0), cx(edge(kRows - 1) + k), cy(kRows - 1), colour);
        else canvas->vline(cx(k), cy(0) < cy(kRows - 1) ? cy(0) : cy(kRows - 1), kRows, colour);
    }
    void slantOver(i32 k, u32 colour) const {
        if (slanted)
            canvas->aaLineOver(cx(edge(0) + k), cy(0), cx(edge(kRows - 1) + k), cy(kRows - 1), kBorder, colour, 0);
        else slant(k, colour);
    }

    void paint() const {
        // Later steps paint over earlier ones, so the order matters: body, border rows, side
        // border and shadow, and the base row last across the full width.
        for (i32 ly = 0; ly < kRows; ++ly) {
            row(ly, edge(ly), kBody);
            if (selected)
                for (int layer = 0; layer < 3; ++layer) row(ly, edge(ly), kSelectedLayer);
        }
        // Outer border rows: light from above on either strip.
        for (i32 ly = 0; ly < 3; ++ly) row(ly, edge(ly), kBorder);
        // On a flipped piece ly 0 is the lowest line in the atlas, so dark and light swap places
        // to keep the light one on top.
        row(0, edge(0), bottom ? kDark : kLight);
        row(2, edge(2), bottom ? kLight : kDark);
        if (!bottom) {
            row(3, edge(3), kShadow);
            row(4, edge(4), kShadow);
        }
        for (i32 k = 0; k < 4; ++k) slant(k, kBorder);
        // Of the four border columns just painted, the outermost turns light and the innermost
        // dark; the shadow follows in columns 4 and 5.
        slantOver(0, kLight);
        slantOver(3, kDark);
        slant(4, kShadow);
        if (slanted) canvas->aaLine(cx(edge(0) + 5), cy(0), cx(edge(kRows - 1) + 5), cy(kRows - 1), kShadow, 0);
        else slant(5, kShadow);
        row(kRows - 1, 0, selected ? kBaseSelected : kBaseUnselected);
        if (bottom) row(kRows - 1, 0, kHighlight);
    }
};

}  // namespace

SkinPiece skinMiddle(int edge, int selected) { return {edge * 64 + selected * 32, 0, 32, kRows}; }
SkinPiece skinSlantLeft(int edge, int selected) { return {selected * 32, 32 + edge * 32, 15, kRows}; }
// Right slants end with their 32-pixel cell: 81 to 95 when selected, 113 to 127 when not.
SkinPiece skinSlantRight(int edge, int selected) { return {selected ? 81 : 113, 32 + edge * 32, 15, kRows}; }
SkinPiece skinStraightLeft(int edge, int selected) { return {edge * 64 + selected * 32, 96, 5, kRows}; }
// 27 plus the width of 5 closes the 32-pixel cell, so left and right ends share it without
// overlap.
SkinPiece skinStraightRight(int edge, int selected) { return {27 + edge * 64 + selected * 32, 96, 5, kRows}; }

void paintSkin(RgbaCanvas *canvas) {
    canvas->clear();
    for (i32 r = 0; r < kRows; ++r) {
        canvas->hline(0, r, kSkinSize, kBody);
        for (int layer = 0; layer < 3; ++layer) {
            // Selected middles take columns 32 to 63 on the top strip and 96 to 127 on the bottom
            // one, matching skinMiddle.
            canvas->hline(32, r, 32, kSelectedLayer);
            canvas->hline(96, r, 32, kSelectedLayer);
        }
    }
    canvas->hline(0, 21, 32, kBaseUnselected);
    canvas->hline(32, 21, 32, kBaseSelected);
    canvas->hline(64, 0, 32, kHighlight);
    canvas->hline(96, 0, 32, kHighlight);
    for (i32 r = 0; r < 3; ++r) canvas->hline(0, r, 64, kBorder);
    canvas->hline(0, 0, 64, kLight);
    canvas->hline(0, 2, 64, kDark);
    canvas->hline(0, 3, 64, kShadow);
    canvas->hline(0, 4, 64, kShadow);
    // The bottom strip has its border at the other end: it fills rows 19 to 21, and the base lies
    // in row 0.
    for (i32 r = 19; r < 22; ++r) canvas->hline(64, r, 64, kBorder);
    canvas->hline(64, 19, 64, kLight);
    canvas->hline(64, 21, 64, kDark);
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
