// The memory viewer on its real disc: its first screen shows the range
// 00008000 - 000080FF and a dump of RAM from 0x8000, where the boot put the
// program; UP adds a page of 0x100 and DOWN takes one off (the program tests
// bit 8 of the pad word for UP, the bit the controller test draws as "^").
#include <cstdio>

#include "disc_run.h"

namespace {

constexpr u32 kLoadAddress = 0x8000;  // the boot header's load address
constexpr u32 kProgramSector = 2;     // the program starts at the disc's sector 2

class Hexview : public DiscRun {
protected:
    std::string image;

    void SetUp() override {
        image = discBytes("hexview");
        ASSERT_GE(image.size(), (kProgramSector + 1) * 2048u);
        boot("hexview");
    }

    // A byte the boot loaded into RAM, read from the disc itself.
    u8 loaded(u32 address) const { return static_cast<u8>(image[kProgramSector * 2048 + (address - kLoadAddress)]); }

    // The 16 dump rows of a page as the program prints them: "x:" and eight
    // groups of two bytes in address order. The row number before "x:" may
    // sit partly outside the picture (the first column is cut at the left
    // edge), so the rows are compared from "x:" on.
    void expectDump(const ScreenText &text, u32 page) {
        int header = text.find("0 1  2 3  4 5  6 7  8 9  A B  C D  E F");
        ASSERT_GE(header, 0) << text.dump();
        for (u32 row = 0; row < 16; ++row) {
            std::string groups;
            for (u32 g = 0; g < 8; ++g) {
                u32 address = page + row * 16 + g * 2;
                char digits[8];
                std::snprintf(digits, sizeof digits, "%s%02X%02X", g ? " " : "", loaded(address), loaded(address + 1));
                groups += digits;
            }
            std::string shown = text.rows[header + 1 + row];
            EXPECT_TRUE(shown.ends_with("x:" + groups)) << "row " << row << " of page " << std::hex << page
                                                        << ": shown \"" << shown << "\", loaded \"" << groups << "\"\n"
                                                        << text.dump();
            char label[4];
            std::snprintf(label, sizeof label, "%Xx:", row);
            size_t at = shown.find("x:");
            if (at > 0) {
                EXPECT_EQ(shown.substr(at - 1, 3), label) << shown;
            }
        }
    }

    void expectRange(const ScreenText &text, const char *range) {
        int row = text.find("Range (Max 00200000):");
        ASSERT_GE(row, 0) << text.dump();
        EXPECT_EQ(text.rows[row + 1], range) << text.dump();
    }
};

TEST_F(Hexview, FirstScreenShowsTheLoadedProgram) {
    ScreenText text = runUntil("FX Hexview", 300);
    ASSERT_FALSE(HasFailure());
    int title = text.find("FX Hexview");
    EXPECT_NE(text.rows[title].find("v0.1"), std::string::npos) << text.dump();
    expectRange(text, "00008000 - 000080FF");
    // The caret marks the digit that paging steps: 0x100.
    int range = text.find("00008000 - 000080FF");
    EXPECT_EQ(text.at(range + 1, 0, 8), "     ^  ") << text.dump();
    expectDump(text, 0x8000);
}

TEST_F(Hexview, UpAndDownPageBy0x100) {
    runUntil("FX Hexview", 300);
    ASSERT_FALSE(HasFailure());
    long now = frame;
    script(std::to_string(now + 1) + " 1 UP\n" + std::to_string(now + 6) + " 1 -\n" + std::to_string(now + 20) +
           " 1 DOWN\n" + std::to_string(now + 25) + " 1 none\n");
    run(15);
    ScreenText up = screen();
    expectRange(up, "00008100 - 000081FF");
    expectDump(up, 0x8100);
    run(20);
    ScreenText down = screen();
    expectRange(down, "00008000 - 000080FF");
    expectDump(down, 0x8000);
}

}  // namespace
