// The GUI manager with every screen, built on the real host as the start-up
// builds it: GUI hotkeys, fonts and icons, display-mode routing, screen
// switching, the status bar's timing, the main menu's states and the
// question box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_store.h"
#include "app/entry.h"
#include "gui/gui_host.h"
#include "render/bitmap_font.h"
#include "render/font.h"
#include "gui/widgets/button.h"
#include "gui/widgets/image_view.h"
#include "gui/widgets/menu_list.h"
#include "screens/backdrop.h"
#include "screens/emulator_view.h"
#include "screens/gui_manager.h"
#include "screens/about_screen.h"
#include "screens/boot_cd_screen.h"
#include "screens/config/config_tab_bar.h"
#include "screens/state_screen.h"
#include "screens/main_menu.h"
#include "screens/question_box.h"
#include "screens/status_bar.h"
#include "support/test_host.h"

namespace {

// Builds the globals, settings and widget tree anew for each test, so settings changed by one test
// do not leak into the next. Animation time passes only when a test calls frames, which makes the
// frame counts below exact.
class GuiRoot : public ::testing::Test {
protected:
    TestHost host;
    GuiManager *root = nullptr;

    void SetUp() override {
        // The order matters: the globals must exist before the app and the settings store are
        // initialised through them, and the screens are registered before the root is created. A
        // failed ASSERT here keeps the test body from running.
        coreGlobalsConstruct();
        ASSERT_EQ(gCoreApp->init(host.table()), 1);
        ASSERT_EQ(gConfigStore->init(0, nullptr), 1);
        guiResetState();
        registerScreens();
        ASSERT_EQ(guiCreateRoot(&gDisplayState), 1);
        root = guiManager();
        ASSERT_NE(root, nullptr);
        // No machine here: the view takes part in everything but the ticks.
        gPcfxView->hide();
    }
    // Takes things down in the reverse order of SetUp, so the widgets go first, while the store,
    // the app and the globals still exist.
    void TearDown() override {
        guiDestroyRoot();
        gConfigStore->close();
        gCoreApp->shutdown();
        coreGlobalsDestroy();
    }
    std::string shown() const { return gStatusBar->messageLabel->text; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) root->tickAnimations();
    }
};

// The steps share one set of settings and run in order, so a row can depend on the one before it:
// the second mute step turns back on what the first turned off.
TEST_F(GuiRoot, HotkeysChangeTheirSettingsAndSayWhat) {
    ConfigStore &s = *gConfigStore;
    s.gamma.value = 20;
    // Starting from mode 2 lets the off and on steps show that the toggle brings back the mode it
    // switched off, not a fixed one.
    s.interpolation_mode.value = 2;
    // The message can differ from the stored value. Gamma is stored 20 higher than it is shown: 20
    // raised by 2 is stored as 22 and shown as +2, and lowering that by 40 stops at 0, shown as
    // -20. The PSG mask 62 is 111110 in binary, with bit 0 cleared for channel 1.
    struct Step {
        int code, value;
        const char *message;
        IntSetting *setting;
        int after;
    } steps[] = {
        {CMD_MUTE_TOGGLE, 0, "SOUND OFF", &s.master_enable, 0},
        {CMD_MUTE_TOGGLE, 0, "SOUND ON", &s.master_enable, 1},
        {CMD_VOLUME_UP, 5, "SOUND VOLUME 31", &s.master_audio_volume, 31},
        {CMD_GAMMA_UP, 2, "GAMMA +2", &s.gamma, 22},
        {CMD_GAMMA_DOWN, 40, "GAMMA -20", &s.gamma, 0},
        {CMD_INTERPOLATION_TOGGLE, 0, "SOUND INTERPOLATION OFF", &s.interpolation_mode, 0},
        {CMD_INTERPOLATION_TOGGLE, 0, "LINEAR SOUND INTERPOLATION ON", &s.interpolation_mode, 2},
        {CMD_PSG_CHANNEL_TOGGLE, 0, "PSG CHANNEL 1 OFF", &s.psg_channels_mask, 62},
        {CMD_PSG_CHANNEL_TOGGLE, 9, "PSG CHANNEL 1 OFF", &s.psg_channels_mask, 62},  // past the voices: ignored
        {CMD_FPS_COUNTER_TOGGLE, 0, "FPS COUNTER ON", &s.fps_counter, 1},
        {CMD_VU_METER_TOGGLE, 0, "VOLUME METER ON", &s.psg_vu_meter, 1},
        {CMD_FULLSCREEN_ZOOM_TOGGLE, 0, "FULLSCREEN ZOOM ON", &s.fullscreen, 1},
        {CMD_KEYBOARD_CONFIG, 2, "HOTROD CONFIG", &s.config, 2},
    };
    // From 30 the volume step ends at 31, although the hotkey carries the value 5.
    s.master_audio_volume.value = 30;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.message);
        EXPECT_EQ(root->runHotkey(step.code, step.value), 1);
        EXPECT_EQ(shown(), step.message);
        EXPECT_EQ(step.setting->value, step.after);
    }
    // The mode a toggle restores is cubic when none was stored before.
    s.lastInterpolationMode = 3;
    s.interpolation_mode.value = 0;
    root->runHotkey(CMD_INTERPOLATION_TOGGLE, 0);
    EXPECT_EQ(s.interpolation_mode.value, 3);
    // Codes the manager does not take climb no further.
    EXPECT_EQ(root->runHotkey(325, 0), 0);
    EXPECT_EQ(root->runHotkey(CMD_MAIN_MENU, 0), 0);
    // A result of 1 means the manager took the code, 0 that it did not.
    EXPECT_EQ(root->runHotkey(CMD_HIGH_RES_TOGGLE, 0), 1);
}

