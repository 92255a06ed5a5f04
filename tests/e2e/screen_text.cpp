/*
 * Reads text from a picture in two halves that share one bit layout: fontGlyphs builds 64-bit
 * masks from tile memory, and readScreen builds the same kind of mask from the cells of a frame
 * and looks them up. readScreen splits the frame into ink and paper, measures the dot width, tries
 * the grid offsets and keeps the best one. The ScreenText methods work on the stored rows and
 * placement, so they need neither the frame nor the machine. fontGlyphs reads live video memory
 * and has to run while the machine exists and its font is loaded.
 */
#include "screen_text.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "video/vdc.h"

namespace {

constexpr u32 kFontFirstTile = 0x100;  // tile of character 0
constexpr int kFirstChar = 0x20, LastChar = 0x7E;

struct InkPlane {
    int width = 0, height = 0;
    std::vector<u8> ink;
    // No bounds check here: dotWidth tests x against the width first, and readGrid offers cells
    // that fit whole.
    bool at(int x, int y) const { return ink[static_cast<size_t>(y) * width + x]; }
};

InkPlane inkOf(const HeadlessFrame &frame) {
    std::unordered_map<u32, int> counts;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) ++counts[frame.at(x, y)];
    u32 background = 0;
    int most = -1;
    // The commonest colour is taken for the paper; on a tie the map's unspecified order decides.
    for (auto &[colour, count] : counts)
        if (count > most) {
            most = count;
            background = colour;
        }
    InkPlane plane;
    plane.width = frame.width;
    plane.height = frame.height;
    plane.ink.resize(static_cast<size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            plane.ink[static_cast<size_t>(y) * frame.width + x] = frame.at(x, y) != background;
    return plane;
}

// The narrowest horizontal run of ink: one font dot.
int dotWidth(const InkPlane &plane) {
    int narrowest = INT_MAX;
    for (int y = 0; y < plane.height; ++y) {
        int run = 0;
        // x runs one past the right edge so that a run touching the edge is closed and counted
        // too.
        for (int x = 0; x <= plane.width; ++x) {
            if (x < plane.width && plane.at(x, y)) {
                ++run;
            } else if (run) {
                narrowest = std::min(narrowest, run);
                run = 0;
            }
        }
    }
    // Without any ink the width falls back to 1, which keeps the cells 8 pixels wide.
    return narrowest == INT_MAX ? 1 : narrowest;
}

// Samples the middle of a dot across and single lines down: with scale 2 and x0 = 0 it reads x =
// 1, 3, 5 up to 15. The bit order must stay that of fontGlyphs, or no lookup matches.
u64 cellMask(const InkPlane &plane, int x0, int y0, int scale) {
    u64 mask = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (plane.at(x0 + x * scale + scale / 2, y0 + y)) mask |= u64{1} << (y * 8 + x);
    return mask;
}

}  // namespace

// Colour index of one pixel of a 4-bit tile (planes 0/1 in words 0-7, 2/3 in 8-15).
u32 tilePixel(const u16 *tile, int x, int y) {
    u32 planes01 = tile[y], planes23 = tile[8 + y];
    int bit = 7 - x;
    return ((planes01 >> bit) & 1) | ((planes01 >> (8 + bit)) & 1) << 1 | ((planes23 >> bit) & 1) << 2 |
           ((planes23 >> (8 + bit)) & 1) << 3;
}

std::vector<u64> fontGlyphs() {
    if (!gVdcPair.live()) return {};  // no machine: a run that did not start reads as a blank screen
    const u16 *vram = gVdcPair->a.vram;
    // A tile takes 16 words, so 'A' (0x41) starts at word (0x100 + 0x41) * 16 = 0x1410.
    auto tileOf = [&](int c) { return vram + (kFontFirstTile + c) * 16; };
    // The font paints its paper too: the paper is the colour of the space glyph.
    u32 paper = tilePixel(tileOf(' '), 0, 0);
    std::vector<u64> glyphs;
    for (int c = kFirstChar; c <= LastChar; ++c) {
        u64 mask = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (tilePixel(tileOf(c), x, y) != paper) mask |= u64{1} << (y * 8 + x);
        glyphs.push_back(mask);
    }
    return glyphs;
}

