// The render command list: every drawing of the GUI and of the video chips
// becomes fixed-size commands that the host executes (hostSubmitDrawList).
//
//   DrawList        the one list, reached through gDrawList      draw_list.cpp
//   state records   written only when the cached state changes   draw_list.cpp
//   primitives      begin / elements / end, submitted at end      draw_list.cpp
#pragma once
#include "core/host_types.h"
#include "core/render_types.h"
#include "core/memory.h"
#include "core/types.h"

class Surface;

// Colour word: red bits 0-7, green 8-15, blue 16-23, alpha 24-31
// (bytes R, G, B, A in memory, the layout of a format-10 pixel).
constexpr u32 kColourOpaqueBlack = 0xFF000000u;
constexpr u32 kColourWhite = 0xFFFFFFFFu;

// A colour with its cellophane level: level 0 draws opaque (blend 0),
// any other level selects blend 3 with the level scaling the destination.
struct ColourRecord {
    u32 colour;
    u32 level;
};

constexpr int kDrawListRecords = 512;
constexpr int kThemeColours = 14;

class DrawList : public HostObject {
public:
    DrawList();
    int open();  // always 1

    // Frame and target
    void clear(u32 colour);
    int beginScene();
    int endScene();
    void present();
    void setTarget(Surface *surface);  // null: the screen

    // Theme colours
    void setThemeColours(const u32 *colours);  // 14 words
    void getThemeColour(u32 *out, int index) const;

    // State records
    void setLevel(i32 level);
    void setBlend(i32 mode);
    void blendForThemeMask(u32 mask, i32 alpha);
    void blendForColour(u32 colour, i32 alpha);
    void blendForColours(const u32 *colours, i32 alpha, int count);
    void blendForRecord(const ColourRecord &record);
    void setColour(u32 colour, i32 alpha);
    void setRawColour(u32 colour);
    void setThemeColour(int index, i32 alpha);
    void setColourPremultiplied(const ColourRecord &record, i32 alpha);
    void enable(u32 capability);
    void disable(u32 capability);
    void setTest(u32 operation, u32 reference, u32 mask);
    void forgetTexture() { cachedTexture = 0; }

    // Primitives
    void begin(u32 primitive);
    void beginThemedMask(u32 primitive, u32 colourMask, int themeIndex, i32 alpha);
    void beginThemed(u32 primitive, int themeIndex, i32 alpha);
    void beginTextured(u32 primitive, const Surface *surface);
    void end();

    // Elements (the caller opened a primitive of the matching kind)
    void line(i32 x0, i32 y0, i32 x1, i32 y1);
    void hline(i32 x, i32 y, i32 length);
    void vline(i32 x, i32 y, i32 length);
    void frame(i32 x, i32 y, i32 w, i32 h);
    void frameRounded(i32 x, i32 y, i32 w, i32 h);
    void fillRect(i32 x, i32 y, i32 w, i32 h);
    void fillRectCorners(const i32 *corners);  // left, top, right, bottom
    void fillRectRounded(i32 x, i32 y, i32 w, i32 h);
    void fillRectColour(i32 x, i32 y, i32 w, i32 h, u32 colour);
    void fillRectColourAlpha(i32 x, i32 y, i32 w, i32 h, u32 colour, i32 alpha);
    void texturedQuad(i32 x, i32 y, i32 w, i32 h, const i32 *texels);  // sx0, sy0, sx1, sy1
    void texturedSprite(i32 x, i32 y, const i32 *sprite);              // sx0, sy0, sx1, sy1, w, h
    void drawSurface(i32 x, i32 y, i32 w, i32 h, const Surface *surface);
    void drawSurfaceRect(i32 x, i32 y, i32 w, i32 h, const Surface *surface, const i32 *texels);

    // Operations nothing in the system calls
    void flush();
    void beginBatch();
    void endBatch();
    void resetCache();
    void getStoredRect(i32 *out) const;
    void setStoredRect(i32 x, i32 y, i32 w, i32 h);
    void setStoredRectCorners(const i32 *corners);
    void writeReserved7(u32 a, u32 b);
    void writeReserved9(u32 a, u32 b, u32 c);
    void writeReserved10(u32 a, u32 b);
    void writeReserved11(u32 a);
    void writeReserved15(const u32 *words);  // six words
    int callUnused105(u32 a, u32 b, u32 c, u32 d);
    int callUnused107(u32 a, u32 b, u32 c, u32 d, u32 e);

    // Fields, in the list's order
    u32 inPrimitive;
    i32 cachedBlend;  // -1: none cached
    u32 batching;
    i32 cachedTexturing;  // -1: none cached
    u32 cachedTexture;    // 0: none
    u32 translucentMask;  // bit i: theme colour i has alpha < 255
    u32 themeColours[kThemeColours];
    i32 storedRect[4];
    i32 writePosition;  // index of the next free record
    u32 openPrimitive;  // kind of the open primitive, for re-opening after a full buffer
    DrawCommand records[kDrawListRecords];

private:
    DrawCommand *put(u32 code);
    void submitRange();
};

// The one list of the system; created by the application's start-up.
extern DrawList *gDrawList;
