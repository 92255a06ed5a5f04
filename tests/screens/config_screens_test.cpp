// The configuration tab bar and its pages, the boot-CD, state and about
// screens inside a real GUI root (no machine).
#include <gtest/gtest.h>

#include <cstdio>

#include "config/config_store.h"
#include "app/entry.h"
#include "gui/gui_host.h"
#include "render/surface.h"
#include "gui/widgets/button.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/image_view.h"
#include "gui/widgets/menu_list.h"
#include "gui/widgets/popup_menu.h"
#include "gui/widgets/slider.h"
#include "screens/about_screen.h"
#include "screens/boot_cd_screen.h"
#include "screens/config/audio_config_page.h"
#include "screens/config/config_tab_bar.h"
#include "screens/config/fx_options_page.h"
#include "screens/config/gamepad_page.h"
#include "screens/config/keyboard_page.h"
#include "input/input_device.h"
#include "input/input_manager.h"
#include "input/pad_words.h"
#include "screens/config/gui_options_page.h"
#include "screens/config/pad_panel.h"
#include "screens/config/video_config_page.h"
#include "screens/emulator_view.h"
#include "screens/gui_manager.h"
#include "screens/main_menu.h"
#include "screens/state_screen.h"
#include "support/test_host.h"

namespace {
// Runs the whole GUI on the test host. Tests send messages straight to widgets and then advance
// the animations by a counted number of ticks, so nothing depends on real time.
class ConfigScreens : public ::testing::Test {
protected:
    TestHost host;
    GuiManager *root = nullptr;

    // The order matters: the globals have to exist before the app and the store are initialised
    // through them, and the screens are registered before the root is created.
    void SetUp() override {
        coreGlobalsConstruct();
        ASSERT_EQ(gCoreApp->init(host.table()), 1);
        ASSERT_EQ(gConfigStore->init(0, nullptr), 1);
        guiResetState();
        registerScreens();
        ASSERT_EQ(guiCreateRoot(&gDisplayState), 1);
        root = guiManager();
        ASSERT_NE(root, nullptr);
        gPcfxView->hide();
        root->showScreen(SCREEN_MAIN_MENU, 1);
        // Lets the main menu finish its opening, so that tests start from a screen at rest.
        frames(40);
    }
    // Takes things down in the reverse order of SetUp, so the widgets go while the settings and
    // the app still exist.
    void TearDown() override {
        guiDestroyRoot();
        gConfigStore->close();
        gCoreApp->shutdown();
        coreGlobalsDestroy();
    }
    // Screens change state only as ticks pass. Most tests pass more ticks than a slide needs, so n
    // is usually an upper bound and not the exact length.
    void frames(int n) {
        for (int i = 0; i < n; ++i) root->tickAnimations();
    }
    void command(Widget *w, i32 code, i32 value) { sendMessage(w, MSG_COMMAND, code, value); }
};
}  // namespace

TEST_F(ConfigScreens, TabBarOpensOnePageAtATime) {
    root->showScreen(SCREEN_CONFIG, 1);
    // showScreen only starts the slide; the open state is reached by ticking.
    EXPECT_EQ(gConfigTabBar->state, SCREEN_OPENING);
    frames(30);
    ASSERT_EQ(gConfigTabBar->state, SCREEN_OPEN);

    command(gConfigTabBar, CMD_ITEM_CHOSEN, TAB_AUDIO);
    EXPECT_EQ(gAudioPage->state, SCREEN_OPENING);
    EXPECT_EQ(gAudioPage->pageMode, PAGE_DOCKED);
    frames(20);
    EXPECT_EQ(gAudioPage->state, SCREEN_OPEN);
    EXPECT_EQ(gConfigTabBar->tabs.currentTab, TAB_AUDIO);

    // VIDEO while AUDIO is open: audio slides out, then video slides in.
    command(gConfigTabBar, CMD_ITEM_CHOSEN, TAB_VIDEO);
    EXPECT_EQ(gAudioPage->state, SCREEN_CLOSING);
    // The new page waits for the old one to be gone, so right after the command it is still
    // closed.
    EXPECT_EQ(gVideoPage->state, SCREEN_CLOSED);
    frames(20);
    EXPECT_EQ(gAudioPage->state, SCREEN_CLOSED);
    // Only "no longer closed" is checked here, because the exact tick of the hand-over is not part
    // of the rule.
    EXPECT_NE(gVideoPage->state, SCREEN_CLOSED);
    frames(20);
    EXPECT_EQ(gVideoPage->state, SCREEN_OPEN);
    EXPECT_EQ(gConfigTabBar->tabs.currentTab, TAB_VIDEO);

    // BACK on the page closes it; BACK at the bar then closes the configuration.
    command(gVideoPage, CMD_NAV_BACK, 0);
    frames(20);
    EXPECT_EQ(gVideoPage->state, SCREEN_CLOSED);
    // Tab 0 means that no page is selected.
    EXPECT_EQ(gConfigTabBar->tabs.currentTab, 0);
    command(gConfigTabBar, CMD_NAV_BACK, 0);
    frames(30);
    EXPECT_EQ(gConfigTabBar->state, SCREEN_CLOSED);
    // The main menu takes input again only once the configuration has closed.
    EXPECT_TRUE(gMainMenu->isEnabled());
}

