// The screens through the whole core: pcfx-headless's machine started with
// --menu, driven by pad scripts. BootCdRun.MenuBootCdPickTheDriveAndTheGameRuns
// writes boot-cd.png, ConfigPagesRun.EveryPageOpensFromTheTabBar writes
// config-audio/video/pcfx/gui.png and config-pad.png, StateRun.SaveInSlotThreeChangeTheGameLoadItBack writes
// save-state.png into the build folder; ConfigPagesRun.AudioChoiceReachesPcfxIni
// clicks the audio page's low-pass box and finds the value in pcfx.ini,
// ConfigPagesRun.KeyBindingKeptInPcfxCfg binds a key on the keyboard page and
// finds it again after a restart, writing config-keyboard.png; the tests read the shown texts back
// from the screens' own lists and the game's screen, and the pictures' texts from the presented
// pixels, drawn with the widgets' own fonts.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/config_store.h"

#include "disc_run.h"
#include "pixel_text.h"
#include "gui/gui_host.h"
#include "gui/widgets/button.h"
#include "gui/widgets/menu_list.h"
#include "screens/boot_cd_screen.h"
#include "screens/config/config_tab_bar.h"
#include "screens/config/audio_config_page.h"
#include "screens/config/fx_options_page.h"
#include "support/controller_inputs.h"
#include "input/controller_pictures.h"
#include "screens/config/gamepad_page.h"
#include "screens/config/gui_options_page.h"
#include "screens/config/keyboard_page.h"
#include "input/input_controls.h"
#include "input/input_manager.h"
#include "screens/config/video_config_page.h"
#include "screens/emulator_view.h"
#include "screens/gui_manager.h"
#include "screens/config/pad_panel.h"
#include "screens/main_menu.h"
#include "screens/state_screen.h"

