// The controller pictures the SDL host hands the core: a controller with
// sticks gets the whole layout, one without the picture without sticks, and
// every region names the input of its label by the host's own input names.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "input/controller_layout.h"
#include "linux_host.h"
#include "sdl/sdl_front.h"
#include "sdl/sdl_pads.h"

namespace {

namespace fs = std::filesystem;
using namespace sdlhost;

class SdlControllerPictures : public ::testing::Test {
protected:
    HostServices table{};
    fs::path base;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string pattern = (fs::temp_directory_path() / "pcfx-sdl-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base = pattern;
        FrontOptions options;
        options.baseDir = base.string();
        std::string error;
        ASSERT_TRUE(frontStart(options, &table, &error)) << error;
    }
    void TearDown() override {
        frontStop();
        fs::remove_all(base);
    }
};

TEST_F(SdlControllerPictures, EachSlotShowsThePictureOfTheControllerItStartsWith) {
    struct Case {
        const char *what;
        int axes;
        const char *image;
        const ControllerRegion *first, *end;
    } cases[] = {
        {"with sticks", SDL_CONTROLLER_AXIS_MAX, "pcfx:controller.png", std::begin(kControllerRegionsFull),
         std::end(kControllerRegionsFull)},
        {"without sticks", 0, "pcfx:controller_flat.png", std::begin(kControllerRegionsFlat),
         std::end(kControllerRegionsFlat)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = static_cast<Uint16>(c.axes);
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        padsStart();  // the slots as the front end makes them at start-up
        ASSERT_EQ(padsConnected(), 1);

        HostDeviceInput *inputs = nullptr;
        HostDevicePicture *picture = nullptr;
        HostDeviceRegion *regions = nullptr;
        ASSERT_TRUE(table.hostGetDeviceInputs(&inputs, 0));
        ASSERT_TRUE(table.hostGetDevicePicture(&picture, 0));
        table.hostGetDeviceRegions(&regions, 0);
        EXPECT_STREQ(picture->image, c.image);
        EXPECT_EQ(picture->next, nullptr);
        ASSERT_TRUE(table.hostImageOpen(picture->image, nullptr, 0));
        EXPECT_EQ(table.hostImageWidth(), kControllerPictureWidth);
        EXPECT_EQ(table.hostImageHeight(), kControllerPictureHeight);
        table.hostImageClose();
        // One region per row of the layout, in its order, each on the input of that name.
        const ControllerRegion *row = c.first;
        for (HostDeviceRegion *r = regions; r; r = r->next, ++row) {
            ASSERT_NE(row, c.end);
            EXPECT_EQ(r->pictureId, picture->pictureId);
            const HostDeviceInput *input = inputs;
            while (input && input->id != r->inputId) input = input->next;
            ASSERT_NE(input, nullptr) << row->input;
            EXPECT_STREQ(input->name, row->input);
            EXPECT_EQ(r->left, row->left);
            EXPECT_EQ(r->pointCount, row->pointCount);
        }
        EXPECT_EQ(row, c.end);
        SDL_JoystickDetachVirtual(index);
    }
}

}  // namespace
