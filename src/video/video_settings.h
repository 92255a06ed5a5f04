// The settings the video chips read, in one place.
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

// Reads the current values (defaults when no settings object exists).
void videoReadSettings(VideoSettings *out);
void videoDefaultSettings(VideoSettings *out);
