/*
 * Shows the core's finished frames in an SDL window and answers its display-mode and pointer
 * calls. displayStart lists the modes and makes a hidden window, while displayFill keeps the
 * software renderer's functions from the service table and puts wrappers in their place, so that a
 * mode change or a present runs the renderer's step together with the window's. A refused mode
 * change falls back to the last accepted one. Each shown frame leaves a time stamp, from which
 * presentStats works out the frame rate; a mutex guards the stamps and their count.
 */
#include "sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <vector>

#include "render/render_dump.h"
#include "sdl/sdl_modes.h"

namespace sdlhost {
namespace {

constexpr u32 kCodeWindow = 0x010;  // DisplayModeCode kinds
constexpr u32 kCodeDesktop = 0x020;
constexpr u32 kCodeFullscreen = 0x100;
constexpr int kPaceWindow = 600;

SDL_Window *gWindow = nullptr;
SDL_Renderer *gRenderer = nullptr;
SDL_Texture *gTexture = nullptr;
int gTextureW = 0, gTextureH = 0;
u64 gTextureFrame = 0;  // the presented frame the texture holds (0: none)
std::vector<DisplayMode> gModes;
SDL_DisplayMode gDesktop{};
bool gShown = false;

// The mode the window shows now; a refused switch comes back to it.
struct Current {
    bool set = false;
    int width = 0, height = 0, code = 0;
} gCurrent;

// The software renderer's own slots, wrapped.
int (*gRenderSetMode)(int, int, int, int, int, int, int) = nullptr;
void (*gRenderPresent)() = nullptr;
void (*gRenderDisplaySize)(int *, int *) = nullptr;
void (*gSetPointer)(int, int) = nullptr;

std::mutex gStatsLock;
// A ring indexed by gPresents, with one slot more than kPaceWindow because 600 intervals need 601
// stamps.
std::array<std::chrono::steady_clock::time_point, kPaceWindow + 1> gTimes;
long gPresents = 0;

int modeCount() { return static_cast<int>(gModes.size()); }

// The pointer handed out leads into gModes and holds only until displayStart builds the list anew.
// Returns 0 for an index out of range or a null mode.
int getMode(int index, const DisplayMode **mode) {
    if (index < 0 || index >= modeCount() || !mode) return 0;
    *mode = &gModes[index];
    return 1;
}

void desktopSize(int *width, int *height, int *depth) {
    if (width) *width = gDesktop.w;
    if (height) *height = gDesktop.h;
    // A desktop format for which modeDepth gives 0 is reported as 32 bits.
    if (depth) *depth = modeDepth(gDesktop.format) ? modeDepth(gDesktop.format) : 32;
}

void applyVsync(int mode) {
    if (gRenderer) SDL_RenderSetVSync(gRenderer, mode != 0 ? 1 : 0);
}

// Windowed, desktop or a full-screen mode of the display, by the mode code.
bool switchWindow(int width, int height, int code) {
    u32 kind = static_cast<u32>(code);
    // The masks drop the low digit, so 0x013 counts as 0x010. Full screen is tested first and by
    // its top digit alone: 0x120 is full screen, although its middle digit matches the desktop
    // kind.
    if ((kind & 0xf00) == kCodeFullscreen) {
        SDL_DisplayMode want{};
        want.w = width;
        want.h = height;
        SDL_DisplayMode found{};
        int display = SDL_GetWindowDisplayIndex(gWindow);
        // SDL may answer with a larger mode than asked for, so anything but the exact size is
        // refused. A negative display index falls back to display 0.
        if (!SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &found) || found.w != width ||
            found.h != height) {
            SDL_SetError("the display has no %dx%d mode", width, height);
            return false;
        }
        if (SDL_SetWindowDisplayMode(gWindow, &found) != 0) return false;
        return SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN) == 0;
    }
    if ((kind & 0xff0) == kCodeDesktop) return SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    // Full screen is left before the size is set, so that the size applies to the ordinary window.
    // Centring happens only until the window is first shown; later switches leave it where the
    // user put it.
    if (SDL_SetWindowFullscreen(gWindow, 0) != 0) return false;
    SDL_SetWindowSize(gWindow, width, height);
    if (!gShown) SDL_SetWindowPosition(gWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return true;
}

// After a refused switch: the window, the renderer's screen and the scaling of the mode that stays.
void restoreMode() {
    // gCurrent is set only by a fully accepted mode and cleared by displayStop, so when set is
    // true there is a window and a size that worked. Before the first accepted mode there is
    // nothing to go back to.
    if (!gCurrent.set) return;
    switchWindow(gCurrent.width, gCurrent.height, gCurrent.code);
    gRenderSetMode(gCurrent.width, gCurrent.height, 32, 0, gCurrent.code, 0, 0);
    SDL_RenderSetLogicalSize(gRenderer, gCurrent.width, gCurrent.height);
}

// The window appears with the first mode, or the first frame shown before one.
void show() {
    if (gShown || !gWindow) return;
    SDL_ShowWindow(gWindow);
    gShown = true;
}

// The window switches first, then the renderer makes its screen, then SDL's logical size follows;
// a failure at any of these steps leads to the same fallback. Returns 1 when the mode is in force
// and 0 when it was refused.
int setDisplayMode(int width, int height, int bits, int refresh, int code, int fullscreen, int vsync) {
    u32 kind = static_cast<u32>(code);
    bool known = (kind & 0xf00) == kCodeFullscreen || (kind & 0xff0) == kCodeWindow || (kind & 0xff0) == kCodeDesktop;
    bool ok = false;
    if (!gWindow || !known || width <= 0 || height <= 0) SDL_SetError("no such mode");
    else if (switchWindow(width, height, code)) {
        if (!gRenderSetMode(width, height, bits, refresh, code, fullscreen, vsync))
            SDL_SetError("the renderer cannot make a %dx%d screen", width, height);
        else ok = SDL_RenderSetLogicalSize(gRenderer, width, height) == 0;
    }
    if (!ok) {
        // Logged before restoreMode, whose own SDL calls may replace the error text.
        SDL_Log("display mode %dx%d (code 0x%03x) refused: %s", width, height, code, SDL_GetError());
        restoreMode();
        return 0;
    }
    gCurrent = {true, width, height, code};
    applyVsync(vsync);
    show();
    return 1;
}

// The software renderer presents (its screen trades buffers with the shown
// frame), and the texture takes the frame only when it is a new one.
void present() {
    if (!gRenderer) return;
    gRenderPresent();
    int w = 0, h = 0;
    u64 frame = 0;
    // Without a finished frame the window is left as it is, and nothing is counted as shown.
    const u32 *pixels = hostRenderPresentedFrame(&w, &h, &frame);
    if (!pixels) return;
    if (!gTexture || gTextureW != w || gTextureH != h) {
        if (gTexture) SDL_DestroyTexture(gTexture);
        gTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        gTextureW = gTexture ? w : 0;
        gTextureH = gTexture ? h : 0;
        // A new texture has no picture yet; 0 makes the frame comparison below upload one, even if
        // this frame was already in the old texture.
        gTextureFrame = 0;
        if (!gTexture) {
            SDL_Log("no texture for the %dx%d screen: %s", w, h, SDL_GetError());
            return;
        }
    }
    show();
    // the window scales as the core scales the emulated picture: smoothly with filtering on
    SDL_SetTextureScaleMode(gTexture, hostRenderPictureFiltered() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Presenting the same frame again skips the upload but still redraws and counts. The row
    // length is w * 4 because RGBA32 takes four bytes a pixel.
    if (gTextureFrame != frame) SDL_UpdateTexture(gTexture, nullptr, pixels, w * 4);
    gTextureFrame = frame;
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    // Cleared to black each time, since the back buffer's content is not kept after a present and
    // the bars beside the picture are not covered by the copy.
    SDL_RenderClear(gRenderer);
    SDL_RenderCopy(gRenderer, gTexture, nullptr, nullptr);
    SDL_RenderPresent(gRenderer);

    std::lock_guard<std::mutex> lock(gStatsLock);
    gTimes[gPresents % gTimes.size()] = std::chrono::steady_clock::now();
    ++gPresents;
}

// The core moves the pointer to the item it navigates to; only a focused
// window takes the user's pointer.
void setPointer(int x, int y) {
    // The wrapped slot is told even when the window has no focus; only the move of the real
    // pointer depends on it. The position is in screen pixels and is turned into window
    // coordinates before the warp.
    if (gSetPointer) gSetPointer(x, y);
    if (!gWindow || !windowFocused() || !gRenderer) return;
    int wx = 0, wy = 0;
    SDL_RenderLogicalToWindow(gRenderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
    SDL_WarpMouseInWindow(gWindow, wx, wy);
}

}  // namespace

bool displayStart(bool vsync, std::string *error) {
    // Makes a repeated start possible: whatever an earlier one left is destroyed first.
    displayStop();
    if (SDL_GetDesktopDisplayMode(0, &gDesktop) != 0) {
        *error = std::string("no display mode: ") + SDL_GetError();
        return false;
    }
    std::vector<SDL_DisplayMode> modes;
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) == 0) modes.push_back(m);
    }
    gModes = buildModeList(modes.data(), static_cast<int>(modes.size()), gDesktop);
    gWindow = SDL_CreateWindow("pcfx", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!gWindow) {
        *error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    gRenderer = SDL_CreateRenderer(gWindow, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!gRenderer) {
        *error = std::string("no renderer for the window: ") + SDL_GetError();
        displayStop();
        return false;
    }
    // The core's screen is scaled to the window with its own aspect, bars beside it.
    SDL_RenderSetLogicalSize(gRenderer, 640, 480);
    std::lock_guard<std::mutex> lock(gStatsLock);
    gPresents = 0;
    return true;
}