// For kind 0 the size chooses among the first three fonts, but language 2 replaces them with the
// bitmap font. Kind 4 keeps fonts[1] even in language 2, and kind 3 has no font and returns 0.
TEST_F(GuiRoot, FontsFollowKindSizeAndLanguage) {
    struct Case {
        int kind, size, language;
        Font *expected;
        int result;
    } cases[] = {
        {0, 8, 0, root->fonts[1], 1},   {0, 7, 1, root->fonts[0], 1}, {0, 9, 0, root->fonts[2], 1},
        {0, 8, 2, root->bitmapFont, 1}, {4, 8, 2, root->fonts[1], 1}, {1, 0, 0, root->fonts[3], 1},
        {2, 0, 2, root->bitmapFont, 1}, {3, 0, 0, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.size * 10 + c.language);
        gConfigStore->language.value = c.language;
        // The pointer starts as a non-null dummy that is never dereferenced, so the kind 3 row
        // proves that getFont writes null instead of leaving the variable alone.
        Font *font = reinterpret_cast<Font *>(1);
        EXPECT_EQ(root->getFont(&font, c.kind, c.size), c.result);
        EXPECT_EQ(font, c.expected);
    }
    // The sevens are markers: icon 3 still delivers the picture and returns 1, and the first entry
    // shows that the rectangle was not written.
    i32 rect[6] = {7, 7, 7, 7, 7, 7};
    Surface *picture = nullptr;
    EXPECT_EQ(root->getIcon(&picture, rect, 3), 1);
    EXPECT_EQ(picture, root->iconPicture);
    EXPECT_EQ(rect[0], 7) << "an unknown icon leaves the rectangle";
    // A null picture pointer is accepted when only the rectangle is wanted.
    EXPECT_EQ(root->getIcon(nullptr, rect, 1), 1);
    EXPECT_EQ(std::vector<i32>(rect, rect + 6), (std::vector<i32>{0, 88, 7, 102, 7, 14}));
}

TEST_F(GuiRoot, DisplayModeReachesTheWindowsOnlyWhenTheSizeChanges) {
    ASSERT_EQ(root->guiWidth, 640);
    root->onDisplayMode(640, 480, 0x100);  // a new code only
    EXPECT_EQ(root->guiModeCode, 0x100);
    EXPECT_EQ(gCurrentView->width, 640);
    root->onDisplayMode(800, 600, 0x101);
    EXPECT_EQ(gCurrentView->width, 800);
    EXPECT_EQ(gBackdrop->height, 600);
    // The bar rests 24 pixels above the bottom edge: 600 - 24 = 576.
    EXPECT_EQ(gStatusBar->homeY, 576);
    EXPECT_EQ(gStatusBar->width, 800);
}