TEST_F(ConfigScreens, TabCommandFiveOpensNothingAndKeysAreSwallowed) {
    root->showScreen(SCREEN_CONFIG, 1);
    frames(30);
    command(gConfigTabBar, 328, 0);
    // Enough ticks for a page to have opened, so a slide that started late would be caught as
    // well.
    frames(20);
    for (Screen *page : std::initializer_list<Screen *>{gAudioPage, gVideoPage, gFxOptionsPage, gGuiOptionsPage})
        EXPECT_EQ(page->state, SCREEN_CLOSED);
    EXPECT_EQ(gConfigTabBar->onKeyDown(30), 1);
}

TEST_F(ConfigScreens, GamepadTabSlidesTheBarOutForThePadPanel) {
    root->showScreen(SCREEN_CONFIG, 1);
    frames(30);
    command(gConfigTabBar, CMD_ITEM_CHOSEN, TAB_GAMEPAD);
    // Unlike the change from page to page, both slides start with the same command: the bar leaves
    // while the panel comes in.
    EXPECT_EQ(gConfigTabBar->state, TABBAR_SLIDING_OUT);
    EXPECT_EQ(gPadPanel->state, SCREEN_OPENING);
    frames(20);
    EXPECT_EQ(gConfigTabBar->state, TABBAR_SLID_OUT);
    EXPECT_EQ(gPadPanel->state, SCREEN_OPEN);
    // BACK at the panel: it leaves and the bar comes back.
    command(gPadPanel, CMD_NAV_BACK, 0);
    // Twice the usual wait, since it has to cover both the panel's way out and the bar's way back.
    frames(40);
    EXPECT_EQ(gPadPanel->state, SCREEN_CLOSED);
    EXPECT_EQ(gConfigTabBar->state, SCREEN_OPEN);
}

TEST_F(ConfigScreens, AudioResetAnswersOnlyYes) {
    ConfigStore &s = *gConfigStore;
    // Both values are moved away from what the reset writes, 10 and 4, so that a reset and no
    // reset can be told apart.
    s.psg_audio_volume.set(25);
    s.noise_volume.set(8);
    sendMessage(gAudioPage, MSG_ANSWER, 2, 0);
    EXPECT_EQ(s.psg_audio_volume.value, 25);
    sendMessage(gAudioPage, MSG_ANSWER, 1, 0);
    EXPECT_EQ(s.psg_audio_volume.value, 10);
    EXPECT_EQ(s.noise_volume.value, 4);
    // A switch turned off greys its slider; the slider keeps its value.
    s.cd_enable.set(0);
    // No tick or message lies between the change and this check: the page follows the setting at
    // once.
    EXPECT_FALSE(gAudioPage->volumeSliders[3]->isEnabled());
    EXPECT_EQ(s.cd_audio_volume.value, 31);
}

