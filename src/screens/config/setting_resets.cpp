/*
 * Writes fixed tables of values into a config store. Each reset function hands its table to
 * apply(), which sets the rows from top to bottom, so the order of rows is the order in which
 * reactions run.
 */
#include "screens/config/setting_resets.h"

#include "config/config_store.h"

namespace {
// A pointer to member names the setting without a store, so the tables can be constant and serve
// whichever store is passed.
struct SettingValue {
    IntSetting ConfigStore::*setting;
    i32 value;
};

void apply(ConfigStore &store, const SettingValue *values, int count) {
    for (int i = 0; i < count; ++i) (store.*values[i].setting).set(values[i].value);
}

const SettingValue kAudio[] = {
    {&ConfigStore::master_enable, 1},
    {&ConfigStore::psg_enable, 1},
    {&ConfigStore::adpcm_enable, 1},
    {&ConfigStore::cd_enable, 1},
    {&ConfigStore::interpolation_mode, 1},
    {&ConfigStore::psg_channels_mask, 63},
    {&ConfigStore::adpcm_interpolation, 1},
    {&ConfigStore::adpcm_lowpass, 1},
    {&ConfigStore::psg_audio_volume, 10},  // below the key's own default of 31
    {&ConfigStore::adpcm_audio_volume, 31},
    {&ConfigStore::cd_audio_volume, 31},
    {&ConfigStore::linear_interpolation_level, 2},
    {&ConfigStore::cubic_interpolation_level, 2},
    {&ConfigStore::noise_level, 0},
    {&ConfigStore::noise_volume, 4},
    {&ConfigStore::noise_filter, 0},
};

// The four values of 20 are also passed to setPictureAdjust by VideoConfigPage::resetToDefaults;
// change both together.
const SettingValue kVideo[] = {
    {&ConfigStore::scanlines, 0},   {&ConfigStore::gamma, 20},       {&ConfigStore::contrast, 20},
    {&ConfigStore::saturation, 20}, {&ConfigStore::brightness, 20},  {&ConfigStore::custom_resolution, 0},
    {&ConfigStore::vsync, 0},       {&ConfigStore::filter, 0},       {&ConfigStore::high_res, 0},
    {&ConfigStore::fps_counter, 0}, {&ConfigStore::psg_vu_meter, 0}, {&ConfigStore::wide, 0},
    {&ConfigStore::fullscreen, 0},  {&ConfigStore::screen_ratio, 1},
};
}  // namespace

// The count comes from the array itself, so an added row needs no other edit.
void resetAudioSettings(ConfigStore &store) { apply(store, kAudio, sizeof kAudio / sizeof kAudio[0]); }

void resetVideoPictureSettings(ConfigStore &store) { apply(store, kVideo, sizeof kVideo / sizeof kVideo[0]); }
