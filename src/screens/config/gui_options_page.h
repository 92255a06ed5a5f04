// The GUI options page: the interface language from a drop-down and the
// backdrop scrolling check box.
//   GuiOptionsPage      gui_options_page.cpp
#pragma once
#include "screens/config/config_page.h"

class Button;
class GroupPanel;
class Label;
class MenuList;

class GuiOptionsPage : public ConfigPage {
public:
    explicit GuiOptionsPage(Widget *owner);
    ~GuiOptionsPage() override;

    int build();
    void layout();
    int getFont(Font **out, i32 kind, i32 size) override;
    int onHint(const char *) override { return 1; }
    int onCommand(i32 code, i32 value) override;
    int onLanguageChanged(i32 language) override;

    Label *languageLabel = nullptr;
    Button *languageButton = nullptr;
    MenuList *languageList = nullptr;
    GroupPanel *optionsFrame = nullptr;
    Button *scrollingCheck = nullptr;

private:
    void setTexts();
};
