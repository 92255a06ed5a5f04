#include "video/video_settings.h"

#include "config/config_store.h"

// Defaults of the settings, for units run without a settings object.
void videoDefaultSettings(VideoSettings *out) { *out = {252, 336, 0, 36, 1, {2, 252}, {3, 336}, 1, 1}; }

void videoReadSettings(VideoSettings *out) {
    if (!gConfigStore.live()) {
        videoDefaultSettings(out);
        return;
    }
    const ConfigStore &store = *gConfigStore;
    out->screenWidth5 = store.screen_width_5mhz.value;
    out->screenWidth7 = store.screen_width_7mhz.value;
    out->wide = store.wide.value;
    out->colorCorrection = store.color_correction.value;
    out->compressState = store.compress_state_file.value;
    out->have5 = store.vdc_adjust_5mhz.get(&out->adjust5[0], 0) && store.vdc_adjust_5mhz.get(&out->adjust5[1], 1);
    out->have7 = store.vdc_adjust_7mhz.get(&out->adjust7[0], 0) && store.vdc_adjust_7mhz.get(&out->adjust7[1], 1);
}
