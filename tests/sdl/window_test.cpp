// pcfx in a real window: a virtual X server (Xvfb) shows it, xdotool types
// into it through the server, and the test reads the window back from the
// server and closes it the way a window manager does.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cdrom/disc_images.h"
#include "app/entry.h"
#include "headless/headless_machine.h"
#include "render/image_png.h"
#include "screen_text.h"
#include "sdl/sdl_front.h"
#include "virtual_pad.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

// Last: Xlib's macros (None, Status...) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kProgram = PCFX_BINARY_DIR "/host/pcfx";
const std::string kHexview = PCFX_DISCS_DIR "/hexview/hexview.cue";
// The window as the user sees it, kept for people to look at.
const std::string kWindowPng = PCFX_BINARY_DIR "/tests/sdl/pcfx-window.png";
const std::string kMainMenuPng = PCFX_BINARY_DIR "/tests/sdl/pcfx-main-menu.png";
const std::string kScreenshotPng = PCFX_BINARY_DIR "/tests/sdl/pcfx-screenshot.png";  // the core's own
const std::string kGamepadPagePng = PCFX_BINARY_DIR "/tests/sdl/pcfx-gamepad-page.png";

std::string slurp(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts a program with extra environment words; stdout and stderr to files.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const fs::path &out,
            const fs::path &err, int keepFd = -1) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that dies leaves no X server or pcfx behind
    for (const std::string &e : env) putenv(const_cast<char *>(e.c_str()));
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int r = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o >= 0) dup2(o, 1);
    if (r >= 0) dup2(r, 2);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Waits up to the time for the child; its exit code, -1 when it did not end (or died by a signal).
