// The host's software renderer: surfaces, render targets with an 8-bit mark
// plane each, the screen, and the execution of render command buffers.
// The pixel rules are written down in RULES.md next to this file.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/host_types.h"
#include "core/types.h"

namespace render {

struct SoftSurface {
    int width = 0, height = 0;
    int format = 0;  // 4, 5, 9, 10, 11
    int bpp = 0;
    int pitch = 0;  // bytes per row
    std::vector<u8> pixels;
    bool target = false;
    std::vector<u8> marks;    // one per pixel, render targets only
    std::vector<u32> texels;  // RGBA copy for formats other than 10
    bool texelsStale = true;
    int filter = 0, hint = 0;
    int usedWidth = 0, usedHeight = 0;  // hostSetSurfaceRect
    // Render targets: the colour of the last clear (or of a new target) and
    // the rectangle drawn since, so that a clear in the same colour only
    // needs to cover that rectangle. known is false once anything else may
    // have written the pixels.
    struct SinceClear {
        bool known = true;
        u32 colour = 0;
        int left = 0, top = 0, right = 0, bottom = 0;
    } sinceClear;
    // The rectangle whose marks may be other than 0: only primitives that
    // set or claim marks write them, and a clear resets them.
    struct {
        int left = 0, top = 0, right = 0, bottom = 0;
    } marksDrawn;
    // A clear not written yet: its rows are written when something first
    // needs them, and a row that an opaque quad row covers is written only
    // beside the quad. done[y - top] is 1 for rows written already.
    struct {
        bool active = false;
        u32 colour = 0;
        int left = 0, top = 0, right = 0, bottom = 0;
        std::vector<u8> done;
    } pending;
    // The screen after a present: its pixels are those of the presented
    // frame, whose buffer it traded for the one presented before.
    bool sharesPresented = false;
    // Rows last written by a kept widened row (Renderer::spreadRows): row y
    // holds, over [left, left + n), the row of that stamp. Every other write
    // to a row forgets its record; empty when no row has one.
    struct RowCopy {
        u64 stamp = 0;  // 0: none
        int left = 0, n = 0;
    };
    std::vector<RowCopy> rowCopies;
    void forgetRows(i64 top, i64 bottom);
    // A new value whenever the pixels or marks may have changed (drawn,
    // cleared, uploaded, locked); never the same for two surfaces.
    u64 version = 0;
    void changed();  // every row
    // The version at which each row last changed: rowVersions[y], never
    // below allRows (a change of every row).
    std::vector<u64> rowVersions;
    u64 allRows = 0;
    void rowsChanged(i64 top, i64 bottom);  // a new version, given to these rows
    u64 rowVersion(i64 y) const { return std::max(allRows, rowVersions[static_cast<size_t>(y)]); }

    void touched(i64 left, i64 top, i64 right, i64 bottom);  // a rectangle drawn, clipped here
    void touchedAll() { touched(0, 0, width, height); }
    void marksTouched(i64 left, i64 top, i64 right, i64 bottom);

    // Makes the pixels in memory the surface's pixels: the pending clear
    // written, the presented frame copied back. Every reader and writer of
    // pixels calls it first, but for the rows of an opaque quad (settleRow).
    void settle();
    void unshare();  // the presented frame copied back, the pending clear kept
    // Row y of the pending clear, but for the columns [skipLeft, skipRight).
    void settleRow(int y, int skipLeft, int skipRight);
    // Row y is still the pending clear's colour alone over [left, right).
    bool rowPending(int y, int left, int right) const;

