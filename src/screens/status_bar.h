// The status bar: the one-line strip along the bottom edge with a message
// or the idle text on the left and the play time on the right. It slides up
// with the main menu, and by itself for the length of a timed message.
#pragma once
#include "gui/widgets/screen.h"

class Label;

class StatusBar : public Screen {
public:
    explicit StatusBar(Widget *owner);
    ~StatusBar() override;

    int getFont(Font **out, i32 kind, i32 size) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;
    int open(i32 mode) override;
    int close(i32 mode) override;
    int tick() override;
    int onMoveFinished() override;

    int build();
    // frames 0: until replaced; a null text asks for the idle text.
    void setText(const char *text, int frames);
    void showIdleText();
    void clearMessage();
    void layoutLabels();

    Label *messageLabel = nullptr;
    Label *clockLabel = nullptr;
    i32 homeX = 0, homeY = 456;
    i32 openMode = 0;
    i32 messageFrames = 0;
    i32 menuOpen = 0;
    const char *idleText = nullptr;
    const char *shownText = nullptr;

private:
    i32 offscreenY() const;
};

// Sets the idle text that the bar shows between messages; the screen is not used.
void showStatus(Widget *screen, const char *text);

// A message in the status bar, when there is one (frames 0: until replaced).
void statusMessage(const char *text, int frames);
