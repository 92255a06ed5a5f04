// Reads back the text a program shows, from the composed frame.
//
// Both test programs draw their text as 8 x 8 tiles of their own font on the
// first video controller: the glyph of character c is tile 0x100 + c in its
// VRAM. Hashing a frame would only say "something changed"; instead every
// 8 x 8 cell of the frame is turned into an ink mask (pixels that differ from
// the background colour) and matched against the ink masks of the font's
// glyphs (the pixels not painted in the colour of the space glyph). So the decoded text is what the composition
// put on screen, read with the program's own letter shapes; a wrong palette,
// layer order, scroll or scaling garbles it.
//
// The cell grid is not assumed: the horizontal widening (the narrowest run of
// ink is one font dot) and the offsets of the grid are searched for the
// placement that reads the most glyphs.
#pragma once
#include <string>
#include <vector>

#include "core/types.h"
#include "headless/headless_machine.h"

struct ScreenText {
    std::vector<std::string> rows;  // one per 8-line cell row, trailing spaces removed
    int originX = 0, originY = 0;   // frame pixel of the top-left cell
    int scale = 1;                  // frame pixels per font dot, horizontally
    int columns = 0;

    // The first row from fromRow on holding text, or -1; its column in *column.
    int find(const std::string &text, int *column = nullptr, int fromRow = 0) const;
    bool contains(const std::string &text) const { return find(text) >= 0; }
    std::string at(int row, int column, int length) const;  // padded with spaces
    std::string dump() const;                               // all rows, for failure messages
    // The frame rectangle of cells [column, column + length) of a row.
    void cellRect(int row, int column, int length, int *x0, int *y0, int *x1, int *y1) const;
};

// Glyph ink masks of characters 0x20..0x7E from the first video controller's VRAM
// (bit y * 8 + x set where the glyph has ink); index 0 is the space.
std::vector<u64> fontGlyphs();

// Decodes the frame with the glyphs; unknown cells read as '?'.
ScreenText readScreen(const HeadlessFrame &frame, const std::vector<u64> &glyphs);
