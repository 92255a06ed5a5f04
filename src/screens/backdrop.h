// The backdrop: the full-screen window between the game picture and the
// menus, a tiled and tinted logo that fades in with the main menu.
#pragma once
#include "gui/widgets/screen.h"

class Background;
class Surface;

class Backdrop : public Screen {
public:
    explicit Backdrop(Widget *owner);
    ~Backdrop() override;

    int onTimer(u32 msg, i32 timerIndex, intptr_t b) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;
    int open(i32 mode) override;
    int close(i32 mode) override;
    int onFadeFinished() override { return 1; }

    int build();

    Background *background = nullptr;
    Surface *logoPicture = nullptr;
    i32 timer = -1;
};
