// The PC-FX options page: the emulated CPU clock and the pad kind of the
// two input ports, each a drop-down button.
//   FxOptionsPage      fx_options_page.cpp
//   cpuClockChoices    fx_clock_choices.cpp
#pragma once
#include "screens/config/config_page.h"

class Button;
class Label;
class MenuList;

class FxOptionsPage : public ConfigPage {
public:
    explicit FxOptionsPage(Widget *owner);
    ~FxOptionsPage() override;

    int build();
    void layout();
    int getFont(Font **out, i32 kind, i32 size) override;
    int onHint(const char *) override { return 1; }
    int onCommand(i32 code, i32 value) override;
    int onLanguageChanged(i32 language) override;

    MenuList *lists[3] = {};  // clock, port 1, port 2
    Button *buttons[3] = {};
    Label *labels[3] = {};
};

// The clock choices 7, 10, 14, 21 MHz with the current value put in its
// place when it is none of them; returns the count (4 or 5).
int cpuClockChoices(i32 current, i32 *out);
