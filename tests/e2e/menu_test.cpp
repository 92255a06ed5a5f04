// The main menu through the whole core: pcfx-headless's machine started
// with --menu shows the menu over the backdrop in the language setting's
// language, and the pads choose an entry that boots the disc in the drive.
// Each language run writes its screen as menu-<language>.png into the build folder
// and reads the entries' captions back from its pixels.
#include <algorithm>
#include <string>

#include "cdrom/disc_images.h"
#include "disc_run.h"
#include "pixel_text.h"
#include "input/scancodes.h"
#include "gui/gui_host.h"
#include "gui/widgets/menu_list.h"
#include "screens/gui_manager.h"
#include "screens/backdrop.h"
#include "screens/boot_cd_screen.h"
#include "screens/emulator_view.h"
#include "screens/main_menu.h"

namespace {

struct Rect {
    int x, y, w, h;
};

class MenuRun : public DiscRun {
protected:
    void bootInMenu(int language, bool scriptPads = true) {
        std::string disc = discImage("hexview");
        ASSERT_FALSE(disc.empty());
        HeadlessConfig config;
        config.disc = disc;
        config.menu = true;
        config.scriptPads = scriptPads;
        for (const char *const *line = kHeadlessPlainPicture; *line; ++line) config.overrides.push_back(*line);
        config.overrides.push_back("[misc]language=" + std::to_string(language));
        std::string error;
        ASSERT_TRUE(machine.start(config, &error)) << error;
    }

    // A key of the default preset pressed for a few frames and let go.
    void tap(int scancode) {
        machine.setKey(scancode, true);
        run(3);
        machine.setKey(scancode, false);
        run(4);
    }

    // The core waits between frames, so its GUI can be looked at.
    MenuList *list() { return gMainMenu ? gMainMenu->list : nullptr; }
    Rect itemRect(int index) {
        i32 r[4] = {};
        list()->getItemRect(index, r);
        return {r[0], r[1], r[2], r[3]};
    }
    // Pixels of a rectangle of the presented screen, row by row.
    std::vector<u32> pixelsIn(const Rect &r) {
        HeadlessFrame f = machine.frame();
        std::vector<u32> out;
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, f.height); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, f.width); ++x) out.push_back(f.at(x, y));
        return out;
    }
    // Light pixels with their blue: the drawn text, white or greyed, which
    // neither the dark blue body nor the olive backdrop has.
    static int textPixels(const std::vector<u32> &pixels) {
        return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](u32 c) {
            return (c & 0xFF) > 90 && ((c >> 8) & 0xFF) > 90 && ((c >> 16) & 0xFF) > 120;
        }));
    }
};

TEST_F(MenuRun, ShowsTheMainMenuOverTheBackdropInEachLanguage) {
    struct Language {
        int value;
        const char *name;
        const char *firstCaption;  // BOOT CD in that language
    };
    const Language kLanguages[] = {{0, "en", nullptr}, {1, "fr", nullptr}, {2, "ja", nullptr}};
    std::vector<std::vector<u32>> firstItems;
    for (const Language &language : kLanguages) {
        SCOPED_TRACE(language.name);
        bootInMenu(language.value);
        ASSERT_FALSE(HasFatalFailure());
        run(60);  // slid in (10 frames) and the backdrop faded in (20)
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(gMainMenu, nullptr);
        EXPECT_EQ(gMainMenu->state, SCREEN_OPEN);
        Widget *active = nullptr;
        guiManager()->getActiveWindow(&active);
        EXPECT_EQ(active, gMainMenu);
        EXPECT_EQ(uiLanguage(), language.value);
        EXPECT_EQ(gCurrentView->isPaused(), 1) << "the game waits under the menu";
        EXPECT_EQ(gBackdrop->opacity, 256);

        // Each entry shows its caption of this language, and its row has text
        // drawn on it where the backdrop alone has none.
        ASSERT_EQ(list()->count, 10);
        const UiTextId kCaptions[] = {TXT_MENU_BOOT_CD,    TXT_MENU_RESET,  TXT_MENU_PLAY,   TXT_MENU_LOAD_STATE,
                                      TXT_MENU_SAVE_STATE, TXT_MENU_RECORD, TXT_MENU_CONFIG, TXT_MENU_HELP,
                                      TXT_MENU_ABOUT,      TXT_MENU_QUIT};
        for (int i = 0; i < 10; ++i) {
            EXPECT_STREQ(list()->items[i].text, uiText(kCaptions[i])) << i;
            Rect r = itemRect(i);
            EXPECT_GT(textPixels(pixelsIn(r)), 12) << "item " << i << " at " << r.x << "," << r.y;
            Rect beside = {r.x + 200, r.y, r.w, r.h};  // the same row on the backdrop
            EXPECT_LT(textPixels(pixelsIn(beside)), textPixels(pixelsIn(r))) << i;
            // The caption's glyphs, drawn with the list's own font, are on its row.
            EXPECT_TRUE(showsText(machine.frame(), listFont(list()), uiText(kCaptions[i]), ::itemRect(list(), i))) << i;
        }
        if (language.value == 0) {
            // Read back by the glyphs: a wrong text, a text on another row or
            // a text not on the screen at all is not found.
            HeadlessFrame shown = machine.frame();
            Font *font = listFont(list());
            EXPECT_TRUE(showsText(shown, font, "BOOT CD", ::itemRect(list(), 0)));
            EXPECT_TRUE(showsText(shown, font, "CONFIG", ::itemRect(list(), 6)));
            EXPECT_FALSE(showsText(shown, font, "BOOT DC", ::itemRect(list(), 0)));
            EXPECT_FALSE(showsText(shown, font, "BOOT CD", ::itemRect(list(), 1)));
            EXPECT_FALSE(showsText(shown, font, "CONFIG", ::itemRect(list(), 7)));
            EXPECT_FALSE(showsText(shown, font, "PAUSE", ::itemRect(list(), 2)));
        }
        firstItems.push_back(pixelsIn(itemRect(0)));
        std::string error;
        EXPECT_TRUE(machine.savePng(std::string(PCFX_BINARY_DIR) + "/menu-" + language.name + ".png", &error)) << error;
        machine.stop();
    }
    // Three languages, three different pictures of BOOT CD.
    ASSERT_EQ(firstItems.size(), 3u);
    EXPECT_NE(firstItems[0], firstItems[1]);
    EXPECT_NE(firstItems[0], firstItems[2]);
    EXPECT_NE(firstItems[1], firstItems[2]);
}