TEST_F(ConfigScreens, VideoPageRatioZoomAndVsyncChoices) {
    ConfigStore &s = *gConfigStore;
    s.screen_ratio.set(2);
    // In these values the high byte picks the setting and the low byte the choice, so 0x301 writes
    // ratio 1 and 0x203 writes zoom 3. 0x305 is the exception: it turns on fullscreen and leaves
    // the stored ratio at 2.
    command(gVideoPage, CMD_ITEM_CHOSEN, 0x305);
    EXPECT_EQ(s.fullscreen.value, 1);
    EXPECT_EQ(s.screen_ratio.value, 2);
    command(gVideoPage, CMD_ITEM_CHOSEN, 0x301);
    EXPECT_EQ(s.fullscreen.value, 0);
    EXPECT_EQ(s.screen_ratio.value, 1);
    command(gVideoPage, CMD_ITEM_CHOSEN, 0x203);
    EXPECT_EQ(s.zoom.value, 3);
    // The vsync pair: "2" on while "1" is on turns "1" off.
    gVideoPage->vsyncButtons[0]->check();
    s.vsync.set(1);
    // Both buttons are now checked, as they are just after a click on the second one. The command
    // then reports that click, and the page has to sort out the pair.
    gVideoPage->vsyncButtons[1]->check();
    command(gVideoPage, CMD_CLICKED, 17);
    EXPECT_EQ(s.vsync.value, 2);
    EXPECT_FALSE(gVideoPage->vsyncButtons[0]->isChecked());
}

// Each row of the video page shows its icon: the 18 x 18 cell of the icon
// picture that it takes holds a picture, not only the transparent key.
TEST_F(ConfigScreens, VideoPageRowIconsArePictures) {
    Surface *picture = nullptr;
    ASSERT_TRUE(root->getIcon(&picture, nullptr, 0));
    void *pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(picture->lock(&pixels, &pitch, nullptr));
    for (ImageView *icon : gVideoPage->icons) {
        // The icons share one picture and differ only in their source rectangle, so a single lock
        // serves the whole loop.
        ASSERT_EQ(icon->picture, picture);
        ASSERT_EQ(icon->sourceRight - icon->sourceLeft, 18);
        ASSERT_EQ(icon->sourceBottom - icon->sourceTop, 18);
        // Counts pixels whose fourth byte, the alpha, is not zero. The pitch is in bytes, hence
        // the factor 4 on x alone.
        int opaque = 0;
        for (i32 y = icon->sourceTop; y < icon->sourceBottom; ++y)
            for (i32 x = icon->sourceLeft; x < icon->sourceRight; ++x)
                opaque += static_cast<const u8 *>(pixels)[y * pitch + x * 4 + 3] != 0;
        // A cell has 324 pixels; asking for more than 30 rejects a cell that holds just a few
        // stray ones.
        EXPECT_GT(opaque, 30) << "the icon at " << icon->sourceLeft << "," << icon->sourceTop;
    }
    picture->unlock(0);
}

TEST_F(ConfigScreens, FxAndGuiPagesWriteTheirSettings) {
    ConfigStore &s = *gConfigStore;
    // The high byte names the port and the low byte its device, so 0x202 must change port 2 and
    // leave port 1 alone.
    command(gFxOptionsPage, CMD_ITEM_CHOSEN, 0x202);
    EXPECT_EQ(s.input_port_2.value, 2);
    EXPECT_EQ(s.input_port_1.value, 1);
    // A value without a high byte goes to the clock setting as it stands.
    command(gFxOptionsPage, CMD_ITEM_CHOSEN, 10);
    EXPECT_EQ(s.cpu_clock.value, 10);
    EXPECT_EQ(gGuiOptionsPage->onHint("hint"), 1);
    command(gGuiOptionsPage, CMD_ITEM_CHOSEN, 1);
    EXPECT_EQ(s.language.value, 1);
    s.language.set(0);
}