// Texture, renderer and window go in this order, as each depends on the next. Cleared handles make
// a second call harmless and turn present, show and setPointer into calls that leave the window
// alone.
void displayStop() {
    if (gTexture) SDL_DestroyTexture(gTexture);
    if (gRenderer) SDL_DestroyRenderer(gRenderer);
    if (gWindow) SDL_DestroyWindow(gWindow);
    gTexture = nullptr;
    gRenderer = nullptr;
    gWindow = nullptr;
    gTextureW = gTextureH = 0;
    gTextureFrame = 0;
    gShown = false;
    gCurrent = {};
}

// The old slots must be saved before they are replaced. Call it once per table: a second call
// would save present as gRenderPresent, and present would then call itself without end.
void displayFill(HostServices &table) {
    gRenderSetMode = table.hostSetDisplayMode;
    gRenderPresent = table.hostPresent;
    gRenderDisplaySize = table.hostGetDisplaySize;
    gSetPointer = table.hostSetMousePos;
    table.hostDisplayModeCount = modeCount;
    table.hostGetDisplayMode = getMode;
    table.hostGetDesktopSize = desktopSize;
    table.hostPresent = present;
    table.hostSetVsync = applyVsync;
    table.hostSetDisplayMode = setDisplayMode;
    table.hostSetMousePos = setPointer;
}