// The second argument of showScreen is a mode whose effect depends on the screen. The calls build
// on each other, so each block starts from the state the previous one left.
TEST_F(GuiRoot, ShowScreenTable) {
    root->showScreen(SCREEN_MAIN_MENU, 1);
    EXPECT_EQ(gCurrentView->isPaused(), 1);
    EXPECT_EQ(gStatusBar->menuOpen, 1);
    // Enough frames for both the menu's slide and the backdrop's fade to finish.
    frames(40);
    EXPECT_EQ(gMainMenu->state, SCREEN_OPEN);
    EXPECT_EQ(gBackdrop->opacity, 256);

    root->showScreen(SCREEN_SAVE_STATE, 2);  // nothing
    EXPECT_TRUE(gMainMenu->isEnabled());
    EXPECT_EQ(gStateScreen->state, SCREEN_CLOSED);
    // Opening a screen above the main menu disables the menu and freezes its hover at once, while
    // its opacity falls to 192 over the following frames.
    root->showScreen(SCREEN_SAVE_STATE, 1);
    EXPECT_FALSE(gMainMenu->isEnabled()) << "dimmed";
    EXPECT_TRUE(gMainMenu->list->hoverFrozen);
    EXPECT_EQ(gStateScreen->state, SCREEN_OPENING);
    frames(30);
    EXPECT_EQ(gStateScreen->state, SCREEN_OPEN);
    EXPECT_EQ(gMainMenu->opacity, 192);
    root->showScreen(SCREEN_LOAD_STATE, 5);  // enabled again without a fade
    EXPECT_TRUE(gMainMenu->isEnabled());
    EXPECT_EQ(gStateScreen->state, SCREEN_CLOSING);
    // The opacity is still 192 after five frames although the menu is enabled again, which tells
    // mode 5 apart from a return that fades.
    frames(5);
    EXPECT_EQ(gMainMenu->opacity, 192);
    frames(40);
    EXPECT_EQ(gStateScreen->state, SCREEN_CLOSED);
    root->showScreen(SCREEN_MAIN_MENU, 1);
    frames(40);

    // BACK at the tab bar returns through the manager.
    root->showScreen(SCREEN_CONFIG, 1);
    // The command goes to the tab bar as a message. The bar only starts to close here; it needs
    // the frames below to reach the closed state.
    EXPECT_EQ(sendMessage(gConfigTabBar, MSG_COMMAND, CMD_NAV_BACK, 0), 1);
    EXPECT_EQ(gConfigTabBar->state, SCREEN_CLOSING);
    frames(40);
    EXPECT_EQ(gConfigTabBar->state, SCREEN_CLOSED);
    EXPECT_TRUE(gMainMenu->isEnabled());

    // Closing leaves the emulator paused during the slide, so the pause is checked only after the
    // frames have run.
    root->showScreen(SCREEN_MAIN_MENU, 0);
    frames(12);
    EXPECT_EQ(gMainMenu->state, SCREEN_CLOSED);
    EXPECT_EQ(gCurrentView->isPaused(), 0) << "resumed once slid out";

    // For this page mode 1 does not pause the emulator, while mode 3 does.
    root->showScreen(SCREEN_VIDEO_PAGE, 1);
    EXPECT_EQ(gCurrentView->isPaused(), 0);
    root->showScreen(SCREEN_VIDEO_PAGE, 3);
    EXPECT_EQ(gCurrentView->isPaused(), 1);
}

TEST_F(GuiRoot, MainMenuBackWorksWhileOpeningOnly) {
    root->showScreen(SCREEN_MAIN_MENU, 1);
    // Three frames stop the slide partway, so BACK arrives before the menu is fully open and has
    // to reverse it.
    frames(3);
    ASSERT_EQ(gMainMenu->state, SCREEN_OPENING);
    EXPECT_EQ(gMainMenu->onCommand(CMD_NAV_BACK, 0), 1);
    EXPECT_EQ(gMainMenu->state, SCREEN_CLOSING);
    EXPECT_EQ(gMainMenu->onCommand(CMD_NAV_BACK, 0), 1);  // closing: nothing
    frames(12);
    EXPECT_EQ(gMainMenu->state, SCREEN_CLOSED);
    // A closed menu accepts this command, returning 1, but neither opens nor pauses the emulator.
    EXPECT_EQ(gMainMenu->onCommand(CMD_MAIN_MENU, 0), 1);
    EXPECT_EQ(gMainMenu->state, SCREEN_CLOSED);
    EXPECT_EQ(gCurrentView->isPaused(), 0);
}

