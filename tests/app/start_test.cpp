// The core's start-up with the GUI root: a root whose fonts cannot be made
// stops the start with 222; a root that builds runs frames, draws and is
// gone after shut-down.
#include <gtest/gtest.h>

#include "app/entry.h"
#include "fonts/fonts.h"
#include "gui/gui_host.h"
#include "render/font.h"
#include "gui/widgets/desktop.h"
#include "support/test_host.h"

namespace {

int gBuilt, gDestroyed, gDraws;

// A root that builds one interface font, as the GUI manager does.
class FontRoot : public Desktop {
public:
    FontRoot() : Desktop(nullptr) {}
    ~FontRoot() override {
        delete font;
        ++gDestroyed;
    }
    Font *font = nullptr;
    int createResources() override {
        if (!Desktop::createResources()) return 0;
        font = new Font();
        if (!font->create("arial", 13, 0, 0, 32, 127)) return 0;
        ++gBuilt;
        return 1;
    }
    void drawAll() override {
        ++gDraws;
        Desktop::drawAll();
    }
};

class StartTest : public ::testing::Test {
protected:
    void SetUp() override {
        gBuilt = gDestroyed = gDraws = 0;
        guiSetRootFactory([]() -> Desktop * { return new FontRoot(); });
    }
    void TearDown() override {
        guiSetRootFactory(nullptr);
        linuxHostSetFontDir("");
    }
};

TEST_F(StartTest, RootWithFontsRunsAndGoes) {
    TestHost host;
    host.setFrameLimit(3);
    LaunchInfo launch{};
    EXPECT_EQ(coreEntry(host.table(), nullptr, nullptr, &launch), EXIT_OK);
    EXPECT_EQ(gBuilt, 1);
    EXPECT_EQ(gDraws, 3);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(guiRoot(), nullptr);
}

TEST_F(StartTest, MissingFontFileStopsTheStartWith222) {
    TestHost host;
    host.setFrameLimit(3);
    linuxHostSetFontDir("/nonexistent-fonts/");
    LaunchInfo launch{};
    EXPECT_EQ(coreEntry(host.table(), nullptr, nullptr, &launch), EXIT_GUI_ROOT);
    EXPECT_EQ(gBuilt, 0);
    EXPECT_EQ(gDestroyed, 1) << "the root that failed its build is deleted at shut-down";
    EXPECT_EQ(host.calls(&HostServices::hostPresent), 0);
}

}  // namespace