namespace {

class ScreensRun : public DiscRun {
protected:
    void startInMenu(const std::vector<LinuxHostDevice> &devices = {}) {
        std::string disc = discImage("hexview");
        ASSERT_FALSE(disc.empty());
        HeadlessConfig config;
        config.disc = disc;
        config.menu = true;
        config.devices = devices;
        config.scriptPads = true;
        for (const char *const *line = kHeadlessPlainPicture; *line; ++line) config.overrides.push_back(*line);
        std::string error;
        ASSERT_TRUE(machine.start(config, &error)) << error;
        run(40);
    }
    // A menu run of hexview whose files live in a fresh folder.
    HeadlessConfig menuRunIn(const std::string &dir) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        HeadlessConfig config;
        config.disc = discImage("hexview");
        config.dataDir = dir;
        config.menu = true;
        return config;
    }
    // Presses pad 1's buttons for three frames, then lets go.
    void press(const char *buttons) {
        script(std::to_string(frame + 1) + " 1 " + buttons + "\n" + std::to_string(frame + 4) + " 1 -\n");
        run(8);
    }
    // Whether the presented screen shows text, in the font of and inside
    // the rectangle of widget, or of a list's row.
    ::testing::AssertionResult shows(Widget *widget, const char *text) {
        return showsText(machine.frame(), widgetFont(widget), text, widgetRect(widget));
    }
    ::testing::AssertionResult shows(MenuList *list, int row, const char *text) {
        return showsText(machine.frame(), listFont(list), text, itemRect(list, row));
    }
    // The tab bar's six tab names, read from the pixels.
    void expectTabNames() {
        const char *kTabs[] = {"GAMEPAD", "KEYBOARD", "AUDIO", "VIDEO", "PC-FX", "GUI"};
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(shows(gConfigTabBar->menu, i, kTabs[i])) << i;
    }
    // The configuration screen, then one of its tabs, each given time to open.
    void openConfigTab(i32 tab) {
        guiManager()->showScreen(SCREEN_CONFIG, 1);
        run(30);
        sendMessage(gConfigTabBar, MSG_COMMAND, CMD_ITEM_CHOSEN, tab);
        run(40);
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
    ASSERT_EQ(gMainMenu->state, SCREEN_OPEN);
    // Up wraps to the last entry, down comes back to BOOT CD; I chooses it.
    press("UP");
    press("DOWN");
    ASSERT_EQ(gMainMenu->list->pointerItem, 0);
    press("I");
    run(40);
    ASSERT_EQ(gBootCdScreen->state, SCREEN_OPEN);
    MenuList *list = gBootCdScreen->list;
    ASSERT_EQ(list->count, 1);
    std::string entry = list->items[0].text;
    EXPECT_NE(entry.find("PC-FX CD"), std::string::npos) << entry;
    EXPECT_TRUE(list->isItemEnabled(0));
    EXPECT_TRUE(shows(list, 0, entry.c_str()));
    EXPECT_TRUE(shows(list, 0, "PC-FX CD"));
    savePng("boot-cd.png");
    press("DOWN");
    press("I");
    run(60);
    EXPECT_EQ(gBootCdScreen->state, SCREEN_CLOSED);
    EXPECT_EQ(gMainMenu->state, SCREEN_CLOSED);
    EXPECT_EQ(gCurrentView->isPaused(), 0);
    runUntil("FX Hexview", 300);
}

TEST_F(ConfigPagesRun, EveryPageOpensFromTheTabBar) {
    startInMenu();
    ASSERT_FALSE(HasFatalFailure());
    guiManager()->showScreen(SCREEN_CONFIG, 1);
    run(30);
    ASSERT_EQ(gConfigTabBar->state, SCREEN_OPEN);
    const UiTextId kTexts[] = {TXT_TAB_GAMEPAD, TXT_TAB_KEYBOARD, TXT_TAB_AUDIO,
                               TXT_TAB_VIDEO,   TXT_TAB_PC_FX,    TXT_TAB_GUI};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(gConfigTabBar->menu->items[i].text, uiText(kTexts[i])) << i;
    struct Page {
        i32 tab;
        Screen *page;
        const char *name;
        Button *button;  // a button of the page and its caption
        const char *caption;
    } pages[] = {
        {TAB_AUDIO, gAudioPage, "audio", gAudioPage->resetButton, "RESET"},
        {TAB_VIDEO, gVideoPage, "video", gVideoPage->resetButton, "RESET"},
        {TAB_PCFX, gFxOptionsPage, "pcfx", gFxOptionsPage->buttons[0], "21 MHz"},
        {TAB_GUI, gGuiOptionsPage, "gui", gGuiOptionsPage->scrollingCheck, " Background scrolling"},
    };
    for (const Page &p : pages) {
        SCOPED_TRACE(p.name);
        sendMessage(gConfigTabBar, MSG_COMMAND, CMD_ITEM_CHOSEN, p.tab);
        run(50);
        EXPECT_EQ(p.page->state, SCREEN_OPEN);
        EXPECT_EQ(gConfigTabBar->tabs.currentTab, p.tab);
        expectTabNames();
        EXPECT_TRUE(shows(p.button, p.caption));
        savePng(std::string("config-") + p.name + ".png");
    }
    EXPECT_STREQ(gFxOptionsPage->buttons[0]->getCaption(), "21 MHz");
    EXPECT_STREQ(gGuiOptionsPage->languageButton->getCaption(), uiText(TXT_LANGUAGE_ENGLISH));
    sendMessage(gConfigTabBar, MSG_COMMAND, CMD_ITEM_CHOSEN, TAB_GAMEPAD);
    run(40);
    EXPECT_EQ(gPadPanel->state, SCREEN_OPEN);
    EXPECT_EQ(gGamepadPage->state, SCREEN_OPEN);
    EXPECT_EQ(gGamepadPage->assignList->device, nullptr) << "no controller in this run";
    EXPECT_EQ(gKeyboardPage->state, SCREEN_OPEN);
    EXPECT_TRUE(gKeyboardPage->noChildHits) << "retracted to its tab strip";
    EXPECT_FALSE(gGamepadPage->noChildHits) << "expanded: its controls take the pointer";
    EXPECT_TRUE(shows(gGamepadPage->resetButton, "RESET"));
    EXPECT_FALSE(shows(gGamepadPage->resetButton, "RESEND"));
    savePng("config-pad.png");
}

// A controller with the host's picture of the standard layout: the gamepad
// page shows the picture (its green A button among the pixels), not the
// list. Writes config-pad-picture.png.
TEST_F(ConfigPagesRun, AControllerWithAPictureShowsItOnTheGamepadPage) {
    // The records outlive the run: the core's shut-down still reads them.
    static std::vector<HostDeviceInput> inputs;
    static HostDevicePicture picture;
    static HostDeviceRegion regions[linuxhost::kControllerRegionsMax];
    controllerInputs(inputs);
    ASSERT_EQ(linuxhost::controllerPictureRecords(linuxhost::ControllerPicture::Full, inputs.data(), &picture, regions),
              18);
    LinuxHostDevice pad;
    pad.inputs = inputs.data();
    pad.pictures = &picture;
    pad.regions = regions;
    startInMenu({pad});
    ASSERT_FALSE(HasFatalFailure());
    openConfigTab(TAB_GAMEPAD);
    ASSERT_EQ(gGamepadPage->state, SCREEN_OPEN);
    ButtonAssignList *list = gGamepadPage->assignList;
    ASSERT_NE(list->device, nullptr);
    EXPECT_TRUE(list->hasPicture);
    EXPECT_EQ(list->rowCount, 0);
    savePng("config-pad-picture.png");
    HeadlessFrame f = machine.frame();
    i32 x = 0, y = 0;
    list->getDesktopPosition(&x, &y);
    int green = 0;
    for (int py = y; py < y + list->height; ++py)
        for (int px = x; px < x + list->width; ++px) {
            u32 c = f.at(px, py);
            green += (c & 0xFF) < 100 && ((c >> 8) & 0xFF) > 160 && ((c >> 16) & 0xFF) < 120;
        }
    EXPECT_GT(green, 50) << "the A button";
}

TEST_F(ConfigPagesRun, AudioChoiceReachesPcfxIni) {
    std::string dir = std::string(PCFX_BINARY_DIR) + "/screens-road-data";
    HeadlessConfig config = menuRunIn(dir);
    ASSERT_FALSE(config.disc.empty());
    std::string error;
    ASSERT_TRUE(machine.start(config, &error)) << error;
    run(40);
    openConfigTab(TAB_AUDIO);
    ASSERT_EQ(gAudioPage->state, SCREEN_OPEN);
    ASSERT_EQ(gConfigStore->adpcm_lowpass.value, 1);
    // A click on the low-pass box, through the host queue as the pad's OK would.
    Button *lowpass = gAudioPage->adpcmButtons[1];
    i32 bx, by;
    lowpass->getDesktopPosition(&bx, &by);
    postEvent(MSG_CLICK, bx + 4, by + 4);
    run(3);
    EXPECT_EQ(gConfigStore->adpcm_lowpass.value, 0);
    EXPECT_FALSE(lowpass->isChecked());
    machine.stop();
    std::ifstream in(dir + "/pcfx.ini");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\nadpcm_lowpass=0\n"), std::string::npos) << text.str().substr(0, 400);
    std::filesystem::remove_all(dir);
}

TEST_F(ConfigPagesRun, KeyBindingKeptInPcfxCfg) {
    std::string dir = std::string(PCFX_BINARY_DIR) + "/screens-road-keys";
    HeadlessConfig config = menuRunIn(dir);
    ASSERT_FALSE(config.disc.empty());
    std::string error;
    ASSERT_TRUE(machine.start(config, &error)) << error;
    run(40);
    const u32 kF1 = 32;
    ASSERT_NE(gInputManager->bindingAt(kF1) ? gInputManager->bindingAt(kF1)->targetCode() : 0u, 0x10104u);
    openConfigTab(TAB_KEYBOARD);
    ASSERT_EQ(gKeyboardPage->state, SCREEN_OPEN);
    // Point at F1 on the picture, then choose player 2's BUTTON I in the pop-up.
    KeyboardMapView *view = gKeyboardPage->mapView;
    sendMessage(gKeyboardPage, MSG_COMMAND, CMD_RADIO_SELECTED, 1);
    i32 *fitted = nullptr;
    view->getImageRect(&fitted);
    ASSERT_NE(fitted, nullptr);
    KeyboardScale scale = KeyboardScale::fit(fitted[0], fitted[1], fitted[2], fitted[3]);
    i32 r[4];
    scale.keyRect(keyRects[1], r);
    ASSERT_EQ(keyRects[1].keyCode, 32);
    view->onPointerMoveInside(r[0] + r[2] / 2, r[1] + r[3] / 2);
    ASSERT_NE(view->hoveredKey, nullptr);
    EXPECT_EQ(view->hoveredKey->keyCode, 32);
    view->onClick(0, 0);
    EXPECT_EQ(view->actionMenuOpen, 1);
    sendMessage(view, MSG_COMMAND, CMD_ITEM_CHOSEN, 0x104);
    run(10);
    ASSERT_NE(gInputManager->bindingAt(kF1), nullptr);
    EXPECT_EQ(gInputManager->bindingAt(kF1)->targetCode(), 0x10104u);
    EXPECT_TRUE(shows(gKeyboardPage->resetButton, "RESET"));
    savePng("config-keyboard.png");
    machine.stop();
    EXPECT_TRUE(std::filesystem::exists(dir + "/pcfx.cfg"));

    ASSERT_TRUE(machine.start(config, &error)) << error;
    run(5);
    ASSERT_NE(gInputManager->bindingAt(kF1), nullptr);
    EXPECT_EQ(gInputManager->bindingAt(kF1)->targetCode(), 0x10104u) << "kept in pcfx.cfg";
    machine.stop();
    std::filesystem::remove_all(dir);
}

TEST_F(BootCdRun, BootCommandWhileTheMainMenuIsActive) {
    startInMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(gMainMenu->state, SCREEN_OPEN);
    // The boot shortcut arrives through the host queue like a hotkey's command.
    postEvent(MSG_COMMAND, CMD_BOOT_CD, 0);
    run(40);
    EXPECT_EQ(gMainMenu->state, SCREEN_CLOSED);
    EXPECT_EQ(gCurrentView->isPaused(), 0);
    runUntil("FX Hexview", 300);
}

using StateRun = ScreensRun;

TEST_F(StateRun, SaveInSlotThreeChangeTheGameLoadItBack) {
    std::string disc = discImage("hexview");
    ASSERT_FALSE(disc.empty());
    HeadlessConfig config;
    config.disc = disc;
    config.scriptPads = true;
    for (const char *const *line = kHeadlessPlainPicture; *line; ++line) config.overrides.push_back(*line);
    std::string error;
    ASSERT_TRUE(machine.start(config, &error)) << error;
    runUntil("FX Hexview", 300);
    ASSERT_FALSE(HasFailure());
    std::vector<std::string> saved = screen().rows;

    guiManager()->showScreen(SCREEN_MAIN_MENU, 1);
    run(30);
    guiManager()->showScreen(SCREEN_SAVE_STATE, 1);
    run(40);
    ASSERT_EQ(gStateScreen->state, SCREEN_OPEN);
    EXPECT_FALSE(gStateScreen->list->isItemEnabled(2));
    sendMessage(gStateScreen, MSG_COMMAND, CMD_ITEM_HOVERED, 2);
    sendMessage(gStateScreen, MSG_COMMAND, CMD_ITEM_CHOSEN, 2);  // FILE 3
    run(2);
    EXPECT_TRUE(gStateScreen->list->isItemEnabled(2)) << "the save refreshes its entry";
    std::string entry = gStateScreen->list->items[2].text;
    EXPECT_EQ(entry.rfind("FILE \x10"
                          "3  ",
                          0),
              0u)
        << entry;
    EXPECT_NE(entry.find("\x11:\x10"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("--"), std::string::npos) << entry;
    EXPECT_TRUE(gStateSlotView->thumbnailValid);
    EXPECT_TRUE(shows(gStateScreen->list, 2,
                      "FILE \x10"
                      "3"));
    EXPECT_FALSE(shows(gStateScreen->list, 2,
                       "FILE \x10"
                       "4"));
    EXPECT_TRUE(shows(gStateScreen->list, 3,
                      "FILE \x10"
                      "4"));
    EXPECT_TRUE(gMainMenu->list->isItemEnabled(3)) << "LOAD STATE follows";
    savePng("save-state.png");
    sendMessage(gStateScreen, MSG_COMMAND, CMD_NAV_BACK, 0);
    run(40);
    guiManager()->showScreen(SCREEN_MAIN_MENU, 0);
    run(40);
    ASSERT_EQ(gCurrentView->isPaused(), 0);

    // UP pages the dump: the game has changed.
    script(std::to_string(frame + 1) + " 1 UP\n" + std::to_string(frame + 6) + " 1 -\n");
    run(20);
    ASSERT_NE(screen().rows, saved);

    guiManager()->showScreen(SCREEN_MAIN_MENU, 1);
    run(30);
    guiManager()->showScreen(SCREEN_LOAD_STATE, 1);
    run(40);
    ASSERT_TRUE(gStateScreen->list->isItemEnabled(2));
    sendMessage(gStateScreen, MSG_COMMAND, CMD_ITEM_CHOSEN, 2);
    run(120);  // the screens close, the backdrop fades out over 40 frames
    EXPECT_EQ(gStateScreen->state, SCREEN_CLOSED);
    EXPECT_EQ(gMainMenu->state, SCREEN_CLOSED);
    EXPECT_EQ(screen().rows, saved) << screen().dump();
}

}  // namespace