ScreenText readScreen(const HeadlessFrame &frame, const std::vector<u64> &glyphs) {
    ScreenText text;
    if (!frame.pixels || frame.width < 8 || frame.height < 8) return text;
    std::unordered_map<u64, char> byMask;
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i]) byMask.emplace(glyphs[i], static_cast<char>(kFirstChar + i));  // the first of twins wins

    InkPlane plane = inkOf(frame);
    int scale = dotWidth(plane);
    int cellWidth = 8 * scale;
    // Returns the number of recognised glyphs; with a null rows it just counts, which is all the
    // search needs.
    auto readGrid = [&](int ox, int oy, std::vector<std::string> *rows) {
        int matched = 0;
        for (int y0 = oy; y0 + 8 <= plane.height; y0 += 8) {
            std::string row;
            for (int x0 = ox; x0 + cellWidth <= plane.width; x0 += cellWidth) {
                u64 mask = cellMask(plane, x0, y0, scale);
                char c = ' ';
                if (mask) {
                    auto it = byMask.find(mask);
                    c = it == byMask.end() ? '?' : it->second;
                    if (c != '?') ++matched;
                }
                if (rows) row += c;
            }
            if (rows) rows->push_back(row);
        }
        return matched;
    };
    int best = -1, bestX = 0, bestY = 0;
    for (int oy = 0; oy < 8; ++oy)
        for (int ox = 0; ox < cellWidth; ++ox) {
            int matched = readGrid(ox, oy, nullptr);
            // The strict comparison keeps the first of equal offsets, so a frame without known
            // glyphs is read from 0, 0.
            if (matched > best) {
                best = matched;
                bestX = ox;
                bestY = oy;
            }
        }
    readGrid(bestX, bestY, &text.rows);
    // Taken before the trim below, so columns is the full width of the grid.
    text.columns = text.rows.empty() ? 0 : static_cast<int>(text.rows[0].size());
    // For a blank row find_last_not_of gives npos, npos + 1 wraps to 0, and the whole row is
    // erased.
    for (std::string &row : text.rows) row.erase(row.find_last_not_of(' ') + 1);
    text.originX = bestX;
    text.originY = bestY;
    text.scale = scale;
    return text;
}

int ScreenText::find(const std::string &wanted, int *column, int fromRow) const {
    for (size_t r = static_cast<size_t>(std::max(fromRow, 0)); r < rows.size(); ++r) {
        size_t at = rows[r].find(wanted);
        if (at != std::string::npos) {
            if (column) *column = static_cast<int>(at);
            return static_cast<int>(r);
        }
    }
    return -1;
}

std::string ScreenText::at(int row, int column, int length) const {
    // length must not be negative: the cast would turn it into a huge size.
    std::string out(static_cast<size_t>(length), ' ');
    if (row < 0 || row >= static_cast<int>(rows.size())) return out;
    for (int i = 0; i < length; ++i) {
        int c = column + i;
        if (c >= 0 && c < static_cast<int>(rows[row].size())) out[i] = rows[row][c];
    }
    return out;
}

std::string ScreenText::dump() const {
    std::string out;
    for (size_t r = 0; r < rows.size(); ++r) out += (r < 10 ? " " : "") + std::to_string(r) + "|" + rows[r] + "\n";
    return out;
}

// The far corner is exclusive. With origin 4, 2 and scale 2, row 3, column 5, length 2 gives x 84
// to 116 and y 26 to 34.
void ScreenText::cellRect(int row, int column, int length, int *x0, int *y0, int *x1, int *y1) const {
    *x0 = originX + column * 8 * scale;
    *y0 = originY + row * 8;
    *x1 = *x0 + length * 8 * scale;
    *y1 = *y0 + 8;
}
