// The settings object: one setting object per key, named like its pcfx.ini
// key (the value in effect in .value). A live display setting whose file
// line is a pair (windowed value, fullscreen value) has the pair beside it
// as <key>_pair; keys that share a name carry their section (video_driver,
// cdrom_driver, gamepad_config, setup_show; config is the keyboard's).
// Files: config_store.cpp (init, close, folders), display_banks.cpp
// (changed settings, display banks), ini_reader.cpp, ini_writer.cpp,
// ini_template.cpp, key_registry.cpp, settings.cpp (setting classes); what a
// change does to the units is app/config_reactions.cpp.
#pragma once
#include <atomic>

#include "config/key_registry.h"
#include "config/setting_values.h"

struct IniTemplateEntry;

// Indexes of the resolved display-mode codes.
enum : int { RES_256 = 0, RES_320, RES_336, RES_352, RES_GUI, RES_COUNT };

// The flag word kept per key id.
enum IniKeyFlags : u32 {
    FLAG_IN_FILE = 0x01,      // the file has a line for the key
    FLAG_PROGRAM_SET = 0x10,  // a path set by the program: the resolved path is written
    FLAG_RESET = 0x40,        // the value was empty, or the key was reset
    FLAG_HAS_VALUE = 0x80,    // the key is written with its value
};

constexpr u32 kSettingPathSize = 256;  // every path text, its NUL included
constexpr int kSettingPathKeys = 11;   // key ids 69..79

// The owner of every setting: told each change, it marks the key for the
// writer and hands the change on to its reactions.
class ConfigStore : public SettingListener {
public:
    ConfigStore();
    ConfigStore(const ConfigStore &) = delete;
    ConfigStore &operator=(const ConfigStore &) = delete;
    ~ConfigStore() { close(); }

    // Defaults, the host volume, the folders, then pcfx.ini with the
    // overrides. A missing or damaged pcfx.ini never fails it.
    int init(int flags, const char **overrides);
    // Writes pcfx.ini back (nothing when no lines were read) and frees the image.
    void close();
    void resetKey(i32 keyId);
    // The values of scanlines_pattern_<lines> for 2..6 lines; 0 and NULL else.
    u32 scanlinePattern(const i32 **out, int lines) const;

    // A changed integer setting: its key marked, then the reactions told.
    int settingChanged(i32 keyId, i32 newValue) override;
    // The windowed and fullscreen banks of the live display settings, on a
    // display-mode change (the GUI manager's); 1 when the new mode's bank
    // was loaded.
    int onDisplayMode(i32 code);

    // Folders, each ending with the path separator.
    const char *baseDir() const { return baseDir_; }
    const char *configDir() const { return path_[73 - KEY_PATH_FIRST]; }
    const char *patchesDir() const { return path_[74 - KEY_PATH_FIRST]; }
    const char *previewsDir() const { return path_[75 - KEY_PATH_FIRST]; }
    const char *screenshotsDir() const { return path_[76 - KEY_PATH_FIRST]; }
    const char *savedGamesDir() const { return path_[77 - KEY_PATH_FIRST]; }
    const char *sramDir() const { return path_[79 - KEY_PATH_FIRST]; }
    const char *romsPath(i32 *first, i32 *second) const;
    const char *systemCardPath(int n) const { return path_[n]; }
    // Paths set by the program: written back as resolved, not as read.
    void setRomsPath(const char *path, i32 a, i32 b);
    void setRomsPathText(const char *text);
    const char *setSystemCardPath(int n, const char *path);
    // The text of a path key as read, which the writer puts back.
    const char *pathText(i32 keyId) const;

    // The integer setting of an integer, yes/no or drive-letter key (the
    // live keys too); NULL for lists, paths, runtime keys and other ids.
    IntSetting *setting(i32 keyId);
    IntListSetting *listSetting(i32 keyId);
    u32 keyFlags(i32 keyId) const { return keyId >= 0 && keyId <= kKeyCount ? keyFlags_[keyId] : 0; }

    // pcfx.ini: the reader keeps every line for the writer.
    int loadIniFile(const char **overrides);
    void applyIniValue(i32 keyId, const char *value);
    int writeIniFile();
    char *formatIniLine(char *buffer, u32 size, i32 keyId);
    u32 iniLineCount() const { return iniLineCount_; }

