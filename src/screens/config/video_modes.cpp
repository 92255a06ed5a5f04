/*
 * Works out what the video page lists and shows: the display-mode items, the caption of a mode
 * code and the outcome of a vsync click. The functions keep no state and ask the host about its
 * modes through the lookup they are given. The list stores a host mode as kModeFullscreen plus its
 * index, and the caption function takes that code apart again.
 */
#include "screens/config/video_modes.h"

#include "core/format.h"
#include "core/host_types.h"
#include "core/text_utils.h"
#include "screens/ui_text.h"

int videoModeItems(ModeItem *out, int max, int offerCustom, int hostModes, DisplayModeLookup lookup) {
    int n = 0;
    auto add = [&](const char *text, i32 value) {
        if (n >= max) return;
        copyText(out[n].text, sizeof out[n].text, text);
        out[n++].value = value;
    };
    add(uiText(TXT_MODE_WINDOWED), kModeWindowed);
    add(uiText(TXT_MODE_DESKTOP), kModeDesktop);
    if (offerCustom) add(uiText(TXT_MODE_CUSTOM), kModeCustom);
    for (int i = 1; i < hostModes && n < max; ++i) {
        const DisplayMode *mode = nullptr;
        // A mode the host cannot describe is left out without renumbering: if mode 2 is missing,
        // the items carry 0x101 and 0x103, so a value still names its host mode.
        if (!lookup || !lookup(i, &mode) || !mode) continue;
        char text[32];
        // 0x10 prints the numbers in fixed cells, 0x1f the depth proportionally.
        coreFormat(text, sizeof text, "\x10% 4i x % 4i  \x1f(%i-bit)", static_cast<int>(mode->width),
                   static_cast<int>(mode->height), static_cast<int>(mode->depth));
        add(text, kModeFullscreen + i);
    }
    return n;
}

int screenModeCaption(char *out, u32 size, i32 code, int customResolution, DisplayModeLookup lookup) {
    // The mask keeps the hundreds digit, so host mode 16 (0x110) stays 0x110 and is not mistaken
    // for windowed (0x10).
    if ((code & 0xff0) == kModeWindowed) return copyText(out, size, uiText(TXT_MODE_WINDOWED)), 1;
    if ((code & 0xff0) == kModeDesktop) return copyText(out, size, uiText(TXT_MODE_DESKTOP)), 1;
    if ((code & 0xf00) != kModeFullscreen) return 0;
    if (customResolution) return copyText(out, size, uiText(TXT_MODE_CUSTOM)), 1;
    const DisplayMode *mode = nullptr;
    if (lookup && lookup(code & 0xff, &mode) && mode) {
        coreFormat(out, size < 32 ? size : 32, "%ix%ix%i", static_cast<int>(mode->width),
                   static_cast<int>(mode->height), static_cast<int>(mode->depth));
        return 1;
    }
    copyText(out, size, uiText(TXT_MODE_FULLSCREEN));
    return 1;
}

// Button 2 left on gives 2 and switches the other off; left off, it gives 0 and the other stays as
// it is.
i32 vsyncClick(int button, int nowOn, int *uncheckOther) {
    *uncheckOther = nowOn ? 1 : 0;
    return nowOn ? button : 0;
}