TEST_F(MenuRun, LoadStateIsGreyedWithoutASavedState) {
    bootInMenu(0);
    run(30);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(list()->isItemEnabled(3));
    EXPECT_FALSE(list()->isItemEnabled(5)) << "RECORD";
    EXPECT_FALSE(list()->isItemEnabled(7)) << "HELP";
    EXPECT_TRUE(list()->isItemEnabled(0));
}

TEST_F(MenuRun, PadsChooseResetWhichBootsTheDiscAndLeavesTheMenu) {
    bootInMenu(0);
    run(30);
    ASSERT_FALSE(HasFatalFailure());
    // Up from the first entry wraps to QUIT, down from there to BOOT CD,
    // and down once more is RESET; I chooses it.
    script(std::to_string(frame + 1) + " 1 UP\n" + std::to_string(frame + 4) + " 1 -\n" + std::to_string(frame + 8) +
           " 1 DOWN\n" + std::to_string(frame + 11) + " 1 -\n" + std::to_string(frame + 15) + " 1 DOWN\n" +
           std::to_string(frame + 18) + " 1 -\n");
    run(6);
    EXPECT_EQ(list()->pointerItem, 9) << "wrapped to QUIT";
    run(8);
    EXPECT_EQ(list()->pointerItem, 0) << "wrapped to BOOT CD";
    run(8);
    EXPECT_EQ(list()->pointerItem, 1) << "RESET";
    script(std::to_string(frame + 1) + " 1 I\n" + std::to_string(frame + 4) + " 1 -\n");
    run(30);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(gMainMenu->state, SCREEN_CLOSED);
    EXPECT_EQ(gCurrentView->isPaused(), 0);
    runUntil("FX Hexview", 300);
}

TEST_F(MenuRun, KeysOfTheDefaultPresetChooseResetToo) {
    bootInMenu(0, false);
    run(30);
    ASSERT_FALSE(HasFatalFailure());
    // Cursor down is the first pad's DOWN, Enter its RUN, which clicks the entry.
    tap(SC_DOWN);
    EXPECT_EQ(list()->pointerItem, 0) << "from no entry to the first, BOOT CD";
    tap(SC_DOWN);
    EXPECT_EQ(list()->pointerItem, 1) << "RESET";
    tap(SC_ENTER);
    run(20);
    EXPECT_EQ(gMainMenu->state, SCREEN_CLOSED);
    runUntil("FX Hexview", 300);
}

// Two discs in two drives: the boot-CD screen names each by the letter the
// host gives its drive, as the list's own font draws it.
TEST_F(MenuRun, BootCdShowsEachDriveByItsLetter) {
    bootInMenu(0, false);
    ASSERT_FALSE(HasFatalFailure());
    std::string second = discImage("ctrlr"), error;
    ASSERT_FALSE(second.empty());
    ASSERT_EQ(cdromAddImage(second, &error), 2) << error;
    run(30);
    tap(SC_DOWN);
    ASSERT_EQ(list()->pointerItem, 0) << "BOOT CD";
    tap(SC_ENTER);
    run(60);
    ASSERT_FALSE(HasFatalFailure());
    MenuList *drives = gBootCdScreen->list;
    ASSERT_EQ(gBootCdScreen->drives.entryCount, 2);
    HeadlessFrame shown = machine.frame();
    Font *font = listFont(drives);
    // The letter in fixed mode (0x15 ... 0x1f), as the list builds the row.
    auto row = [](char letter) { return std::string(1, '\x15') + letter + "\x1f: PC-FX CD"; };
    const std::string rows[2] = {row('D'), row('E')};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(showsText(shown, font, rows[i].c_str(), ::itemRect(drives, i))) << i;
        EXPECT_FALSE(showsText(shown, font, rows[1 - i].c_str(), ::itemRect(drives, i))) << i;
        EXPECT_FALSE(showsText(shown, font, row('?').c_str(), ::itemRect(drives, i))) << i;
    }
    std::string png = std::string(PCFX_BINARY_DIR) + "/boot-cd-two-drives.png";
    EXPECT_TRUE(machine.savePng(png, &error)) << error;
}

}  // namespace
