#include "video/video_settings.h"

// Defaults of the settings, for units run without a settings link.
void videoDefaultSettings(VideoSettings *out) { *out = {252, 336, 0, 36, 1, {2, 252}, {3, 336}, 1, 1}; }

LineAdjust readLineAdjust(SettingItemFn item, const char *key5, const char *key7) {
    i32 v[4] = {};
    const bool ok = item && item(key5, 0, &v[0]) && item(key5, 1, &v[1]) && item(key7, 0, &v[2]) && item(key7, 1, &v[3]);
    if (!ok) v[0] = v[2] = 4, v[1] = v[3] = 252;
    return {v[0], v[1], v[2], v[3]};
}
