/*
 * Answers the chips' requests for settings out of the one global store. A request by key goes
 * through a constant table that pairs the key with a member of the store; the video settings skip
 * the tables and are copied as one record. Nothing is cached here, so a call reads what the store
 * holds at that moment. machineInstallSettingLinks must run before a chip asks through its link
 * table.
 */
#include "machine/setting_links.h"

#include <cstddef>
#include <cstring>

#include "config/config_store.h"
#include "king/king_links.h"
#include "video/picture_layer.h"
#include "video/vce.h"
#include "video/vdc_links.h"

namespace {

// Holds a member pointer, not an address, so the tables can be constant and need no store until a
// lookup applies them to the live one.
template <typename Setting>
struct KeyedSetting {
    const char *key;
    Setting ConfigStore::*setting;
};

// The plain settings the chips ask for by key.
constexpr KeyedSetting<IntSetting> kSettings[] = {
    {"adpcm_interpolation", &ConfigStore::adpcm_interpolation},
    {"adpcm_lowpass", &ConfigStore::adpcm_lowpass},
    {"adpcm_audio_volume", &ConfigStore::adpcm_audio_volume},
    {"compress_state_file", &ConfigStore::compress_state_file},
};

// The list settings: the layers' horizontal windows.
constexpr KeyedSetting<IntListSetting> kLists[] = {
    {"bg_adjust_5mhz", &ConfigStore::bg_adjust_5mhz},
    {"bg_adjust_7mhz", &ConfigStore::bg_adjust_7mhz},
    {"mjpeg_adjust_5mhz", &ConfigStore::mjpeg_adjust_5mhz},
    {"mjpeg_adjust_7mhz", &ConfigStore::mjpeg_adjust_7mhz},
};

// The store's setting of a key in the table; null for another key or no store.
template <typename Setting, std::size_t N>
const Setting *findSetting(const KeyedSetting<Setting> (&table)[N], const char *key) {
    if (!gConfigStore.live()) return nullptr;
    for (const auto &entry : table)
        if (!std::strcmp(key, entry.key)) return &((*gConfigStore).*entry.setting);
    return nullptr;
}

}  // namespace

int settingFromStore(const char *key, i32 *value) {
    const IntSetting *setting = findSetting(kSettings, key);
    if (!setting) return 0;
    *value = setting->value;
    return 1;
}

int settingItemFromStore(const char *key, u32 index, i32 *value) {
    const IntListSetting *list = findSetting(kLists, key);
    // Read into a local first, so the caller's value stays untouched when the key is unknown or
    // the list refuses the index.
    int item = 0;
    if (!list || !list->get(&item, index)) return 0;
    *value = item;
    return 1;
}

void videoSettingsFromStore(VideoSettings *out) {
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
    // have5 is set only when both items were read. If item 0 fails, item 1 is not tried and
    // adjust5[1] keeps what the caller had there; have7 works the same way.
    out->have5 = store.vdc_adjust_5mhz.get(&out->adjust5[0], 0) && store.vdc_adjust_5mhz.get(&out->adjust5[1], 1);
    out->have7 = store.vdc_adjust_7mhz.get(&out->adjust7[0], 0) && store.vdc_adjust_7mhz.get(&out->adjust7[1], 1);
}

void machineInstallSettingLinks() {
    gKingLinks.setting = settingFromStore;
    gKingLinks.settingItem = settingItemFromStore;
    gVdcLinks.readSettings = videoSettingsFromStore;
    gVceLinks.readSettings = videoSettingsFromStore;
    gPictureLayerLinks.settingItem = settingItemFromStore;
}