int waitExit(pid_t pid, std::chrono::milliseconds limit) {
    auto end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (Clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int shell(const std::string &command) {
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The memory viewer's first screen as the headless run reads it, with the
// viewer's own glyphs to read the window by.
struct Reference {
    std::vector<u64> glyphs;
    ScreenText text;
};

const Reference &hexviewReference() {
    static Reference ref = [] {
        Reference r;
        HeadlessMachine machine;
        HeadlessConfig config;
        config.disc = kHexview;
        for (const char *const *o = kHeadlessPlainPicture; *o; ++o) config.overrides.push_back(*o);
        std::string error;
        if (!machine.start(config, &error) || !machine.runFrames(120, &error)) {
            ADD_FAILURE() << "the headless reference run failed: " << error;
            return r;
        }
        r.glyphs = fontGlyphs();
        r.text = readScreen(machine.game(), r.glyphs);
        machine.stop();
        return r;
    }();
    return ref;
}

// A PNG file as colour words (red in bits 0-7), as the screen reader takes them.
bool loadPng(const fs::path &path, std::vector<u32> *pixels, int *width, int *height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    pixels->assign(static_cast<size_t>(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr)) return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return true;
}

// Xlib's default handler ends the process; a grab while the window changes
// size is simply tried again.
int ignoreXErrors(Display *, XErrorEvent *) { return 0; }

class PcfxWindow : public ::testing::Test {
protected:
    fs::path dir;
    pid_t xvfb = -1;
    pid_t pcfx = -1;
    std::string display;
    Display *x = nullptr;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pcfx-window-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Xvfb picks a free display number and writes it to the pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                      "-wr"},
                     {}, dir / "xvfb.out", dir / "xvfb.err", fds[1]);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << slurp(dir / "xvfb.err");
        display = ":" + number;
        x = XOpenDisplay(display.c_str());
        ASSERT_NE(x, nullptr) << display;
        XSetErrorHandler(ignoreXErrors);
    }

    void TearDown() override {
        if (pcfx > 0 && waitpid(pcfx, nullptr, WNOHANG) == 0) {
            kill(pcfx, SIGKILL);
            waitpid(pcfx, nullptr, 0);
        }
        if (x) XCloseDisplay(x);
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        fs::remove_all(dir);
    }

    void start(const std::vector<std::string> &args) {
        std::vector<std::string> argv = {kProgram};
        argv.insert(argv.end(), args.begin(), args.end());
        // SDL unloads the X libraries it loaded itself, and the few blocks they
        // keep can then not be told apart by name: leaks of pcfx's own are
        // checked by the runs on the dummy drivers (test_sdl).
        pcfx = spawn(argv,
                     {"DISPLAY=" + display, "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (dir / "audio.raw").string(),
                      "PCFX_HOME=" + (dir / "home").string(), "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"},
                     dir / "out.txt", dir / "err.txt");
    }

    std::string xdo(const std::string &args) { return "env DISPLAY=" + display + " xdotool " + args; }

    // The pcfx window once it is mapped, 0 after the time limit.
    Window findWindow() {
        auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            Window found = 0;
            if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count && !found; ++i) {
                    char *name = nullptr;
                    XWindowAttributes a{};
                    if (XFetchName(x, children[i], &name) && name && std::string(name) == "pcfx" &&
                        XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable)
                        found = children[i];
                    if (name) XFree(name);
                }
                if (children) XFree(children);
            }
            if (found) return found;
            if (waitpid(pcfx, nullptr, WNOHANG) != 0) return 0;  // it ended before showing a window
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    // The window's pixels as the X server has them, 0xRRGGBB per pixel.
    std::vector<u32> grab(Window w, int *width, int *height) {
        XWindowAttributes a{};
        XGetWindowAttributes(x, w, &a);
        *width = a.width;
        *height = a.height;
        std::vector<u32> pixels;
        XImage *image = XGetImage(x, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int y = 0; y < a.height; ++y)
            for (int xx = 0; xx < a.width; ++xx) pixels.push_back(static_cast<u32>(XGetPixel(image, xx, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    // The game picture in the window, drawn at twice its size at the top
    // left with the plain-picture settings, read as the headless tests read it.
    ScreenText readWindow(const std::vector<u32> &pixels, int width, int height, std::vector<u32> *words) {
        words->clear();
        for (u32 p : pixels) words->push_back(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
        HeadlessFrame frame;
        frame.pixels = words->data();
        frame.pitch = width;
        frame.step = 2;
        frame.width = width / 2;
        frame.height = height / 2;
        return readScreen(frame, hexviewReference().glyphs);
    }

    // Grabs the window until its screen satisfies the test (at most 30 s); the last reading.
    std::vector<u32> lastPixels, lastWords;
    int lastWidth = 0, lastHeight = 0;
    template <typename Test>
    ScreenText waitForScreen(Window w, Test test) {
        ScreenText shown;
        auto end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end) {
            lastPixels = grab(w, &lastWidth, &lastHeight);
            if (lastPixels.size() == static_cast<size_t>(lastWidth) * lastHeight && lastWidth > 0) {
                shown = readWindow(lastPixels, lastWidth, lastHeight, &lastWords);
                if (test(shown)) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return shown;
    }

    void savePicture(const std::vector<u32> &pixels, int width, int height, const std::string &path) {
        std::vector<u32> rgba;
        for (u32 p : pixels) rgba.push_back(0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
        render::savePng(path, rgba.data(), width * 4, width, height, 1, 10);
    }

    // The left button clicked at a point of the window, as the user's mouse does.
    void click(Window w, int px, int py) {
        ASSERT_EQ(shell(xdo("mousemove --window " + std::to_string(w) + " " + std::to_string(px) + " " +
                            std::to_string(py) + " sleep 0.2 click 1")),
                  0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    void keys(Window w, const std::string &names) {
        ASSERT_EQ(shell(xdo("windowfocus --sync " + std::to_string(w))), 0);
        ASSERT_EQ(shell(xdo("key --delay 120 " + names)), 0);
    }
    // Waits for the animations of the menus (they move a step a frame).
    static void settle(int milliseconds = 1200) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    // After an input: waits until the window shows something other than
    // `before` (at most 10 s, however slowly a loaded machine runs pcfx),
    // then until it holds still for half a second (at most 2 s: a pop-up may
    // animate for ever), so a slow window has taken every key sent, then for
    // its animation. Only for a screen with no animation of its own (the
    // backdrop's scrolling off).
    void settleAfter(Window w, const std::vector<u32> &before, int milliseconds) {
        auto end = Clock::now() + std::chrono::seconds(10);
        std::vector<u32> now = grab(w);
        for (; Clock::now() < end && now == before; now = grab(w))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        end = Clock::now() + std::chrono::seconds(10);
        for (int still = 0; still < 5 && Clock::now() < end;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::vector<u32> next = grab(w);
            size_t changed = next.size() != now.size() ? next.size() : 0;
            for (size_t i = 0; next.size() == now.size() && i < next.size(); ++i) changed += next[i] != now[i];
            // under 1% of the pixels: a cursor's blink, not a page still moving
            still = changed * 100 < next.size() ? still + 1 : 0;
            now = std::move(next);
        }
        settle(milliseconds);
    }
    std::vector<u32> grab(Window w) {
        int width = 0, height = 0;
        return grab(w, &width, &height);
    }

    // pcfx started in the main menu of a fresh base folder, its window shown.
    Window startInMenu(const std::vector<std::string> &more = {}) {
        std::vector<std::string> args = {kHexview, "--menu"};
        args.insert(args.end(), more.begin(), more.end());
        start(args);
        Window w = findWindow();
        EXPECT_NE(w, 0u) << slurp(dir / "err.txt");
        settle();
        return w;
    }
    // From the main menu to a configuration page, by the mouse.
    void openConfigPage(Window w, int itemY) {
        click(w, kMainMenuX, kConfigItemY);
        settle(900);
        click(w, kConfigMenuX, itemY);
        settle();
    }
    // A fresh start shown at a configuration page; 0 without a window.
    Window startAtPage(int itemY) {
        Window w = startInMenu();
        if (w) openConfigPage(w, itemY);
        return w;
    }
    // Closed as the user closes it; the run ends cleanly.
    void closeAndWait(Window w) {
        closeWindow(w);
        int code = waitExit(pcfx, std::chrono::seconds(20));
        pcfx = -1;
        EXPECT_EQ(code, 0) << slurp(dir / "err.txt");
    }

    // A value of pcfx.ini, "" when the key is not in the section.
    std::string iniValue(const std::string &section, const std::string &key) {
        std::ifstream in(dir / "home" / "pcfx.ini");
        std::string line, current;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') current = line;
            else if (current == "[" + section + "]" && line.rfind(key + "=", 0) == 0)
                return line.substr(key.size() + 1);
        }
        return "";
    }
    // Whether pcfx.cfg holds the 32-bit words in a row: {KeyCode, action} of a
    // key map, {kind, index, action} of a controller's input.
    bool cfgHolds(std::initializer_list<u32> words) {
        std::string cfg = slurp(dir / "home" / "pcfx.cfg");
        std::string row(reinterpret_cast<const char *>(words.begin()), words.size() * sizeof(u32));
        return cfg.find(row) != std::string::npos;
    }

    // Window points of the menus at the default 598 x 448 window.
    static constexpr int kMainMenuX = 100, kConfigItemY = 182, kConfigMenuX = 215;
    static constexpr int kGamepadItemY = 170, kVideoItemY = 221, kGuiItemY = 255;

    // What a window manager sends when the user closes the window.
    void closeWindow(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, w, False, NoEventMask, &e);
        XFlush(x);
    }
};

TEST_F(PcfxWindow, ShowsTheBootedDiscPagesByKeyTakesScreenshotsAndClosesCleanly) {
    const Reference &ref = hexviewReference();
    ASSERT_TRUE(ref.text.contains("FX Hexview")) << ref.text.dump();
    std::vector<std::string> args = {kHexview, "--stats"};
    for (const char *const *o = kHeadlessPlainPicture; *o; ++o) args.insert(args.end(), {"--set", *o});
    start(args);
    Window w = findWindow();
    ASSERT_NE(w, 0u) << slurp(dir / "err.txt");

    // The window takes the size the view asks for (the 336-dot picture at
    // twice its size) and shows the viewer's screen as the headless run reads it.
    ScreenText shown = waitForScreen(w, [&](const ScreenText &t) { return t.rows == ref.text.rows; });
    EXPECT_EQ(shown.rows, ref.text.rows) << "window:\n" << shown.dump() << "headless:\n" << ref.text.dump();
    EXPECT_TRUE(shown.contains("00008000 - 000080FF")) << shown.dump();
    EXPECT_EQ(lastWidth, 672);
    EXPECT_EQ(lastHeight, 448);
    savePicture(lastPixels, lastWidth, lastHeight, kWindowPng);

    // Up typed through the X server pages as the pad's UP does.
    ASSERT_EQ(shell(xdo("windowfocus --sync " + std::to_string(w))), 0);
    ASSERT_EQ(shell(xdo("key --delay 150 Up")), 0);
    ScreenText paged = waitForScreen(w, [](const ScreenText &t) { return t.contains("00008100 - 000081FF"); });
    EXPECT_TRUE(paged.contains("00008100 - 000081FF")) << paged.dump();

    // The screenshot hotkey (Backspace in the first key map) writes the picture.
    ASSERT_EQ(shell(xdo("key --delay 150 BackSpace")), 0);
    fs::path shot;
    for (int tries = 0; tries < 40 && shot.empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (const auto &e : fs::directory_iterator(dir / "home"))
            if (e.path().extension() == ".png") shot = e.path();
    }
    ASSERT_FALSE(shot.empty()) << "no screenshot in " << (dir / "home");
    std::vector<u32> shotPixels;
    int sw = 0, sh = 0;
    ASSERT_TRUE(loadPng(shot, &shotPixels, &sw, &sh)) << shot;
    fs::copy_file(shot, kScreenshotPng, fs::copy_options::overwrite_existing);
    HeadlessFrame f;
    f.pixels = shotPixels.data();
    f.pitch = sw;
    f.width = sw;
    f.height = sh;
    ScreenText fromShot = readScreen(f, ref.glyphs);
    // The core's screenshot reads as the window does.
    EXPECT_EQ(fromShot.rows, paged.rows) << "screenshot:\n" << fromShot.dump() << "window:\n" << paged.dump();
    EXPECT_TRUE(fromShot.contains("00008100 - 000081FF")) << fromShot.dump();

    closeWindow(w);
    int code = waitExit(pcfx, std::chrono::seconds(20));
    pcfx = -1;
    std::string out = slurp(dir / "out.txt");
    EXPECT_EQ(code, 0) << slurp(dir / "err.txt");
    EXPECT_NE(out.find("keys pressed: 2\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("frames shown: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("audio underruns: "), std::string::npos) << out;  // counted; the figure depends on the load
    // The orderly shut-down wrote the settings, the key bindings and the play time.
    EXPECT_TRUE(fs::is_regular_file(dir / "home" / "pcfx.ini"));
    EXPECT_TRUE(fs::is_regular_file(dir / "home" / "pcfx.cfg"));
    EXPECT_TRUE(fs::is_regular_file(dir / "home" / "time.dat"));
}

TEST_F(PcfxWindow, MenuOptionOpensTheMainMenu) {
    // The same start headless: its presented screen after the menu slid in.
    HeadlessMachine machine;
    HeadlessConfig config;
    config.disc = kHexview;
    config.menu = true;
    std::string error;
    ASSERT_TRUE(machine.start(config, &error) && machine.runFrames(120, &error)) << error;
    HeadlessFrame menu = machine.frame();
    std::vector<u32> reference(menu.pixels, menu.pixels + static_cast<size_t>(menu.pitch) * menu.height);
    int refWidth = menu.width, refHeight = menu.height, refPitch = menu.pitch;
    machine.stop();

    start({kHexview, "--menu"});
    Window w = findWindow();
    ASSERT_NE(w, 0u) << slurp(dir / "err.txt");
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the menu has slid in
    int width = 0, height = 0;
    std::vector<u32> pixels = grab(w, &width, &height);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height);
    savePicture(pixels, width, height, kMainMenuPng);
    ASSERT_EQ(width, refWidth);
    ASSERT_EQ(height, refHeight);
    // The backdrop scrolls behind the menu's see-through panel; the entries'
    // white letters stand still, and the window shows them where the headless run did.
    auto letter = [](u32 rgb) {
        return ((rgb >> 16) & 0xFF) > 0xC0 && ((rgb >> 8) & 0xFF) > 0xC0 && (rgb & 0xFF) > 0xC0;
    };
    long differ = 0, ink = 0;
    for (int y = 64; y < 256; ++y)
        for (int xx = 64; xx < 196; ++xx) {
            u32 r = reference[static_cast<size_t>(y) * refPitch + xx];
            bool want = letter(((r & 0xFF) << 16) | (r & 0xFF00) | ((r >> 16) & 0xFF));
            ink += want;
            differ += want != letter(pixels[static_cast<size_t>(y) * width + xx]);
        }
    EXPECT_GT(ink, 500);  // BOOT CD, RESET, PLAY, SAVE STATE, CONFIG, ABOUT, QUIT
    // Edge pixels of the smoothed letters take some of the backdrop's colour.
    EXPECT_LE(differ, ink / 100) << "of " << ink << " letter pixels in the menu";
    closeWindow(w);
    EXPECT_EQ(waitExit(pcfx, std::chrono::seconds(20)), 0) << slurp(dir / "err.txt");
    pcfx = -1;
}

TEST_F(PcfxWindow, SigintEndsTheRunCleanly) {
    start({"--stats"});
    ASSERT_NE(findWindow(), 0u) << slurp(dir / "err.txt");
    kill(pcfx, SIGINT);
    int code = waitExit(pcfx, std::chrono::seconds(20));
    pcfx = -1;
    EXPECT_EQ(code, 0) << slurp(dir / "err.txt");
    EXPECT_TRUE(fs::is_regular_file(dir / "home" / "pcfx.ini"));
    EXPECT_TRUE(fs::is_regular_file(dir / "home" / "pcfx.cfg"));
}

// The check box of the GUI page, clicked once, turns its setting off.
TEST_F(PcfxWindow, ACheckBoxClickedOnceChangesItsSetting) {
    Window w = startAtPage(kGuiItemY);
    ASSERT_NE(w, 0u);
    click(w, 342, 167);  // "Background scrolling", on by default
    closeAndWait(w);
    EXPECT_EQ(iniValue("misc", "background_scrolling"), "n");
}

// The language drop-down opens on a click, and the entry chosen in it stays.
TEST_F(PcfxWindow, ADropDownOpensOnAClickAndItsChoiceSticks) {
    Window w = startAtPage(kGuiItemY);
    ASSERT_NE(w, 0u);
    int width = 0, height = 0;
    std::vector<u32> before = grab(w, &width, &height);
    click(w, 450, 136);
    settle(500);
    std::vector<u32> open = grab(w, &width, &height);
    // The list of languages lies below the button, over the page.
    long changed = 0;
    for (int y = 146; y < 194; ++y)
        for (int x = 392; x < 510; ++x) changed += before[y * width + x] != open[y * width + x];
    EXPECT_GT(changed, 2000) << "the drop-down's list is shown";
    click(w, 415, 169);  // francais
    settle(500);
    closeAndWait(w);
    EXPECT_EQ(iniValue("misc", "language"), "1");
}

// The scan-line slider of the video page, dragged from its left end to its middle.
TEST_F(PcfxWindow, ASliderDraggedMovesItsValue) {
    Window w = startAtPage(kVideoItemY);
    ASSERT_NE(w, 0u);
    std::string id = std::to_string(w);
    ASSERT_EQ(shell(xdo("mousemove --window " + id + " 350 193 sleep 0.2 mousedown 1 sleep 0.2 mousemove --window " +
                        id + " 390 193 sleep 0.2 mousemove --window " + id + " 430 193 sleep 0.2 mouseup 1")),
              0);
    settle(500);
    closeAndWait(w);
    int value = std::atoi(iniValue("video", "scanlines").c_str());
    EXPECT_GE(value, 12);  // 0 to 40 over the slider's track
    EXPECT_LE(value, 28);
}

// Keys bound on the keyboard page are in pcfx.cfg after a restart: one with
// the keys doing all but the pointing (the page itself takes no keys), one by
// the mouse alone.
TEST_F(PcfxWindow, KeysBoundOnTheKeyboardPageStayAfterARestart) {
    // Each step waits for the screen to answer the one before.
    Window w = startInMenu({"--set", "[misc]background_scrolling=n"});
    ASSERT_NE(w, 0u);
    const auto step = [&](int milliseconds, auto input) {
        std::vector<u32> before = grab(w);
        input();
        settleAfter(w, before, milliseconds);
    };
    // A key at a time: two presses of one key between two looks of a slow
    // window count as one.
    const auto keysOneByOne = [&](int milliseconds, const std::string &names) {
        std::istringstream in(names);
        for (std::string name; in >> name;) step(milliseconds, [&] { keys(w, name); });
    };
    // The menus by the cursor keys and Enter: CONFIG, then KEYBOARD.
    keysOneByOne(100, "Down Down Down Down Down Down Down");
    step(900, [&] { keys(w, "Return"); });
    keysOneByOne(100, "Down Down");
    step(1200, [&] { keys(w, "Return"); });
    // X pointed at with the mouse; in its pop-up UP RIGHT DOWN LEFT, I, II,
    // and D (the pad's I) chooses.
    step(600, [&] { click(w, 138, 323); });
    keysOneByOne(100, "Down Down Down Down Down Down");
    step(500, [&] { keys(w, "d"); });
    // Z by the mouse: its pop-up, then BUTTON I of player 1.
    step(600, [&] { click(w, 118, 323); });
    step(500, [&] { click(w, 158, 217); });
    closeAndWait(w);

    // The restart reads both bindings back and writes them again.
    w = startInMenu();
    ASSERT_NE(w, 0u);
    closeAndWait(w);
    EXPECT_TRUE(cfgHolds({87, 0x103})) << "X: player 1's button II";
    EXPECT_TRUE(cfgHolds({89, 0x104})) << "Z: player 1's button I";
}

// Escape with the default esc_key_mode, in a game started from the command
// line, ends the run and saves what closing the window saves.
TEST_F(PcfxWindow, EscapeInAGameStartedDirectlyQuitsAndSaves) {
    start({kHexview});
    Window w = findWindow();
    ASSERT_NE(w, 0u) << slurp(dir / "err.txt");
    settle();
    keys(w, "Escape");
    int code = waitExit(pcfx, std::chrono::seconds(20));
    pcfx = -1;
    EXPECT_EQ(code, 0) << slurp(dir / "err.txt");
    for (const char *name : {"pcfx.ini", "pcfx.cfg", "time.dat"})
        EXPECT_TRUE(fs::is_regular_file(dir / "home" / name)) << name;
}

// The gamepad page with a game controller connected (SDL's virtual one, in
// this process's own front end): the first button's action box, pointed at
// and clicked, opens the actions, and the one chosen is the button's binding
// in pcfx.cfg. The page with the new action is kept as pcfx-gamepad-page.png.
TEST_F(PcfxWindow, AControllerButtonIsReassignedOnTheGamepadPage) {
#ifdef __SANITIZE_ADDRESS__
    // What SDL's X and D-Bus libraries keep cannot be told apart from a leak
    // here; the front end's own blocks are checked on the dummy drivers (test_sdl).
    __lsan_disable();
#endif
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    ASSERT_GE(attachVirtualPad("scripted pad"), 0) << SDL_GetError();

    sdlhost::FrontOptions options;
    options.baseDir = (dir / "home").string();
    fs::create_directories(options.baseDir);
    HostServices table{};
    std::string error;
    ASSERT_TRUE(sdlhost::frontStart(options, &table, &error)) << error;
    ASSERT_GT(cdromAddPath(kHexview, &error), 0) << error;

    // The user, on a thread of its own: the core runs on this one.
    bool driven = false;
    std::thread user([&] {
        Window w = findWindow();
        if (!w) return;
        settle();
        openConfigPage(w, kGamepadItemY);
        click(w, 399, 86);  // GUIDE's box on the controller's picture, bound to nothing
        settle(600);
        click(w, 440, 91);  // BUTTON I
        settle(600);
        int width = 0, height = 0;
        std::vector<u32> pixels = grab(w, &width, &height);
        savePicture(pixels, width, height, kGamepadPagePng);
        driven = true;
        closeWindow(w);
    });
    LaunchInfo launch{};
    const char *overrides[] = {nullptr};
    int code = coreEntry(&table, overrides, nullptr, &launch);
    user.join();
    sdlhost::frontStop();
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
    EXPECT_EQ(code, EXIT_OK);
    ASSERT_TRUE(driven) << "no window";
    // GUIDE is the controller's button 10; {kind 3 (button), index, action}.
    EXPECT_TRUE(cfgHolds({3, 10, 0x204})) << "GUIDE: player 1's button I";
}

}  // namespace