    u32 *rgba() { return reinterpret_cast<u32 *>(pixels.data()); }
    const u32 *sampleRows();  // RGBA texels, width per row
};

struct DrawState {
    u32 colour = 0xFFFFFFFF;
    int blend = 0;
    u32 level = 256;
    bool texturing = false;
    u32 texture = 0;
    bool colourWrite = true;
    bool markTest = false;
    u32 testOp = 2, testRef = 0, testMask = 0;
    bool operator==(const DrawState &) const = default;
};

// A clear and the lists drawn after it onto the same target, held until
// anything else happens (render_reuse.cpp).
struct HeldFrame {
    bool active = false;
    u32 target = 0;
    u32 colour = 0;
    DrawState start;
    std::vector<DrawCommand> commands;
};

// What a held frame was when it was last drawn: the same clear, state,
// commands and textures onto a target unchanged since give the same pixels.
struct DrawnFrame {
    u32 target = 0;
    u32 colour = 0;
    DrawState start, end;
    std::vector<DrawCommand> commands;
    std::vector<std::pair<u32, u64>> textures;  // handle, version
    u64 targetVersion = 0;
};

struct Renderer {
    std::vector<std::unique_ptr<SoftSurface>> surfaces;  // handle = index + 1
    SoftSurface screen;
    std::vector<u8> presented;                          // RGBA colour words of the last present
    SoftSurface::SinceClear presentedClear;             // of the presented buffer, when it was the screen's
    std::vector<SoftSurface::RowCopy> presentedCopies;  // the same
    int presentedWidth = 0, presentedHeight = 0;
    int presentCount = 0;
    u64 presentedFrame = 0;  // a new value for each frame presented, kept across resets
    u32 targetHandle = 0;    // 0: the screen
    bool targetValid = true;
    DrawState state;
    int vsync = 0;
    HeldFrame held;
    std::vector<DrawnFrame> drawn;
    std::vector<u8> frameRows;     // of a frame drawn again in part
    std::vector<int> columnTable;  // a table's columns less its first texel
    // Column tables of the quads drawn last, by what they are worked out from.
    struct ColumnTable {
        i64 from = 0, width = 0, s0 = 0, s1 = 0, size = 0;
        int n = -1;
        std::vector<int> cols;
        std::vector<u8> runs;  // widening: the pixels of each texel
        bool straight = true, spread = false;
        int lo = 0, hi = -1, longest = 0;
    };
    std::array<ColumnTable, 4> columnTables;
    unsigned nextColumnTable = 0;
    std::vector<u32> selfCopy;
    // Widened rows kept by source row: a row whose texels and runs are those
    // it was last spread from is not spread again (frames that repeat most
    // rows of a magnified picture).
    struct SpreadRow {
        std::vector<u32> texels, out;
        bool clear = false;  // a texel of alpha 0
        u64 stamp = 0;       // a new value whenever out is spread again
        // The source row's version when its texels were last compared, the
        // colour they were modulated by and their first column.
        u64 seen = 0;
        u32 colour = 0;
        int offset = 0;
    };
    struct {
        std::vector<u8> runs;
        std::vector<SpreadRow> rows;
    } spreadRows;
};

Renderer &renderer();
void rendererReset();                // releases every surface, screen 640 x 480 black
SoftSurface *surfaceOf(u32 handle);  // null for 0 or an unknown handle
SoftSurface *currentTarget();        // null when the target is invalid
bool resizeScreen(int width, int height);

u32 createSurface(int width, int height, int format, bool target);
void releaseSurface(u32 handle);

void clearTarget(u32 colour);
// The screen becomes the presented frame (the buffers trade places).
void presentScreen();
// Off: every clear covers the whole target, every widened row is spread
// anew (the reference).
void setClearDrawnOnly(bool on);
// run_options.cpp: the fast paths' switches from the environment.
void applyRunOptions();
void execute(const DrawCommand *first, const DrawCommand *end);

// render_reuse.cpp. A clear starts a held frame (false when frames are not
// held: the clear is to be run now); a list onto the held frame's target
// joins it (false: to be run now).
bool holdClear(u32 colour);
bool holdList(const DrawCommand *first, const DrawCommand *end);
// Runs the held frame, or, when it is the frame last drawn onto a target
// unchanged since, only puts the renderer state where the frame leaves it.
// Everything but a clear or a list onto the held target calls it first.
void releaseHeld();
// Off: every clear and list runs at once (with whole clears, the reference).
void setHoldFrames(bool on);

// A frame drawn again where its textures changed: while rows is set, clears
// and drawing onto the current target write only the rows whose entry is 1
// (one per row of the target).
void onlyRows(const std::vector<u8> *rows);
// Sets rows[y] (sized to the current target) for each row that the commands,
// run from the state start, draw from texture rows changed since the
// versions given (handle, version); false when that cannot be told.
bool rowsFromChanged(const DrawState &start, const DrawCommand *first, const DrawCommand *end,
                     const std::vector<std::pair<u32, u64>> &since, std::vector<u8> &rows);

// Row r of a surface converted to RGBA colour words (formats 4, 5, 9, 10, 11).
void convertToRgba(const u8 *src, int format, int count, u32 *out);

}  // namespace render
