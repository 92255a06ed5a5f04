// The game-state screens: the eight slots of the current game with the
// time of each saved state (save or load on a choice), and beside it the
// thumbnail of the slot under the pointer.
//   StateScreen, StateSlotView      state_screen.cpp
#pragma once
#include "gui/widgets/screen.h"
#include "screens/config/rect_morph.h"

class MenuList;
class Surface;

class StateSlotView : public Screen {
public:
    explicit StateSlotView(Widget *owner);
    ~StateSlotView() override;

    int build();
    int onCommand(i32 code, i32 value) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;
    int draw(i32 px, i32 py, i32 alpha) override;
    int open(i32 mode) override;
    int close(i32 mode) override;
    int onMoveFinished() override;

    Surface *thumbnail = nullptr;
    i32 thumbnailValid = 0;
    i32 thumbWidth = 0, thumbHeight = 0;
    i32 homeX = 50, homeY = 296;

private:
    i32 offX() const;
};

class StateScreen : public Screen {
public:
    explicit StateScreen(Widget *owner);
    ~StateScreen() override;

    int build();
    void refreshSlot(i32 slot, i32 notify);
    int getFont(Font **out, i32 kind, i32 size) override;
    int onCommand(i32 code, i32 value) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;
    int onLanguageChanged(i32 language) override;
    int open(i32 mode) override;
    int close(i32 mode) override;
    int tick() override;
    int onMoveFinished() override;

    MenuList *list = nullptr;
    StateSlotView *slotView = nullptr;
    i32 homeRect[4] = {168, 78, 141, 168};
    i32 saveMode = 0;
    i32 slotViewClosed = 0;
    RectMorph morph;

private:
    void layoutList();
    void animateRect(const i32 *to, i32 frames, i32 tag);
};

extern StateSlotView *gStateSlotView;
