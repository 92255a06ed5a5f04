// The about screen: the logo under an "about" tab with the credits,
// sliding in from the right edge in place of the main menu.
//   AboutScreen, foldAccents      about_screen.cpp
#pragma once
#include "gui/widgets/screen.h"

class Surface;

class AboutScreen : public Screen {
public:
    explicit AboutScreen(Widget *owner);
    ~AboutScreen() override;

    int build();
    int onCommand(i32 code, i32 value) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;
    int onLanguageChanged(i32 language) override;
    int onKeyDown(i32) override { return 1; }
    int onDraw(i32 px, i32 py, i32 alpha) override;
    int open(i32 mode) override;
    int close(i32 mode) override;
    int onMoveFinished() override;

    Surface *logo = nullptr;
    i32 logoWidth = 443;
    i32 homeX = 118, homeY = 50;
};

// Folds accented Latin-1 lower-case letters to plain ones in place (at
// most 79 characters are kept).
void foldAccents(char *text, u32 size);
