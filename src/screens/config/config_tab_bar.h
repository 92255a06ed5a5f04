// The configuration tab bar: the small window of six tabs beside the
// dimmed main menu that opens one configuration page at a time, and the
// instances of the configuration windows.
//   ConfigTabBar      config_tab_bar.cpp
#pragma once
#include "gui/widgets/screen.h"
#include "screens/config/rect_morph.h"
#include "screens/config/tab_switch.h"
#include "screens/gui_manager.h"

class MenuList;
class PadPanel;

enum TabBarMotion : i32 { TABBAR_MORPH = 0, TABBAR_SLIDE = 1, TABBAR_SHIFT = 2 };
// The bar's extra states beside Screen's 1 to 4.
enum TabBarState : i32 { TABBAR_SLIDING_OUT = 5, TABBAR_SLID_OUT = 6, TABBAR_SLIDING_IN = 7 };

class ConfigTabBar : public Screen {
public:
    explicit ConfigTabBar(Widget *owner);
    ~ConfigTabBar() override;

    int build();
    void remeasure();
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onCommand(i32 code, i32 value) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;
    int onLanguageChanged(i32 language) override;
    int onKeyDown(i32) override { return 1; }
    int open(i32 motion) override;
    int close(i32 motion) override;
    int tick() override;
    int onMoveFinished() override;

    // Starts the rectangle morph (in pixels) over frames.
    void animateRect(i32 tx, i32 ty, i32 tw, i32 th, i32 frames, i32 tag);

    MenuList *menu = nullptr;
    i32 homeRect[4] = {168, 150, 104, 98};
    i32 shiftTarget[2] = {0, 0};
    TabSwitch tabs;
    RectMorph morph;

private:
    void chooseTab(i32 tab);
    void openTab(i32 tab, i32 fromClosed);
    void smallSquare(i32 *out) const;
};
