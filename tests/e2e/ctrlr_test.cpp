// The controller test on its real disc: per port the device kind, the word
// read from the port as seven hex digits, the mode switches and a picture of
// the pad's buttons. Pressing a button through the pad script must change
// the picture exactly where that button is drawn.
#include <algorithm>
#include <cstdio>

#include "disc_run.h"

namespace {

struct Button {
    const char *name;  // as the pad script writes it
    u32 portBit;       // its bit in the word the port delivers
    const char *mark;  // what the program draws while it is held
};

const Button kButtons[] = {
    {"I", 0x001, "1"},  {"II", 0x002, "2"},    {"III", 0x004, "3"},      {"IV", 0x008, "4"},
    {"V", 0x010, "5"},  {"VI", 0x020, "6"},    {"SELECT", 0x040, "Sel"}, {"RUN", 0x080, "Run"},
    {"UP", 0x100, "^"}, {"RIGHT", 0x200, ">"}, {"DOWN", 0x400, "v"},     {"LEFT", 0x800, "<"},
};

constexpr long kHoldFrames = 6;

class Ctrlr : public DiscRun {
protected:
    ScreenText idle;
    int port1 = -1, port2 = -1;  // rows of "Port 1:" and "Port 2:"

    void SetUp() override {
        boot("ctrlr");
        idle = runUntil("FX Controller Test", 300);
        ASSERT_FALSE(HasFailure());
        port1 = idle.find("Port 1:");
        port2 = idle.find("Port 2:");
        ASSERT_GE(port1, 0) << idle.dump();
        ASSERT_GT(port2, port1) << idle.dump();
    }

    // The seven hex digits of a port's word: the row under "Port N:".
    static std::string value(const ScreenText &text, int portRow) {
        int column = 0;
        text.find("(F)", &column);
        return text.at(portRow + 1, column, 7);
    }

    std::vector<u32> heldPixels;
    int frameWidth = 0, frameHeight = 0;

    std::vector<u32> pixels() {
        HeadlessFrame f = machine.game();
        frameWidth = f.width;
        frameHeight = f.height;
        std::vector<u32> out;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) out.push_back(f.at(x, y));
        return out;
    }

    // Holds buttons on a port for a few frames and gives the screen then
    // (its pixels in heldPixels); releases them and runs as long again.
    ScreenText press(int port, const std::string &buttons) {
        script(std::to_string(frame + 1) + " " + std::to_string(port) + " " + buttons + "\n" +
               std::to_string(frame + 1 + kHoldFrames) + " " + std::to_string(port) + " -\n");
        run(kHoldFrames);
        ScreenText held = screen();
        heldPixels = pixels();
        run(kHoldFrames);
        return held;
    }

    struct Change {
        int row, column;
        char before, after;
    };
    static std::vector<Change> changes(const ScreenText &a, const ScreenText &b) {
        std::vector<Change> out;
        size_t rows = std::max(a.rows.size(), b.rows.size());
        for (size_t r = 0; r < rows; ++r) {
            std::string x = a.at(static_cast<int>(r), 0, a.columns), y = b.at(static_cast<int>(r), 0, a.columns);
            for (int c = 0; c < a.columns; ++c)
                if (x[c] != y[c]) out.push_back({static_cast<int>(r), c, x[c], y[c]});
        }
        return out;
    }
};

TEST_F(Ctrlr, ShowsAJoypadInEachPort) {
    for (int row : {port1, port2}) {
        EXPECT_NE(idle.rows[row].find("Joypad"), std::string::npos) << idle.dump();
        EXPECT_NE(idle.rows[row].find("(F)"), std::string::npos) << idle.dump();
        EXPECT_EQ(value(idle, row), "0000000") << idle.dump();
    }
    for (const char *mode : {"Mode 1: A<B", "Mode 2: A<B"}) {
        int first = idle.find(mode);
        EXPECT_GT(first, port1) << idle.dump();
        EXPECT_LT(first, port2) << idle.dump();
    }
    // The released buttons: a "+" for the directions, "---" for SELECT and RUN,
    // "-" for each of the six buttons.
    EXPECT_GE(idle.find("--- ---"), 0) << idle.dump();
    EXPECT_GE(idle.find("- - -"), 0) << idle.dump();
    EXPECT_GE(idle.find("+"), 0) << idle.dump();
}

TEST_F(Ctrlr, EachButtonChangesThePictureWhereItIsDrawn) {
    std::vector<u32> idlePixels = pixels();
    int wordColumn = 0;
    idle.find("(F)", &wordColumn);
    for (const Button &button : kButtons) {
        SCOPED_TRACE(button.name);
        ScreenText held = press(1, button.name);
        char word[8];
        std::snprintf(word, sizeof word, "%07X", button.portBit);
        EXPECT_EQ(value(held, port1), word) << held.dump();

        // Apart from the port's word, the only cells that change are the
        // button's mark, drawn over a released mark or blank cells.
        std::string mark;
        std::vector<Change> cells;
        for (const Change &c : changes(idle, held)) {
            if (c.row == port1 + 1) continue;  // the word
            EXPECT_LT(c.row, port2) << "port 2 changed:\n" << held.dump();
            EXPECT_TRUE(c.before == '-' || c.before == ' ') << held.dump();
            mark += c.after;
            cells.push_back(c);
        }
        EXPECT_EQ(mark, button.mark) << held.dump();

        // The picture itself changed inside those cells and the word only.
        cells.push_back({port1 + 1, wordColumn, 0, 0});
        for (int i = 1; i < 7; ++i) cells.push_back({port1 + 1, wordColumn + i, 0, 0});
        int changed = 0;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x) {
                size_t at = static_cast<size_t>(y) * frameWidth + x;
                if (heldPixels[at] == idlePixels[at]) continue;
                ++changed;
                bool inside = false;
                for (const Change &c : cells) {
                    int x0, y0, x1, y1;
                    held.cellRect(c.row, c.column, 1, &x0, &y0, &x1, &y1);
                    inside = inside || (x >= x0 && x < x1 && y >= y0 && y < y1);
                }
                ASSERT_TRUE(inside) << "pixel " << x << "," << y << " changed outside the mark and the word";
            }
        EXPECT_GT(changed, 0);

        // Released, the picture is the idle one again.
        EXPECT_EQ(pixels(), idlePixels) << "the picture did not return after the release";
    }
}

TEST_F(Ctrlr, HeldTogetherAsOnTheConsolePhoto) {
    // The photo of the console: I, SELECT, UP and LEFT held on port 1 (its
    // mode switch 2 is not part of the pad word the machine takes).
    ScreenText held = press(1, "I+SELECT,UP+LEFT");
    EXPECT_EQ(value(held, port1), "0000941") << held.dump();
    EXPECT_EQ(value(held, port2), "0000000") << held.dump();
    for (const char *mark : {"1", "Sel", "^", "<+"}) {
        int row = held.find(mark, nullptr, port1 + 2);
        EXPECT_GT(row, port1) << mark << "\n" << held.dump();
        EXPECT_LT(row, port2) << mark << "\n" << held.dump();
    }
}

TEST_F(Ctrlr, SecondPortHasItsOwnPicture) {
    ScreenText held = press(2, "RUN");
    EXPECT_EQ(value(held, port1), "0000000") << held.dump();
    EXPECT_EQ(value(held, port2), "0000080") << held.dump();
    int row = held.find("Run", nullptr, port1);
    EXPECT_GT(row, port2) << held.dump();
}

}  // namespace