    i32 resolvedMode[RES_COUNT] = {};  // display-mode codes of res_256 .. res_gui, 0 none
    i32 lastInterpolationMode = 3;     // the interpolation hotkey's memory
    i32 lastDisplayModeCode = 0;       // the code of the previous onDisplayMode
    // What a change does to the units and screens, installed by the top of
    // the program; none: a change is only marked.
    SettingListener *reactions = nullptr;

    // [video]
    IntSetting video_driver, windowed, desktop, hide_startup_window, triple_buffer;
    IntSetting screen_width, screen_height, screen_depth, frameskip;
    IntSetting screen_ratio, vsync, fullscreen, wide, zoom, high_res, filter, scanlines;
    IntListSetting scanlines_pattern_2, scanlines_pattern_3, scanlines_pattern_4, scanlines_pattern_5,
        scanlines_pattern_6;
    IntSetting color_correction;
    IntSetting gamma, contrast, saturation, brightness;
    IntSetting custom_resolution;
    IntListSetting res_256, res_320, res_336, res_352, res_gui;
    IntSetting res_lock, res_max_width, res_max_height, res_16bit, res_32bit;
    IntListSetting screen_ratio_pair, vsync_pair, fullscreen_pair, wide_pair, zoom_pair, high_res_pair;
    IntListSetting filter_pair, scanlines_pair, gamma_pair, contrast_pair, saturation_pair, brightness_pair;
    // [audio]
    IntSetting noise_level, noise_volume, noise_filter, interpolation_mode;
    IntSetting linear_interpolation_level, cubic_interpolation_level;
    IntSetting master_audio_volume, psg_audio_volume, adpcm_audio_volume, cd_audio_volume;
    IntSetting adpcm_interpolation, adpcm_lowpass, smoothing;
    // runtime sound switches, never in pcfx.ini
    IntSetting psg_channels_mask, master_enable, psg_enable, adpcm_enable, cd_enable;
    // [cdrom], [cdda]
    IntSetting cdrom_driver, drive, drive_letter, speed, cache, cache_size;
    IntSetting buffers, buffer_size, delay;
    // [gamepad], [keyboard], [load_menu]
    IntSetting gamepad_config, auto_calibration_1, auto_calibration_2, config;
    IntSetting use_rom_file_name, slideshow, preview_width, preview_height;
    // [misc], [emulation]
    IntSetting fps_counter, psg_vu_meter, backup_ram, esc_key_mode, background_scrolling, language;
    IntSetting compress_state_file, frame_delay, default_system_card;
    // [pcfx], [setup]
    IntSetting cpu_clock, screen_width_5mhz, screen_width_7mhz;
    IntListSetting mjpeg_adjust_5mhz, bg_adjust_5mhz, vdc_adjust_5mhz;
    IntListSetting mjpeg_adjust_7mhz, bg_adjust_7mhz, vdc_adjust_7mhz;
    IntSetting input_port_1, input_port_2, setup_show;

private:
    u32 keyFlags_[kKeyCount + 1] = {};
    char baseDir_[kSettingPathSize] = {};
    char path_[kSettingPathKeys][kSettingPathSize] = {};      // resolved, in key order 69..79
    char pathText_[kSettingPathKeys][kSettingPathSize] = {};  // as read, normalised
    i32 romsFirst_ = 0, romsSecond_ = -1;
    bool romsSuffix_ = false;  // the roms value carried "@a,b"

    // The image of pcfx.ini as read.
    char *iniBuffer_ = nullptr;
    char **iniLines_ = nullptr;
    i32 *iniLineKeys_ = nullptr;
    u32 iniLineCount_ = 0;
    char **iniSectionLines_ = nullptr;
    i32 *iniSectionIds_ = nullptr;
    u32 iniSectionCount_ = 0;
    bool writeBack_ = false;  // the file can be written back without losing bytes

    void createSettings();
    int buildFolders();
    void freeImage();
    int parseLines(const char **overrides, u32 size);
    void handleLine(char *line, char *section, const char **overrides, u32 index, u32 headers);
    void applyPath(i32 keyId, const char *value);
    int writeTemplateFile(const char *name);
    int writeMerged(u32 file);
    int writeTemplateEntry(u32 file, const IniTemplateEntry &entry);
    void publishSpeed();
    void loadBank(int index);
    void saveBank(int index);
};

extern CoreGlobal<ConfigStore> gConfigStore;

// The CD speed for the drive scanner's thread, which must not read the
// settings object: 0 while no settings exist.
extern std::atomic<i32> gCdSpeedSetting;
