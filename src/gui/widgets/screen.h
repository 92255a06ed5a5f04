// Screen (the top-level window: theme colours, open and closed state, fades
// and moves in 1/16 steps, a pulsing highlight, pad navigation with repeat)
// and PlainDialog (a modal screen drawn as a plain dark box).
//   Screen, PlainDialog      screen.cpp
#pragma once
#include "render/draw_list.h"
#include "gui/widgets/panel.h"

using ThemeColours = u32[kThemeColours];

enum ScreenState : i32 { SCREEN_OPENING = 1, SCREEN_OPEN = 2, SCREEN_CLOSING = 3, SCREEN_CLOSED = 4 };

// Fade flag: every step also sets the screen's level.
constexpr i32 kFadeSetsLevel = 0x1;

class Screen : public Panel {
public:
    struct Fade {
        i32 target, start, current, step;  // opacity x 16
        i32 totalFrames, framesLeft;
        i32 flags;
        i32 done;
    };
    struct Rect16 {
        i32 x, y, width, height;  // pixels x 16
    };
    struct Move {
        Rect16 start, target, current, step;
        i32 pageCounters[8];  // the pages' own size animations
        i32 totalFrames;
        i32 pageWord;
        i32 framesLeft;
        i32 done;
    };

    explicit Screen(Widget *owner);
    ~Screen() override;

    void enable() override;
    void disable() override;
    void show() override;
    void hide() override;
    int getColour(u32 *out, i32 index) override;
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onPointerEnter() override;
    int onPointerLeave() override;
    int draw(i32 px, i32 py, i32 alpha) override;
    virtual int open(i32 mode);
    virtual int close(i32 mode);
    virtual int enableHoverGlow();
    int tick() override;
    virtual int onMoveFinished();
    virtual int onFadeFinished();
    virtual int onActivate();
    virtual int onDeactivate();

    int fadeTo(i32 target, i32 fadeFlags, i32 frames);
    int fadeIn(i32 frames) { return fadeTo(256, 0, frames); }
    int fadeOut(i32 frames) { return fadeTo(0, 0, frames); }
    int animateMove(i32 tx, i32 ty, i32 frames);
    int isClosed() const { return state == SCREEN_CLOSED; }
    int isOpen() const { return state == SCREEN_OPEN; }
    void setLevel(i32 value) { level = value; }

    // Theme colours into the render list and the level, before drawing.
    void loadTheme();
    // The navigation command of one MSG_PAD_BUTTONS, 0 for none.
    static i32 padCommand(const u32 *words, intptr_t count);

    ThemeColours theme;
    i32 state = SCREEN_CLOSED;
    i32 level = 256;
    i32 padWaitRelease = 1;
    i32 padLastCommand = 0;
    i32 padRepeat = 0;
    i32 glowOn = 0;
    i32 glowLevel = 4096;
    i32 glowSpeed = 64;
    i32 glowStep = -64;
    Fade fade = {};
    Move move = {};
};

class PlainDialog : public Screen {
public:
    explicit PlainDialog(Widget *owner);
    ~PlainDialog() override;

    int draw(i32 px, i32 py, i32 alpha) override;
};
