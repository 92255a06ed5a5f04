// The page protocol every configuration page follows: the open modes, the
// docked and centred homes, the slides from beyond the right edge, the
// messages to the tab bar, the pad rule and the commands all pages share.
//   ConfigPage, applyConfigLook      config_page.cpp
#pragma once
#include "gui/widgets/screen.h"
#include "screens/config/page_geometry.h"

enum PageMode : i32 { PAGE_STANDALONE = 0, PAGE_DOCKED = 1, PAGE_OVER_GAME = 3 };

// Border on all sides 3 wide, edge bands 2 on the top and left, 12 on the
// bottom and right: the look of every configuration window.
void applyConfigLook(Panel *panel);

class ConfigPage : public Screen {
public:
    // pausesHost: the page enters the host pause when it opens on its own
    // and leaves the temporary display mode when it has closed.
    ConfigPage(Widget *owner, i32 tab, i32 pausesHost);

    int open(i32 mode) override;
    int close(i32 mode) override;
    int onMoveFinished() override;
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;

    // The commands all pages answer alike: BACK, MAIN MENU and the page's
    // own tab command close it; the other tab commands in `others` go on to
    // the tab bar when docked; OK and RUN click at the pointer. 1 when taken.
    int commonCommand(i32 code, const i32 *others, int otherCount);
    // The answer YES (1) of the reset question; pages with a RESET button
    // set answersReset.
    virtual void resetToDefaults() {}

    i32 answersReset = 0;

    i32 tab;
    i32 pausesHost;
    i32 pageMode = PAGE_STANDALONE;
    i32 homeX = 0, homeY = 0;
    i32 displayWidth = 640, displayHeight = 480;
    PadRule padRule;
};

class Button;
class MenuList;

// The drop-down mark (inline icon 1 of the GUI manager's icon picture) on a
// style-7 button; 0 when the manager has no icon picture.
int setDropDownMark(Button *button);
// The caption of button becomes the text of list's item with that value;
// nothing changes when there is none.
void captionFromItem(Button *button, const MenuList *list, i32 value);

class RectMorph;

// Applies the configuration look, puts the window at its place and size,
// closed: disabled and hidden.
void placeClosed(Screen *window, i32 x, i32 y, i32 width, i32 height);

// The small menu windows' morph: start it from the window's rectangle, and
// one frame of it (the rectangle, the item alphas of list, and the end
// reported through the window's move-finished call).
void startMorph(Screen *window, RectMorph &morph, const i32 *to, i32 frames, i32 tag, i32 items);
void stepMorph(Screen *window, RectMorph &morph, MenuList *list);

// Pad navigation of a window that holds one list: up, down, OK, RUN and
// the wheel go to the list (the wheel as up and down when wheelAsSteps),
// left, right and SELECT are swallowed. 1 when taken.
int forwardListNavigation(MenuList *list, i32 code, i32 value, int wheelAsSteps);
