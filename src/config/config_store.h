// The settings object: one setting object per key, named like its pcfx.ini
// key, the current value in .value. A live setting whose file line is a pair
// (windowed value, fullscreen value) has the pair beside it as <key>_pair.
// Files: config_store.cpp (store, folders, overrides), settings.cpp (setting objects).
#pragma once
#include "core/memory.h"
#include "core/text_string.h"
#include "core/types.h"
#include "gui/gui_message.h"

class Widget;
class ConfigStore;


class IntSetting {
public:
    static constexpr u32 kMaxListeners = 8;

    i32 keyId = 0;
    i32 value = 0;
    i32 minimum = 0;
    i32 maximum = 0;
    ConfigStore *owner = nullptr;
    Widget *listeners[kMaxListeners] = {};
    u32 listenerCount = 0;

    void define(i32 key, i32 initial, i32 low, i32 high, ConfigStore *store);
    // Clamps; on a change notifies the listeners, then the owner (its result).
    int set(i32 newValue);
    int addListener(Widget *listener);
};

class IntListSetting {
public:
    static constexpr u32 kMaxValues = 8;

    i32 keyId = 0;
    u32 count = 0;
    i32 values[kMaxValues] = {};
    i32 defaults[kMaxValues] = {};
    i32 minimum[kMaxValues] = {};
    i32 maximum[kMaxValues] = {};

    void define(i32 key, u32 valueCount, const i32 *initial, const i32 *low, const i32 *high);
    i32 valueAt(u32 index) const { return index < count ? values[index] : 0; }
    int get(int *out, u32 index) const;
    void resetToDefaults();
};

// Indexes of the resolved display-mode codes.
enum : int { RES_256 = 0, RES_320, RES_336, RES_352, RES_GUI, RES_COUNT };

class ConfigStore {
public:
    ConfigStore() = default;
    ConfigStore(const ConfigStore &) = delete;
    ConfigStore &operator=(const ConfigStore &) = delete;
    ~ConfigStore() { close(); }

    int init(int flags, const char **overrides);
    void close();
    void resetKey(i32 keyId);
    // Reaction to a changed integer setting (the owner's MSG_SETTING_CHANGED).
    int onSettingChanged(i32 keyId, i32 newValue);
    int onDisplayMode(int width, int height, int code);

    // Folders, each ending with the path separator.
    const char *configDir() const { return folder_[0].text(); }
    const char *patchesDir() const { return folder_[1].text(); }
    const char *screenshotsDir() const { return folder_[2].text(); }
    const char *previewsDir() const { return folder_[3].text(); }
    const char *savedGamesDir() const { return folder_[4].text(); }
    const char *sramDir() const { return folder_[5].text(); }

    IntSetting *findInt(i32 keyId);
    IntListSetting *findList(i32 keyId);

    i32 resolvedMode[RES_COUNT] = {};

    // [video]
    IntSetting windowed, desktop, screen_width, screen_height, screen_depth;
    IntSetting screen_ratio, vsync, fullscreen, wide, filter;
    IntListSetting screen_ratio_pair, vsync_pair, fullscreen_pair, wide_pair, filter_pair;
    IntSetting color_correction;
    IntSetting gamma, contrast, saturation, brightness;
    IntListSetting gamma_pair, contrast_pair, saturation_pair, brightness_pair;
    IntSetting custom_resolution;
    IntListSetting res_256, res_320, res_336, res_352, res_gui;
    // [audio]
    IntSetting noise_level, noise_volume, noise_filter, interpolation_mode;
    IntSetting linear_interpolation_level, cubic_interpolation_level;
    IntSetting master_audio_volume, psg_audio_volume, adpcm_audio_volume, cd_audio_volume;
    IntSetting adpcm_interpolation, adpcm_lowpass, psg_channels_mask;
    IntSetting psg_enable, adpcm_enable, cd_enable, smoothing;
    // [cdrom], [cdda]
    IntSetting drive, drive_letter, speed, cache, cache_size;
    IntSetting buffers, buffer_size, delay;
    // [gamepad], [keyboard]
    IntSetting auto_calibration_1, auto_calibration_2, config;
    // [emulation], [misc]
    IntSetting frame_delay, language, compress_state_file;
    // [pcfx]
    IntSetting cpu_clock, screen_width_5mhz, screen_width_7mhz;
    IntListSetting mjpeg_adjust_5mhz, mjpeg_adjust_7mhz, bg_adjust_5mhz, bg_adjust_7mhz;
    IntListSetting vdc_adjust_5mhz, vdc_adjust_7mhz;

private:
    static constexpr int kFolders = 6;
    String folder_[kFolders];
    int initialised_ = 0;

    void defineAll();
    int buildFolders();
    int applyOverride(const char *text);
    void loadLiveValues();
};

extern CoreGlobal<ConfigStore> gConfigStore;
