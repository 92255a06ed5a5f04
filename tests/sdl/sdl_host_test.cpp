// The SDL host under SDL's dummy video and audio drivers: the display-mode
// list and switches, the key table, the controller mapping with hot plug,
// the controllers' pictures, and what the event pump hands the core.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <vector>

#include "input/controller_layout.h"
#include "input/scancodes.h"
#include "linux_host.h"
#include "sdl/sdl_display.h"
#include "sdl/sdl_events.h"
#include "sdl/sdl_front.h"
#include "sdl/sdl_keys.h"
#include "sdl/sdl_modes.h"
#include "sdl/sdl_pads.h"
#include "virtual_pad.h"

namespace {

namespace fs = std::filesystem;
using namespace sdlhost;

SDL_DisplayMode mode(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGB888, int refresh = 60) {
    SDL_DisplayMode m{};
    m.format = format;
    m.w = w;
    m.h = h;
    m.refresh_rate = refresh;
    return m;
}

struct Size {
    u32 w, h, depth;
    bool operator==(const Size &) const = default;
};

std::vector<Size> sizes(const std::vector<DisplayMode> &modes) {
    std::vector<Size> out;
    for (const DisplayMode &m : modes) out.push_back({m.width, m.height, m.depth});
    return out;
}

TEST(SdlModes, DesktopFirstThenEachSizeOnceFromSmallToLarge) {
    // SDL's order: large first, the highest refresh of a size first.
    std::vector<SDL_DisplayMode> sdl = {
        mode(1920, 1080, SDL_PIXELFORMAT_RGB888, 144),
        mode(1920, 1080, SDL_PIXELFORMAT_RGB888, 60),
        mode(1280, 720),
        mode(800, 600, SDL_PIXELFORMAT_RGB565),
        mode(800, 600),
        mode(640, 480, SDL_PIXELFORMAT_RGB24),
        mode(640, 480, SDL_PIXELFORMAT_INDEX8),
        mode(0, 480),
    };
    std::vector<DisplayMode> list = buildModeList(sdl.data(), static_cast<int>(sdl.size()), sdl[0]);
    EXPECT_EQ(sizes(list), (std::vector<Size>{{1920, 1080, 32}, {800, 600, 32}, {800, 600, 16}, {1280, 720, 32}}));
    EXPECT_EQ(list[0].refresh, 144u);

    // No other modes: the desktop alone, so the core's fallback (index 0) exists.
    EXPECT_EQ(sizes(buildModeList(nullptr, 0, mode(1024, 768))), (std::vector<Size>{{1024, 768, 32}}));
    EXPECT_EQ(modeDepth(SDL_PIXELFORMAT_ARGB8888), 32);
    EXPECT_EQ(modeDepth(SDL_PIXELFORMAT_RGB24), 0);
}

TEST(SdlKeys, ScancodesReachTheCoreKeyNumbers) {
    // The host's table, as the core fetches it, read with SDL's own scancodes.
    LinuxHostOptions options;
    options.baseDir = (fs::temp_directory_path() / "pcfx-sdl-keys").string();
    options.sound = LinuxSoundSink::None;
    HostServices table;
    ASSERT_TRUE(linuxHostBuild(options, &table));
    const u8 *keys = table.hostGetScancodeTable();
    struct Row {
        SDL_Scancode sdl;
        int keyCode;
    };
    const Row rows[] = {
        {SDL_SCANCODE_A, 64},
        {SDL_SCANCODE_Z, 89},
        {SDL_SCANCODE_1, 49},
        {SDL_SCANCODE_9, 57},
        {SDL_SCANCODE_0, 48},
        {SDL_SCANCODE_F1, 32},
        {SDL_SCANCODE_F12, 43},
        {SDL_SCANCODE_RETURN, 19},
        {SDL_SCANCODE_ESCAPE, 16},
        {SDL_SCANCODE_BACKSPACE, 18},
        {SDL_SCANCODE_TAB, 17},
        {SDL_SCANCODE_SPACE, 30},
        {SDL_SCANCODE_UP, 26},
        {SDL_SCANCODE_DOWN, 27},
        {SDL_SCANCODE_LEFT, 28},
        {SDL_SCANCODE_RIGHT, 29},
        {SDL_SCANCODE_INSERT, 20},
        {SDL_SCANCODE_DELETE, 21},
        {SDL_SCANCODE_HOME, 22},
        {SDL_SCANCODE_END, 23},
        {SDL_SCANCODE_PAGEUP, 24},
        {SDL_SCANCODE_PAGEDOWN, 25},
        {SDL_SCANCODE_LSHIFT, 1},
        {SDL_SCANCODE_RSHIFT, 2},
        {SDL_SCANCODE_LCTRL, 3},
        {SDL_SCANCODE_RCTRL, 4},
        {SDL_SCANCODE_LALT, 5},
        {SDL_SCANCODE_RALT, 6},
        {SDL_SCANCODE_CAPSLOCK, 11},
        {SDL_SCANCODE_MINUS, 96},
        {SDL_SCANCODE_EQUALS, 97},
        {SDL_SCANCODE_LEFTBRACKET, 98},
        {SDL_SCANCODE_RIGHTBRACKET, 99},
        {SDL_SCANCODE_SEMICOLON, 100},
        {SDL_SCANCODE_APOSTROPHE, 101},
        {SDL_SCANCODE_GRAVE, 102},
        {SDL_SCANCODE_BACKSLASH, 103},
        {SDL_SCANCODE_COMMA, 104},
        {SDL_SCANCODE_PERIOD, 105},
        {SDL_SCANCODE_SLASH, 106},
        {SDL_SCANCODE_KP_0, 112},
        {SDL_SCANCODE_KP_1, 113},
        {SDL_SCANCODE_KP_9, 121},
        {SDL_SCANCODE_KP_PERIOD, 122},
        {SDL_SCANCODE_KP_PLUS, 123},
        {SDL_SCANCODE_KP_MINUS, 124},
        {SDL_SCANCODE_KP_MULTIPLY, 125},
        {SDL_SCANCODE_KP_DIVIDE, 126},
        {SDL_SCANCODE_KP_ENTER, 128},
    };
    for (const Row &row : rows) {
        int scancode = hostScancode(row.sdl);
        ASSERT_GT(scancode, 0) << SDL_GetScancodeName(row.sdl);
        EXPECT_EQ(keys[scancode], row.keyCode) << SDL_GetScancodeName(row.sdl);
    }
    // Keys past the host's 256 codes have no number; they never index the table.
    EXPECT_EQ(hostScancode(SDL_SCANCODE_AUDIOPLAY), 0);
    EXPECT_EQ(hostScancode(SDL_SCANCODE_UNKNOWN), 0);
    linuxHostShutdown();
    fs::remove_all(options.baseDir);
}

// The inputs of a slot in row order, by name, for readable failures.
int row(const char *name) {
    for (int i = 0; i < kPadInputCount; ++i)
        if (std::string(kPadInputRows[i].name) == name) return i;
    ADD_FAILURE() << "no input " << name;
    return 0;
}

TEST(SdlPads, RowsCountPerKindAndPutSelectAndRunWhereTheDefaultBindingLooks) {
    int counts[4] = {};
    for (int i = 0; i < kPadInputCount; ++i) {
        const PadInputRow &r = kPadInputRows[i];
        ASSERT_GE(r.kind, 1u);
        ASSERT_LE(r.kind, 3u);
        EXPECT_EQ(r.number, static_cast<u32>(counts[r.kind]++)) << r.name;
    }
    EXPECT_EQ(counts[INPUT_AXIS], kPadAxes);
    EXPECT_EQ(counts[INPUT_HAT], kPadHats);
    EXPECT_EQ(counts[INPUT_BUTTON], kPadButtons);
    // The default binding: axes 0 and 1 the directions, buttons 0 and 1 II and I,
    // and with more than five buttons the fourth from the end SELECT, the third RUN.
    auto button = [](u32 number) {
        for (const PadInputRow &r : kPadInputRows)
            if (r.kind == INPUT_BUTTON && r.number == number) return r.button;
        return -1;
    };
    EXPECT_EQ(button(0), SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(button(1), SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(button(kPadButtons - 4), SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(button(kPadButtons - 3), SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(kPadInputRows[row("LEFT X")].number, 0u);
    EXPECT_EQ(kPadInputRows[row("LEFT Y")].number, 1u);
}

TEST(SdlPads, ValuesOfSticksTriggersDpadAndButtons) {
    struct Case {
        const char *what;
        void (*press)(PadRaw &);
        const char *input;
        i32 value;
    };
    const Case cases[] = {
        {"stick left", [](PadRaw &p) { p.axes[SDL_CONTROLLER_AXIS_LEFTX] = -32768; }, "LEFT X", -1000},
        {"stick right", [](PadRaw &p) { p.axes[SDL_CONTROLLER_AXIS_LEFTX] = 32767; }, "LEFT X", 1000},
        {"stick half down", [](PadRaw &p) { p.axes[SDL_CONTROLLER_AXIS_LEFTY] = 16384; }, "LEFT Y", 500},
        {"trigger", [](PadRaw &p) { p.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 32767; }, "RIGHT TRIGGER", 1000},
        {"d-pad left steers the stick", [](PadRaw &p) { p.buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = true; }, "LEFT X",
         -1000},
        {"d-pad up over a stick held down",
         [](PadRaw &p) {
             p.buttons[SDL_CONTROLLER_BUTTON_DPAD_UP] = true;
             p.axes[SDL_CONTROLLER_AXIS_LEFTY] = 20000;
         },
         "LEFT Y", -1000},
        {"d-pad up and down cancel, the stick counts",
         [](PadRaw &p) {
             p.buttons[SDL_CONTROLLER_BUTTON_DPAD_UP] = p.buttons[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = true;
             p.axes[SDL_CONTROLLER_AXIS_LEFTY] = 32767;
         },
         "LEFT Y", 1000},
        {"hat up", [](PadRaw &p) { p.buttons[SDL_CONTROLLER_BUTTON_DPAD_UP] = true; }, "D-PAD", 360},
        {"hat up-right",
         [](PadRaw &p) { p.buttons[SDL_CONTROLLER_BUTTON_DPAD_UP] = p.buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = true; },
         "D-PAD", 45},
        {"hat down-left",
         [](PadRaw &p) {
             p.buttons[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = p.buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = true;
         },
         "D-PAD", 225},
        {"hat left", [](PadRaw &p) { p.buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = true; }, "D-PAD", 270},
        {"button", [](PadRaw &p) { p.buttons[SDL_CONTROLLER_BUTTON_START] = true; }, "START", 1000},
    };
    i32 rest[kPadInputCount];
    padValues(PadRaw{}, rest);
    for (i32 v : rest) EXPECT_EQ(v, 0);
    for (const Case &c : cases) {
        PadRaw raw;
        c.press(raw);
        i32 values[kPadInputCount];
        padValues(raw, values);
        EXPECT_EQ(values[row(c.input)], c.value) << c.what;
    }
}

// A whole front end on SDL's dummy drivers, with a fresh base folder.
class SdlFront : public ::testing::Test {
protected:
    HostServices table{};
    fs::path base;
    std::vector<HostEvent> events;

    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy window never has the focus, and SDL drops pad presses without it.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    }

    void SetUp() override {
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

    // Runs one main-loop top (the pump) and takes what it queued for the core.
    int frame() {
        int going = table.hostKeepRunning();
        events.clear();
        HostEvent e;
        while (table.hostPollEvent(&e)) events.push_back(e);
        return going;
    }
    bool posted(u32 code, intptr_t a, intptr_t b) const {
        for (const HostEvent &e : events)
            if (e.code == code && e.a == a && e.b == b) return true;
        return false;
    }
    void screen(int *w, int *h) { table.hostGetDisplaySize(w, h); }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = windowId();
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlFront, DisplayModesAndSwitches) {
    ASSERT_GE(table.hostDisplayModeCount(), 1);
    const DisplayMode *first = nullptr;
    ASSERT_TRUE(table.hostGetDisplayMode(0, &first));
    int dw = 0, dh = 0, dd = 0;
    table.hostGetDesktopSize(&dw, &dh, &dd);
    EXPECT_EQ(first->width, static_cast<u32>(dw));
    EXPECT_EQ(first->height, static_cast<u32>(dh));
    EXPECT_EQ(dd, 32);
    const DisplayMode *none = nullptr;
    EXPECT_FALSE(table.hostGetDisplayMode(table.hostDisplayModeCount(), &none));

    // A window of the size the view asks for: the screen the core draws follows.
    ASSERT_TRUE(table.hostSetDisplayMode(598, 448, 32, 0, 0x010, 0, 0));
    int w = 0, h = 0;
    screen(&w, &h);
    EXPECT_EQ(w, 598);
    EXPECT_EQ(h, 448);
    ASSERT_TRUE(table.hostSetDisplayMode(dw, dh, 32, 0, 0x020, 0, 0));
    screen(&w, &h);
    EXPECT_EQ(w, dw);
    frame();
    ASSERT_TRUE(table.hostSetDisplayMode(640, 480, 32, 0, 0x010, 0, 1));
    frame();

    // Refused switches keep the old mode: the window, and the screen the core draws.
    struct Refused {
        int w, h, code;
    };
    // A window larger than the renderer makes screens is refused after the window grew.
    for (Refused r :
         {Refused{333, 222, 0x100}, Refused{640, 480, 0x030}, Refused{0, 0, 0x010}, Refused{9000, 480, 0x010}}) {
        EXPECT_FALSE(table.hostSetDisplayMode(r.w, r.h, 32, 60, r.code, r.code == 0x100, 0)) << r.code;
        screen(&w, &h);
        EXPECT_EQ(w, 640) << r.code;
        EXPECT_EQ(h, 480) << r.code;
        SDL_Window *window = SDL_GetWindowFromID(windowId());
        ASSERT_NE(window, nullptr);
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, 640) << r.code;
        EXPECT_EQ(h, 480) << r.code;
        EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u) << r.code;
    }
    // The desktop mode is the desktop-sized full-screen window.
    ASSERT_TRUE(table.hostSetDisplayMode(dw, dh, 32, 0, 0x020, 0, 0));
    EXPECT_EQ(SDL_GetWindowFlags(SDL_GetWindowFromID(windowId())) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
}

TEST_F(SdlFront, KeysFocusAndPointerReachTheCore) {
    ASSERT_TRUE(table.hostSetDisplayMode(640, 480, 32, 0, 0x010, 0, 0));
    const u8 *keys = nullptr;
    auto key = [&](SDL_Scancode sc, Uint32 type, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    };
    key(SDL_SCANCODE_UP, SDL_KEYDOWN);
    key(SDL_SCANCODE_RETURN, SDL_KEYDOWN);
    frame();
    keys = table.hostGetKeyState();
    EXPECT_EQ(keys[SC_UP] & 0x80, 0x80);
    EXPECT_EQ(keys[SC_ENTER] & 0x80, 0x80);
    key(SDL_SCANCODE_UP, SDL_KEYUP);
    key(SDL_SCANCODE_UP, SDL_KEYDOWN, 1);  // a repeat changes nothing
    frame();
    keys = table.hostGetKeyState();
    EXPECT_EQ(keys[SC_UP] & 0x80, 0);

    // Focus loss: held keys go up and a running game is paused; focus back
    // resumes it. While the core has paused the game itself, nothing is posted.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    EXPECT_EQ(table.hostGetKeyState()[SC_ENTER] & 0x80, 0);
    EXPECT_TRUE(posted(MSG_COMMAND, CMD_PAUSE, 0));
    table.hostEnterPause();  // the view paused
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    EXPECT_TRUE(posted(MSG_COMMAND, CMD_PAUSE, 0));
    table.hostLeavePause();
    table.hostEnterPause();  // a menu opened
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    EXPECT_TRUE(events.empty());

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 900;  // below the screen: clamped to its last row
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    SDL_PushEvent(&e);
    frame();
    EXPECT_TRUE(posted(MSG_BUTTON_UP, 100, 479));
    // One release is one event: the toolkit makes the click of it itself.
    EXPECT_FALSE(posted(MSG_CLICK, 100, 479));
    EXPECT_TRUE(posted(MSG_WHEEL, -240, 0));
}

TEST_F(SdlFront, CloseAndQuitEndTheRun) {
    ASSERT_TRUE(table.hostSetDisplayMode(640, 480, 32, 0, 0x010, 0, 0));
    EXPECT_EQ(frame(), 1);
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(frame(), 0);
}

TEST_F(SdlFront, SigintEndsTheRun) {
    EXPECT_EQ(frame(), 1);
    raise(SIGINT);  // SDL turns it into a quit event
    EXPECT_EQ(frame(), 0);
}

// A virtual controller: plugged in, pressed, unplugged and plugged in again.
TEST_F(SdlFront, ControllerHotPlugKeepsBindingsAndReleases) {
    ASSERT_EQ(table.hostDeviceCount(), 1);  // one slot even with no controller
    HostDeviceInput *inputs = nullptr;
    ASSERT_TRUE(table.hostGetDeviceInputs(&inputs, 0));
    EXPECT_FALSE(table.hostDeviceValid(0));
    HostDeviceInput *start = inputs;
    for (int k = 0; k < row("START"); ++k) start = start->next;
    ASSERT_EQ(start->kind, static_cast<u32>(INPUT_BUTTON));
    auto boundControl = reinterpret_cast<decltype(start->control)>(start);  // any pointer: the core's field
    start->control = boundControl;

    int index = attachVirtualPad("test pad");
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    frame();
    ASSERT_TRUE(table.hostDeviceValid(0));
    SDL_Joystick *joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr);

    // The value field is the input's current value.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickUpdate();
    frame();
    EXPECT_EQ(start->value, 1000);
    frame();
    EXPECT_EQ(start->value, 1000);

    // Unplugged while held: the slot goes invalid at once (the core releases
    // what it held), reads as released, and keeps its binding.
    SDL_JoystickDetachVirtual(index);
    frame();
    EXPECT_FALSE(table.hostDeviceValid(0));
    EXPECT_EQ(start->value, 0);
    EXPECT_EQ(start->control, boundControl);

    index = attachVirtualPad("test pad");
    ASSERT_GE(index, 0) << SDL_GetError();
    frame();
    EXPECT_TRUE(table.hostDeviceValid(0));
    EXPECT_EQ(start->value, 0);
    EXPECT_EQ(start->control, boundControl);
    SDL_JoystickDetachVirtual(index);
}

// A controller with sticks gets the whole picture, one without the picture
// without sticks; every region names the input of its label by the host's
// own input names.
TEST_F(SdlFront, EachSlotShowsThePictureOfTheControllerItStartsWith) {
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