TEST_F(GuiRoot, LoadStateEntryFollowsTheSlotMask) {
    // A view whose slot mask the test sets directly. The menu asks gCurrentView for the mask, so
    // swapping that pointer is enough to control the load entry.
    class Slots : public EmulatorView {
    public:
        Slots() : EmulatorView(nullptr) {}
        int mask = 0;
        int stateSlotMask() override { return mask; }
    } slots;
    EmulatorView *real = gCurrentView;
    gCurrentView = &slots;
    gMainMenu->open(0);
    // With a mask of 0 there is no state to load, so the entry is greyed as soon as the menu
    // opens.
    EXPECT_FALSE(gMainMenu->list->isItemEnabled(3));
    gMainMenu->onCommand(CMD_ITEM_CHOSEN, MAIN_ITEM_LOAD_STATE);
    EXPECT_EQ(gStateScreen->state, SCREEN_CLOSED) << "a greyed entry does nothing";
    // A single set bit is enough to enable the entry. The refresh reads the mask again without
    // reopening the menu.
    slots.mask = 1 << 4;
    gMainMenu->refreshLoadItem();
    EXPECT_TRUE(gMainMenu->list->isItemEnabled(3));
    gMainMenu->onCommand(CMD_ITEM_CHOSEN, MAIN_ITEM_LOAD_STATE);
    EXPECT_EQ(gStateScreen->state, SCREEN_OPENING);
    // The local view dies with this function, so the global pointer must be put back before
    // TearDown runs.
    gCurrentView = real;
}

TEST_F(GuiRoot, StatusBarMessagesTimeAndSlide) {
    // During the game: up for the message, the idle text after it, then down.
    showStatus(nullptr, "IDLE");
    gStatusBar->setText("HELLO", 120);
    EXPECT_EQ(gStatusBar->state, SCREEN_OPENING);
    // One frame short of the 120 asked for, the message still stands; the next frame brings the
    // idle text and starts the slide down.
    frames(119);
    EXPECT_EQ(shown(), "HELLO");
    EXPECT_EQ(gStatusBar->state, SCREEN_OPEN);
    frames(1);
    EXPECT_EQ(shown(), "IDLE");
    EXPECT_EQ(gStatusBar->state, SCREEN_CLOSING);
    frames(13);
    EXPECT_EQ(gStatusBar->state, SCREEN_CLOSED);
    EXPECT_FALSE(gStatusBar->isVisible());

    // With the menu open a message lasts half as long and the bar stays.
    root->showScreen(SCREEN_MAIN_MENU, 1);
    gStatusBar->setText("SAVED", 120);
    // Half of the 120 frames asked for.
    frames(60);
    EXPECT_EQ(shown(), "IDLE");
    EXPECT_NE(gStatusBar->state, SCREEN_CLOSING);

    // Put away with mode 1, messages change the text but do not bring it back.
    gStatusBar->close(1);
    frames(13);
    gStatusBar->setText("LATER", 120);
    EXPECT_EQ(shown(), "LATER");
    EXPECT_EQ(gStatusBar->state, SCREEN_CLOSED);

    // A hint does not open a closed bar; the idle text waits behind it.
    gStatusBar->openMode = 0;
    // Clears the time left over from the last message, so the hint is tested on a bar that is
    // closed but has no message running.
    gStatusBar->messageFrames = 0;
    root->onHint("A HINT");
    EXPECT_EQ(gStatusBar->state, SCREEN_CLOSED);
    // The new idle text is stored but not shown while the hint stands; the null text below ends
    // the hint and reveals it.
    showStatus(nullptr, "NEW IDLE");
    EXPECT_EQ(shown(), "A HINT");
    gStatusBar->setText(nullptr, 0);
    EXPECT_EQ(shown(), "NEW IDLE");
}

// The clock's eight cells fit its label in every language.
TEST_F(GuiRoot, StatusBarClockFitsItsLabelInEachLanguage) {
    Label *clock = gStatusBar->clockLabel;
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        // The language can change the font and with it the text width, so the fit is measured
        // again after a tick in each language.
        gConfigStore->language.value = language;
        gStatusBar->tick();
        // The leading byte is a string of its own because a hex escape takes in the digits after
        // it: written in one literal, \x10 would swallow the first zeros.
        EXPECT_EQ(std::string(clock->text), std::string(1, '\x10') + "00:00:00");
        EXPECT_GT(clock->textWidth(), 0);
        EXPECT_LE(clock->textWidth(), clock->width);
    }
}

