/*
 * Turns SDL's mode array into the core's list: the desktop mode first, then the usable rest,
 * sorted and without duplicates.
 */
#include "sdl/sdl_modes.h"

#include <algorithm>
#include <tuple>

namespace sdlhost {

int modeDepth(Uint32 format) {
    switch (SDL_BYTESPERPIXEL(format)) {
    case 4: return 32;
    case 2: return 16;
    default: return 0;
    }
}

std::vector<DisplayMode> buildModeList(const SDL_DisplayMode *modes, int count, const SDL_DisplayMode &desktop) {
    std::vector<DisplayMode> list;
    int desktopDepth = modeDepth(desktop.format);
    // A desktop format that modeDepth rejects is still entered, as 32 bits, whereas listed modes
    // of such a format are skipped below.
    if (desktop.w > 0 && desktop.h > 0)
        list.push_back({static_cast<u32>(desktop.w), static_cast<u32>(desktop.h),
                        static_cast<u32>(desktopDepth ? desktopDepth : 32),
                        static_cast<u32>(std::max(desktop.refresh_rate, 0))});
    // Refresh rate is left out, so 1920x1080 at 32 bits appears once even if SDL lists it at 144
    // and 60 Hz.
    auto same = [](const DisplayMode &a, const DisplayMode &b) {
        return a.width == b.width && a.height == b.height && a.depth == b.depth;
    };
    std::vector<DisplayMode> rest;
    for (int i = 0; modes && i < count; ++i) {
        int depth = modeDepth(modes[i].format);
        if (!depth || modes[i].w <= 0 || modes[i].h <= 0) continue;
        DisplayMode m{static_cast<u32>(modes[i].w), static_cast<u32>(modes[i].h), static_cast<u32>(depth),
                      static_cast<u32>(std::max(modes[i].refresh_rate, 0))};
        // SDL lists the highest refresh rate of a size first: keep that one.
        auto seen = [&](const DisplayMode &other) { return same(other, m); };
        if (std::any_of(list.begin(), list.end(), seen) || std::any_of(rest.begin(), rest.end(), seen)) continue;
        rest.push_back(m);
    }
    std::stable_sort(rest.begin(), rest.end(), [](const DisplayMode &a, const DisplayMode &b) {
        // Depth is swapped between the two sides, so it sorts downwards while the size sorts
        // upwards: 640x480x32, 640x480x16, 800x600x32.
        return std::tie(a.width, a.height, b.depth) < std::tie(b.width, b.height, a.depth);
    });
    list.insert(list.end(), rest.begin(), rest.end());
    return list;
}

}  // namespace sdlhost
