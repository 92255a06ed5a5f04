/*
 * Checks the list of display modes, the caption for a mode code and the vsync buttons, with a
 * small table in place of the host's modes. The list and the caption both ask lookup about a mode
 * by its index, so the gap at index 2 shows in both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host_types.h"
#include "screens/config/video_modes.h"
#include "screens/ui_text.h"

namespace {
const DisplayMode kModes[] = {{320, 240, 16, 60}, {640, 480, 32, 60}, {800, 600, 16, 60}, {1024, 768, 32, 60}};

int lookup(int index, const DisplayMode **mode) {
    if (index < 0 || index >= 4 || index == 2)  // the host cannot describe mode 2
        return 0;
    *mode = &kModes[index];
    return 1;
}

// Copies texts and values out of the local array, so that a whole list can be compared at once;
// max must not exceed 128.
std::vector<std::pair<std::string, i32>> items(int custom, int count, int max = 128) {
    ModeItem out[128];
    int n = videoModeItems(out, max, custom, count, lookup);
    std::vector<std::pair<std::string, i32>> v;
    for (int i = 0; i < n; ++i) v.emplace_back(out[i].text, out[i].value);
    return v;
}
}  // namespace

TEST(VideoModes, ListSkipsHostModeZeroAndModesTheHostCannotDescribe) {
    setUiLanguage(0);
    using V = std::vector<std::pair<std::string, i32>>;
    EXPECT_EQ(items(0, 4), (V{{"WINDOWED", 0x10},
                              {"DESKTOP", 0x20},
                              {"\x10 640 x  480  \x1f(32-bit)", 0x101},
                              {"\x10 1024 x  768  \x1f(32-bit)", 0x103}}));
    // Two fixed entries, CUSTOM and mode 1; mode 0 is skipped although the count of 2 includes it.
    EXPECT_EQ(items(1, 2).size(), 4u);
    EXPECT_EQ(items(1, 2)[2], (std::pair<std::string, i32>{"CUSTOM", 0x30}));
    EXPECT_EQ(items(1, 4, 3).size(), 3u);  // the list's limit
}

TEST(VideoModes, CaptionsOfDisplayModeCodes) {
    setUiLanguage(0);
    struct Case {
        // From 0x100 up the low byte is the mode index: 0x103 is mode 3, 0x102 the one lookup
        // refuses.
        i32 code;
        int custom;
        const char *want;  // null: caption unchanged
    } cases[] = {
        {0x10, 0, "WINDOWED"},     {0x11, 1, "WINDOWED"}, {0x20, 0, "DESKTOP"},
        {0x103, 0, "1024x768x32"}, {0x103, 1, "CUSTOM"},  {0x102, 0, "FULLSCREEN"},
        {0x1ff, 0, "FULLSCREEN"},  {0x000, 0, nullptr},   {0x30, 0, nullptr},
    };
    for (const Case &c : cases) {
        // The old text shows whether a code without a caption leaves the buffer alone.
        char out[32] = "old";
        int changed = screenModeCaption(out, sizeof out, c.code, c.custom, lookup);
        EXPECT_EQ(changed, c.want != nullptr) << std::hex << c.code;
        EXPECT_STREQ(out, c.want ? c.want : "old") << std::hex << c.code;
    }
}

TEST(VideoModes, VsyncButtonsExcludeEachOther) {
    struct Case {
        int button, nowOn;
        i32 vsync;
        int uncheckOther;
    } cases[] = {{1, 1, 1, 1}, {1, 0, 0, 0}, {2, 1, 2, 1}, {2, 0, 0, 0}};
    for (const Case &c : cases) {
        // -1 is neither answer, so vsyncClick has to write the 0 as well as the 1.
        int other = -1;
        EXPECT_EQ(vsyncClick(c.button, c.nowOn, &other), c.vsync);
        EXPECT_EQ(other, c.uncheckOther);
    }
}