TEST_F(ConfigScreens, BootCdEventsOutOfRangeDoNothing) {
    root->showScreen(SCREEN_BOOT_CD, 1);
    frames(30);
    ASSERT_EQ(gBootCdScreen->state, SCREEN_OPEN);
    // Values below, between and far above the valid ones; a handler that used them as an index
    // without a check would read outside its tables.
    for (i32 v : {-7, 0, 10, 42, 1 << 30}) {
        command(gBootCdScreen, CMD_CLICKED, v);
        command(gBootCdScreen, CMD_ITEM_HOVERED, v);
    }
    EXPECT_EQ(gBootCdScreen->state, SCREEN_OPEN);
    // No disc anywhere: one greyed entry, and choosing it closes the screen.
    EXPECT_EQ(gBootCdScreen->list->count, 1);
    EXPECT_FALSE(gBootCdScreen->list->isItemEnabled(0));
    // The same value was ignored as a click. As a choice from the list it closes the screen, but
    // no disc is selected.
    command(gBootCdScreen, CMD_ITEM_CHOSEN, 1 << 30);
    EXPECT_EQ(gBootCdScreen->state, SCREEN_CLOSING);
    EXPECT_EQ(bootSelectedCd(0), 0);
}

TEST_F(ConfigScreens, StateScreenSlotsAndAboutSlide) {
    root->showScreen(SCREEN_LOAD_STATE, 1);
    EXPECT_EQ(gStateScreen->list->count, 8);
    // The list has 8 slots, so -1 and 8 are the nearest values outside it. None of the three may
    // close the screen.
    for (i32 v : {-1, 8, 1 << 30}) command(gStateScreen, CMD_ITEM_CHOSEN, v);
    frames(30);
    EXPECT_EQ(gStateScreen->state, SCREEN_OPEN);
    EXPECT_EQ(gStateSlotView->state, SCREEN_OPEN);
    command(gStateScreen, CMD_NAV_BACK, 0);
    frames(40);
    EXPECT_EQ(gStateScreen->state, SCREEN_CLOSED);
    EXPECT_EQ(gStateSlotView->state, SCREEN_CLOSED);

    // The positions below depend on the display size, so it is set first. The screen starts at
    // 823, beyond the right edge of 800, and comes to rest at 118 after 16 ticks.
    gAboutScreen->onDisplayMode(800, 600, 0x10);
    root->showScreen(SCREEN_ABOUT, 1);
    EXPECT_EQ(gAboutScreen->x, 823);
    frames(16);
    EXPECT_EQ(gAboutScreen->x, 118);
    EXPECT_EQ(gAboutScreen->state, SCREEN_OPEN);
}

TEST_F(ConfigScreens, PadPagesWithoutControllersAndTheirSlots) {
    // No controller: the list has no device, and the port buttons still route device 0.
    ButtonAssignList *list = gGamepadPage->assignList;
    EXPECT_EQ(list->device, nullptr);
    EXPECT_EQ(list->rowCount, 0);
    // The value is the port the device is routed to, and the list takes on that port's colour.
    sendMessage(gGamepadPage, MSG_COMMAND, CMD_RADIO_SELECTED, 1);
    EXPECT_EQ(padRoute(0), 1u);
    EXPECT_EQ(list->portColour, 0xffb0ffffu);
    // The route is put back to 0 first, so that a change made by one of the invalid values would
    // show.
    sendMessage(gGamepadPage, MSG_COMMAND, CMD_RADIO_SELECTED, 0);
    for (i32 v : {-1, 5, 99}) sendMessage(gGamepadPage, MSG_COMMAND, CMD_RADIO_SELECTED, v);
    EXPECT_EQ(padRoute(0), 0u);
    // The keyboard page's Options slot offers the hotkey root.
    sendMessage(gKeyboardPage, MSG_COMMAND, CMD_RADIO_SELECTED, 5);
    // The chosen slot decides which menu the pop-up starts from: 5 gives the hotkeys, 1 the pad
    // functions.
    EXPECT_EQ(gKeyboardPage->mapView->popup.popup->rootPage, gKeyboardPage->mapView->popup.hotkeyRoot);
    EXPECT_EQ(gKeyboardPage->mapView->hoverColour, 0xffa0a0ffu);
    sendMessage(gKeyboardPage, MSG_COMMAND, CMD_RADIO_SELECTED, 1);
    EXPECT_EQ(gKeyboardPage->mapView->popup.popup->rootPage, gKeyboardPage->mapView->popup.padFunctionRoot);
    // A click on the retracted keyboard page expands it and retracts the gamepad page.
    gPadPanel->open(1);
    frames(25);
    // The flag marks a retracted page: its children get no hits, so a click anywhere on it reaches
    // the page itself.
    ASSERT_TRUE(gKeyboardPage->noChildHits);
    ASSERT_FALSE(gGamepadPage->noChildHits);
    gKeyboardPage->onClick(5, 5);
    frames(25);
    EXPECT_FALSE(gKeyboardPage->noChildHits);
    EXPECT_TRUE(gGamepadPage->noChildHits);
    // Retracted is not closed: both pages stay open and only trade the room between them.
    EXPECT_EQ(gKeyboardPage->state, SCREEN_OPEN);
    EXPECT_EQ(gGamepadPage->state, SCREEN_OPEN);
    // The layout chooser selects the map and the setting.
    sendMessage(gKeyboardPage, MSG_COMMAND, CMD_ITEM_CHOSEN, 2);
    EXPECT_EQ(gConfigStore->config.value, 2);
    EXPECT_STREQ(gKeyboardPage->layoutButton->getCaption(), uiText(TXT_LAYOUT_HOTROD));
}

