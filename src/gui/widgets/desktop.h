// The desktop: the root of the widget tree, with its top-level windows in
// z order, the active window, and the shared skin texture of the tab strips.
//   Desktop: windows, activation, hit test, draw     desktop.cpp
//   the procedural skin atlas                        desktop_skin.cpp
#pragma once
#include "gui/widgets/control.h"

class RgbaCanvas;
class Surface;

constexpr int kSkinSize = 128;

class Desktop : public Container {
public:
    explicit Desktop(Widget *owner);
    ~Desktop() override;

    int hitTest(Widget **out, i32 px, i32 py) override;
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int draw(i32 px, i32 py, i32 alpha) override;
    virtual int createResources();
    virtual void freeResources();
    virtual int tickAnimations();
    virtual void drawAll();
    // The inline icons of the texts (answered by the GUI manager): the
    // picture and {x0, y0, x1, y1, w, h}; 0 when there is none.
    virtual int getIcon(Surface **picture, i32 *rect, i32 icon);

    void addWindow(Widget *window, i32 wx, i32 wy, i32 z);
    void addWindowSized(Widget *window, i32 wx, i32 wy, i32 w, i32 h, i32 z);
    void insertWindow(Widget *window);
    void updateActiveWindow();
    int getActiveWindow(Widget **out);
    int getSkinTexture(Surface **out, i32 index);
    void moveCursor(i32 px, i32 py);
    // Clears every pointer of the desktop that reaches a dying widget.
    void forgetWidget(Widget *w);

    List windows;
    Widget *activeWindow = nullptr;
    Surface *cursorImage = nullptr;
    Widget *cursorWidget = nullptr;

    static RgbaCanvas *skinCanvas;
    static Surface *skinTexture;
};

// Paints the skin atlas of the tab strips onto a 128 x 128 canvas.
void paintSkin(RgbaCanvas *canvas);

// Atlas rectangles (u, v, w, h) of the skin pieces.
struct SkinPiece {
    i32 u, v, w, h;
};
// edge 0 top strip, 1 bottom strip; selected 0 / 1.
SkinPiece skinMiddle(int edge, int selected);
SkinPiece skinSlantLeft(int edge, int selected);
SkinPiece skinSlantRight(int edge, int selected);
SkinPiece skinStraightLeft(int edge, int selected);
SkinPiece skinStraightRight(int edge, int selected);
