// The settings the video chips read, in one place. The chips read them
// through their links, which the machine installs (machine/setting_links.h);
// without a link they take the defaults.
#pragma once
#include "core/types.h"

struct VideoSettings {
    i32 screenWidth5;     // screen_width_5mhz
    i32 screenWidth7;     // screen_width_7mhz
    i32 wide;             // wide
    i32 colorCorrection;  // color_correction
    i32 compressState;    // compress_state_file
    i32 adjust5[2];       // vdc_adjust_5mhz (offset, width); valid when have5
    i32 adjust7[2];       // vdc_adjust_7mhz
    i32 have5, have7;
};

void videoDefaultSettings(VideoSettings *out);

// An item of a list setting by key: 1 with the value, 0 when it cannot be read.
using SettingItemFn = int (*)(const char *key, u32 index, i32 *value);

// A layer's horizontal window at 5 and 7 MHz: two list settings of (offset,
// width), both 4, 252 when any item cannot be read or there is no link.
struct LineAdjust {
    i32 offset5, width5, offset7, width7;
};
LineAdjust readLineAdjust(SettingItemFn item, const char *key5, const char *key7);
