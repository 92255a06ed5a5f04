// The screens through the whole core: pcfx-headless's machine started with
// --menu, driven by pad scripts. BootCdRun.MenuBootCdPickTheDriveAndTheGameRuns
// writes boot-cd.png, ConfigPagesRun.EveryPageOpensFromTheTabBar writes
// config-<page>.png into the build folder; the tests read the shown texts
// back from the screens' own lists.
#include <string>

#include "disc_run.h"
#include "gui/gui_host.h"
#include "gui/widgets/button.h"
#include "gui/widgets/menu_list.h"
#include "screens/boot_cd_screen.h"
#include "screens/config/config_tab_bar.h"
#include "screens/config/audio_config_page.h"
#include "screens/config/fx_options_page.h"
#include "screens/config/gui_options_page.h"
#include "screens/config/video_config_page.h"
#include "screens/emulator_view.h"
#include "screens/gui_manager.h"
#include "screens/main_menu.h"

namespace {

class ScreensRun : public DiscRun {
protected:
    void startInMenu() {
        std::string disc = discImage("hexview");
        ASSERT_FALSE(disc.empty());
        HeadlessConfig config;
        config.disc = disc;
        config.menu = true;
        for (const char *const *line = kHeadlessPlainPicture; *line; ++line) config.overrides.push_back(*line);
        std::string error;
        ASSERT_TRUE(machine.start(config, &error)) << error;
        run(40);
    }
    // Presses pad 1's buttons for three frames, then lets go.
    void press(const char *buttons) {
        script(std::to_string(frame + 1) + " 1 " + buttons + "\n" + std::to_string(frame + 4) + " 1 -\n");
        run(8);
    }
    void savePng(const std::string &name) {
        std::string error;
        EXPECT_TRUE(machine.savePng(std::string(PCFX_BINARY_DIR) + "/" + name, &error)) << error;
    }
};

using BootCdRun = ScreensRun;
using ConfigPagesRun = ScreensRun;

TEST_F(BootCdRun, MenuBootCdPickTheDriveAndTheGameRuns) {
    startInMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(theMainMenu->state, SCREEN_OPEN);
    // Up wraps to the last entry, down comes back to BOOT CD; I chooses it.
    press("UP");
    press("DOWN");
    ASSERT_EQ(theMainMenu->list->pointerItem, 0);
    press("I");
    run(40);
    ASSERT_EQ(theBootCdScreen->state, SCREEN_OPEN);
    MenuList *list = theBootCdScreen->list;
    ASSERT_EQ(list->count, 1);
    std::string entry = list->items[0].text;
    EXPECT_NE(entry.find("PC-FX CD"), std::string::npos) << entry;
    EXPECT_TRUE(list->isItemEnabled(0));
    savePng("boot-cd.png");
    press("DOWN");
    press("I");
    run(60);
    EXPECT_EQ(theBootCdScreen->state, SCREEN_CLOSED);
    EXPECT_EQ(theMainMenu->state, SCREEN_CLOSED);
    EXPECT_EQ(currentView->isPaused(), 0);
    runUntil("FX Hexview", 300);
}

TEST_F(ConfigPagesRun, EveryPageOpensFromTheTabBar) {
    startInMenu();
    ASSERT_FALSE(HasFatalFailure());
    guiManager()->showScreen(SCREEN_CONFIG, 1);
    run(30);
    ASSERT_EQ(theConfigTabBar->state, SCREEN_OPEN);
    const int kTexts[] = {28, 29, 30, 31, 33, 34};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(theConfigTabBar->menu->items[i].text, uiText(kTexts[i])) << i;
    struct Page {
        i32 tab;
        Screen *page;
        const char *name;
    } pages[] = {
        {TAB_AUDIO, theAudioPage, "audio"},
        {TAB_VIDEO, theVideoPage, "video"},
        {TAB_PCFX, theFxOptionsPage, "pcfx"},
        {TAB_GUI, theGuiOptionsPage, "gui"},
    };
    for (const Page &p : pages) {
        SCOPED_TRACE(p.name);
        sendMessage(theConfigTabBar, MSG_COMMAND, CMD_ITEM_CHOSEN, p.tab);
        run(50);
        EXPECT_EQ(p.page->state, SCREEN_OPEN);
        EXPECT_EQ(theConfigTabBar->tabs.currentTab, p.tab);
        savePng(std::string("config-") + p.name + ".png");
    }
    EXPECT_STREQ(theFxOptionsPage->buttons[0]->getCaption(), "21 MHz");
    EXPECT_STREQ(theGuiOptionsPage->languageButton->getCaption(), uiText(38));
    sendMessage(theConfigTabBar, MSG_COMMAND, CMD_ITEM_CHOSEN, TAB_GAMEPAD);
    run(40);
    savePng("config-pad.png");
}

}  // namespace
