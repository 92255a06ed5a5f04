// The main menu: the vertical menu that slides in from the left when the
// user leaves the game or the core starts in the menu.
#pragma once
#include "gui/widgets/screen.h"

class MenuList;

// Item values of the entries.
enum MainMenuItem : i32 {
    MAIN_ITEM_NONE = 0,
    MAIN_ITEM_CONFIG = 3,
    MAIN_ITEM_LOAD_STATE = 6,
    MAIN_ITEM_SAVE_STATE = 7,
    MAIN_ITEM_ABOUT = 8,
    MAIN_ITEM_BOOT_CD = 10,
    MAIN_ITEM_PLAY = 11,
    MAIN_ITEM_QUIT = 12,
    MAIN_ITEM_RESET = 13,
};

class MainMenu : public Screen {
public:
    explicit MainMenu(Widget *owner);
    ~MainMenu() override;

    void enable() override;
    void disable() override;
    int onCommand(i32 code, i32 value) override;
    int onLanguageChanged(i32 language) override;
    int onKeyDown(i32 key) override;
    int open(i32 mode) override;
    int close(i32 mode) override;
    int onMoveFinished() override;

    int build();
    void refreshLoadItem();
    void holdHover();
    void releaseHover();
    void relayout();

    MenuList *list = nullptr;
    i32 homeX = 60, homeY = 60;
    i32 openMode = 0;

private:
    void choose(i32 value);
    void backToGame();
    void setTexts();
    i32 offscreenX() const;
};