// With a controller the device tabs' frame encloses the assignment list and
// the port buttons: each of those takes the pointer in its own rectangle, the
// tabs only in their row, and the frame's rest belongs to the page.
TEST_F(ConfigScreens, GamepadPageGivesEachPartOnlyItsOwnRectangle) {
    // The inputs form a linked list on the stack, so whatever refers to them has to be released
    // before the test returns.
    HostDeviceInput inputs[2] = {};
    for (int i = 0; i < 2; ++i) {
        std::snprintf(inputs[i].name, sizeof inputs[i].name, "%s", i ? "B" : "A");
        inputs[i].kind = 3;
        inputs[i].index = static_cast<u32>(i);
        inputs[i].id = static_cast<u32>(i + 1);
    }
    inputs[0].next = &inputs[1];
    LinuxHostDevice pad;
    pad.inputs = inputs;
    linuxHostSetDevices(&pad, 1);
    // SetUp built the pages while there was no controller. The root is therefore destroyed, the
    // devices are loaded, and the pages are built again with one present.
    guiDestroyRoot();
    ASSERT_EQ(loadInputDevices(gInputManager->devices), 1);
    guiResetState();
    ASSERT_EQ(guiCreateRoot(&gDisplayState), 1);
    root = guiManager();
    gPcfxView->hide();

    GamepadConfigPage *page = gGamepadPage;
    ASSERT_NE(page->assignList->device, nullptr);
    EXPECT_EQ(page->assignList->rowCount, 2);
    // Set by hand because the panel is never opened here; with the flag on, no child would be hit.
    page->noChildHits = 0;  // expanded
    ChoiceList *tabs = page->deviceTabs;
    ButtonAssignList *list = page->assignList;
    // Turns an offset inside a widget into the coordinates hitTest takes, by adding the widget's
    // position and the page's client origin. Null means that nothing was hit.
    auto hit = [&](const Widget *w, i32 dx, i32 dy) {
        Widget *got = nullptr;
        page->hitTest(&got, page->clientOriginX + w->x + dx, page->clientOriginY + w->y + dy);
        return got;
    };
    // Points are given relative to a widget, so the cases hold if the layout moves. The point
    // beside the list is measured from the tabs, hence list->y - tabs->y to get down to the list's
    // height.
    struct Case {
        const char *what;
        const Widget *at;
        i32 dx, dy;
        const Widget *expected;
    } cases[] = {
        {"an assignment row", list, 40, 8, list},
        {"the list's middle", list, list->width / 2, list->height / 2, list},
        {"port button 1", page->portButtons[0], 3, 3, page->portButtons[0]},
        {"port button 2", page->portButtons[1], 3, 3, page->portButtons[1]},
        {"the row of tabs", tabs, tabs->width - 20, tabs->captionHalf + 4, tabs},
        {"the frame beside the list", tabs, 4, list->y - tabs->y + 20, page},
        {"the frame below the list", list, 5, list->height + 2, page},
    };
    for (const Case &c : cases) EXPECT_EQ(hit(c.at, c.dx, c.dy), c.expected) << c.what;
    // The widgets hold pointers to the devices, so the root goes first. TearDown destroys the root
    // once more and then finds none.
    guiDestroyRoot();
    releaseInputDevices(gInputManager->devices);
    linuxHostSetDevices(nullptr, 0);
}
