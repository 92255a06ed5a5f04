// The video page's choices without its controls: the display-mode list,
// the caption of a display-mode code, and the exclusive vsync pair.
//   videoModeItems, screenModeCaption, vsyncClick      video_modes.cpp
#pragma once
#include "core/types.h"

struct DisplayMode;

// The host's description of fullscreen mode index; 1 when it has one.
using DisplayModeLookup = int (*)(int index, const DisplayMode **mode);

constexpr i32 kModeWindowed = 0x10;
constexpr i32 kModeDesktop = 0x20;
constexpr i32 kModeCustom = 0x30;
constexpr i32 kModeFullscreen = 0x100;  // + host mode index
constexpr i32 kZoomItemBase = 0x200;
constexpr i32 kRatioItemBase = 0x300;
constexpr i32 kRatioItemFullscreen = 0x305;

struct ModeItem {
    char text[32];
    i32 value;
};

// WINDOWED, DESKTOP, CUSTOM when offered, then host modes 1 to count - 1
// that the host describes (index 0 is never listed); at most max items.
int videoModeItems(ModeItem *out, int max, int offerCustom, int hostModes, DisplayModeLookup lookup);

// The mode button's caption for a display-mode code; 0 when the code
// leaves the caption as it is.
int screenModeCaption(char *out, u32 size, i32 code, int customResolution, DisplayModeLookup lookup);

// A click on vsync button 1 or 2 that left it on (nowOn) or off: the new
// vsync value; *uncheckOther says whether the other button goes off.
i32 vsyncClick(int button, int nowOn, int *uncheckOther);
