// KING reaches the picture layer and the settings through its links: a test's
// own link sees the decode KING starts on the programmed line, with the KRAM
// window of the registers and the picture bank, and answers KING's settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/king_rig.h"

namespace {

// Replaces KING's outgoing links with functions that note what they are called with, then drives
// KING and compares the notes. For the decode test the registers are programmed and the line
// stepped, and recordDecode stores the call in gDecodes. For the settings test the links have to
// be in place before kingInit, which asks them for the window offsets and widths and for the
// volume. Both lists are globals shared between cases, so each case clears its list first.
struct Decode {
    const u8 *kram;
    u32 address, strips, line;
};
std::vector<Decode> gDecodes;

u32 recordDecode(const u8 *kram, u32 address, u32 strips, u32 line) {
    gDecodes.push_back({kram, address, strips, line});
    return address;
}

TEST(KingLinks, TheDecodeTriggerReachesThePictureLayerLink) {
    struct Case {
        const char *what;
        u32 control, address, trigger, strips, banks, line;
        bool decodes;
        u32 window;  // KRAM half-word of the window
    } cases[] = {
        {"low window", 1, 0x00100, 77, 3, 0x0000, 77, true, 0x00000},
        {"upper half of the bank", 1, 0x20100, 77, 3, 0x0000, 77, true, 0x20000},
        {"picture bank", 1, 0x20100, 77, 3, 0x1000, 77, true, 0x60000},
        {"strip count in five bits", 1, 0x00100, 12, 0x23, 0x0000, 12, true, 0x00000},
        {"another line", 1, 0x00100, 77, 3, 0x0000, 76, false, 0},
        {"decoder off", 0, 0x00100, 77, 3, 0x0000, 77, false, 0},
        {"no strips", 1, 0x00100, 77, 0x20, 0x0000, 77, false, 0},
    };
    for (const Case &c : cases) {
        // The window starts at the picture bank plus bit 17 of the address, and the other 17 bits
        // become a byte offset. Bank 0x40000 with 0x20100 gives window 0x60000 and offset 0x200.
        // The strip count keeps five bits: 0x23 asks for 3, and 0x20 for none, so no decode
        // starts.
        KingRig rig;
        gKingLinks.decodePicture = recordDecode;
        gDecodes.clear();
        rig.writeReg(0x0F, c.banks);
        kingPortWrite16(0x600, 0x41);
        kingPortWrite32(0x604, c.address);  // all 18 bits at once, as a game writes them
        rig.writeReg(0x42, c.trigger);
        rig.writeReg(0x43, c.strips);
        rig.writeReg(0x40, c.control);
        kingLineStep(gKing, c.line);
        ASSERT_EQ(gDecodes.size(), c.decodes ? 1u : 0u) << c.what;
        if (!c.decodes) continue;
        EXPECT_EQ(gDecodes[0].kram, gKing.kram + c.window * 2) << c.what;
        EXPECT_EQ(gDecodes[0].address, (c.address & 0x1FFFF) * 2) << c.what;
        EXPECT_EQ(gDecodes[0].strips, c.strips & 0x1F) << c.what;
        EXPECT_EQ(gDecodes[0].line, c.line) << c.what;
    }
}

std::vector<std::string> gKeys;  // settings asked through the plain-setting link

// Index 0 asks for the offset and any other for the width; a key other than the 5 MHz one gets the
// second pair.
int answerItem(const char *key, u32 index, i32 *value) {
    const bool five = std::string(key) == "bg_adjust_5mhz";
    *value = five ? (index ? 240 : 6) : (index ? 330 : 8);
    return 1;
}

TEST(KingLinks, InitReadsItsSettingsThroughTheLinks) {
    struct Case {
        const char *what;
        bool items;
        i32 offset5, width5, offset7, width7;
    } cases[] = {
        {"the list link answers", true, 6, 240, 8, 330},
        {"no list link: the fallback window", false, 4, 252, 4, 252},
    };
    for (const Case &c : cases) {
        KingRig rig;
        // The rig's KING is shut down first, so that kingInit below runs with the replaced links.
        kingShutdown(gKing);
        gKeys.clear();
        gKingLinks.settingItem = c.items ? answerItem : nullptr;
        // The lambda captures nothing, so it can serve as a plain function pointer; that is why
        // the keys go to a global.
        gKingLinks.setting = [](const char *key, i32 *value) {
            gKeys.push_back(key);
            *value = 20;
            return 1;
        };
        ASSERT_EQ(kingInit(gKing), 1) << c.what;
        EXPECT_EQ(gKing.adjust5Offset, c.offset5) << c.what;
        EXPECT_EQ(gKing.adjust5Width, c.width5) << c.what;
        EXPECT_EQ(gKing.adjust7Offset, c.offset7) << c.what;
        EXPECT_EQ(gKing.adjust7Width, c.width7) << c.what;
        // The window settings must not be asked for here, even without a list link.
        EXPECT_EQ(gKeys, std::vector<std::string>{"adpcm_audio_volume"}) << c.what;
    }
}

}  // namespace
