/*
 * Checks the texts for save state entries and hints, with slots counted from 0 in the calls and
 * from 1 in the text.
 */
#include <gtest/gtest.h>

#include "machine/game_state.h"
#include "screens/state_text.h"
#include "screens/ui_text.h"

TEST(StateText, EntriesShowTheStateTimeOrDashes) {
    setUiLanguage(0);
    struct Case {
        int slot;
        // 60 frames make a second and part seconds are dropped: 3725 * 60 gives 01:02:05, 59 gives
        // 00:00:00.
        u32 frames;
        bool used;
        // The literals are split after \x10 because a hex escape would take in a digit that
        // follows.
        const char *want;
    } cases[] = {
        {0, 3725 * 60, true,
         "FILE \x10"
         "1  01\x11:\x10"
         "02\x11:\x10"
         "05"},
        {7, 59, true,
         "FILE \x10"
         "8  00\x11:\x10"
         "00\x11:\x10"
         "00"},
        {2, 100u * 3600 * 60, true,
         "FILE \x10"
         "3  100\x11:\x10"
         "00\x11:\x10"
         "00"},
        {3, 0, false,
         "FILE \x10"
         "4  --\x11:\x10--\x11:\x10--"},
    };
    for (const Case &c : cases) {
        StateSlot slot{};
        slot.inUse = 1;
        slot.frameCounter = c.frames;
        char out[64];
        // A null slot stands for an unused file and gives dashes.
        stateEntryText(out, sizeof out, c.slot, c.used ? &slot : nullptr);
        EXPECT_STREQ(out, c.want);
        EXPECT_LE(strlen(out), 31u);
    }
}

TEST(StateText, HintsNameTheFile) {
    setUiLanguage(0);
    char out[128];
    stateHintText(out, sizeof out, 1, 2, "game");
    EXPECT_STREQ(out, "SAVE GAME STATE #3 - \"game.bv3\"");
    stateHintText(out, sizeof out, 0, 0, "game");
    EXPECT_STREQ(out, "LOAD GAME STATE #1 - \"game.bv1\"");
}