void windowToScreen(int x, int y, int *screenX, int *screenY) {
    int w = 640, h = 480;
    // No scaling is done here, because with a logical size set SDL already reports mouse events in
    // screen coordinates. Positions over the bars fall outside and are clamped: on a 640-pixel
    // screen, x = 700 becomes 639.
    if (gRenderDisplaySize) gRenderDisplaySize(&w, &h);
    *screenX = std::clamp(x, 0, w > 0 ? w - 1 : 0);
    *screenY = std::clamp(y, 0, h > 0 ? h - 1 : 0);
}

bool windowFocused() { return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_INPUT_FOCUS); }
unsigned windowId() { return gWindow ? SDL_GetWindowID(gWindow) : 0; }

PresentStats presentStats() {
    std::lock_guard<std::mutex> lock(gStatsLock);
    PresentStats s;
    s.presents = gPresents;
    // After 1000 presents span is min(999, 600) = 600, so last is slot 999 % 601 = 398 and first
    // is slot 399, the oldest stamp. With no present or just one, span is below 1 and the rate
    // stays 0.
    int span = static_cast<int>(std::min<long>(gPresents - 1, kPaceWindow));
    if (span > 0) {
        auto last = gTimes[(gPresents - 1) % gTimes.size()];
        auto first = gTimes[(gPresents - 1 - span) % gTimes.size()];
        double seconds = std::chrono::duration<double>(last - first).count();
        s.recentFrames = span;
        s.recentFps = seconds > 0 ? span / seconds : 0;
    }
    return s;
}

}  // namespace sdlhost