TEST_F(GuiRoot, QuestionBoxLinesButtonsAndAnswers) {
    // Records the value of each MSG_ANSWER, so the test can tell an answer from a close without
    // one.
    struct Asker : public Widget {
        Asker() : Widget(nullptr) {}
        std::vector<intptr_t> answers;
        int onMessage(u32 msg, intptr_t a, intptr_t) override {
            if (msg == MSG_ANSWER) answers.push_back(a);
            return 1;
        }
    } asker;
    QuestionBox &box = *gQuestionBox;
    // The bar character separates the lines of the question as well as the button captions.
    box.ask(&asker, nullptr, "Reset the sound settings|to their default values?", "YES|NO");
    EXPECT_EQ(box.lineCount, 2);
    EXPECT_EQ(box.buttonCount, 2);
    EXPECT_STREQ(box.lineLabels[1]->text, "to their default values?");
    EXPECT_STREQ(box.answerButtons[1]->getCaption(), "NO");
    // The buttons end 8 pixels before the right edge, the box is centred.
    EXPECT_EQ(box.answerButtons[1]->x + box.answerButtons[1]->width, box.width - 8);
    EXPECT_EQ(box.x, (640 - box.width) / 2);
    // The number carried by the click comes back to the asker as the answer, and the box closes at
    // once.
    EXPECT_EQ(box.onCommand(CMD_CLICKED, 2), 1);
    EXPECT_EQ(asker.answers, (std::vector<intptr_t>{2}));
    EXPECT_EQ(box.state, SCREEN_CLOSED);

    // An empty part ends the lines; BACK closes without an answer.
    box.ask(&asker, nullptr, "ONE||THREE", "OK");
    EXPECT_EQ(box.lineCount, 1);
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_EQ(box.onCommand(CMD_NAV_BACK, 0), 1);
    // Still the one answer from the first question.
    EXPECT_EQ(asker.answers.size(), 1u);

    // Pad I held gives one command; I and II together give none.
    box.ask(&asker, nullptr, "Q", "YES|NO");
    u32 none[5] = {}, one[5] = {0x01}, both[5] = {0x03};
    box.onMessage(MSG_PAD_BUTTONS, reinterpret_cast<intptr_t>(none), 5);  // ends the wait for release
    // Earlier steps may have posted events too, so only the difference in the call count is
    // compared.
    long before = host.calls(&HostServices::hostPostEvent);
    for (int i = 0; i < 5; ++i) box.onMessage(MSG_PAD_BUTTONS, reinterpret_cast<intptr_t>(one), 5);
    EXPECT_EQ(host.calls(&HostServices::hostPostEvent) - before, 1) << "one click posted for one press";
    // The release is needed before the next check; otherwise the buttons would count as still held
    // and the silence would prove nothing about the combination.
    box.onMessage(MSG_PAD_BUTTONS, reinterpret_cast<intptr_t>(none), 5);
    before = host.calls(&HostServices::hostPostEvent);
    box.onMessage(MSG_PAD_BUTTONS, reinterpret_cast<intptr_t>(both), 5);
    EXPECT_EQ(host.calls(&HostServices::hostPostEvent), before);
    box.close(0);
}

TEST(QuestionText, SplitKeepsShiftJisCharactersWhole) {
    char buffer[8];
    const char *parts[4];
    // A two-byte character whose trail byte is the code of "|" stays one part.
    const char text[] = {'\x83', '|', 'A', '|', 'B', 0};
    // Of the two bar codes only the second separates, giving two parts; the first belongs to the
    // character begun by byte 83.
    EXPECT_EQ(splitParts(buffer, sizeof buffer, text, parts, 4), 2);
    EXPECT_STREQ(parts[0], "\x83|A");
    EXPECT_STREQ(parts[1], "B");
    // Cut at the buffer's size, never inside a character.
    const char longer[] = {'A', 'B', 'C', 'D', 'E', 'F', '\x83', '\x40', 0};
    // Eight bytes hold seven characters and the terminator. After ABCDEF one byte is free, too
    // little for the two-byte character, so it is dropped whole.
    EXPECT_EQ(splitParts(buffer, sizeof buffer, longer, parts, 4), 1);
    EXPECT_STREQ(parts[0], "ABCDEF");
}

}  // namespace
