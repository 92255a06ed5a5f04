// The settings object: the registry of keys with defaults and limits, the
// folders and the override texts.
#include "config/config_store.h"

#include <cstring>

#include "core/format.h"
#include "core/host.h"
#include "core/text_utils.h"

namespace {

struct IntRow {
    IntSetting ConfigStore::*member;
    const char *section;
    const char *key;   // NULL: not a line of pcfx.ini
    i32 id, initial, low, high;
};

struct ListRow {
    IntListSetting ConfigStore::*member;
    const char *section;
    const char *key;
    i32 id;
    u32 count;
    i32 initial[2], low[2], high[2];
    IntSetting ConfigStore::*live;   // the live value loaded from this pair
};

using S = ConfigStore;

const IntRow kIntRows[] = {
    {&S::windowed, "video", "windowed", 2, 1, 0, 1},
    {&S::desktop, "video", "desktop", 3, 0, 0, 1},
    {&S::screen_width, "video", "screen_width", 6, 640, 0, 2048},
    {&S::screen_height, "video", "screen_height", 7, 480, 0, 2048},
    {&S::screen_depth, "video", "screen_depth", 8, 32, 0, 32},
    {&S::screen_ratio, "video", nullptr, 9, 1, 0, 5},
    {&S::vsync, "video", nullptr, 10, 0, 0, 2},
    {&S::fullscreen, "video", nullptr, 12, 0, 0, 1},
    {&S::wide, "video", nullptr, 13, 0, 0, 1},
    {&S::filter, "video", nullptr, 16, 0, 0, 1},
    {&S::color_correction, "video", "color_correction", 23, 36, 0, 128},
    {&S::gamma, "video", nullptr, 24, 20, 0, 40},
    {&S::contrast, "video", nullptr, 25, 20, 0, 40},
    {&S::saturation, "video", nullptr, 26, 20, 0, 40},
    {&S::brightness, "video", nullptr, 27, 20, 0, 40},
    {&S::custom_resolution, "video", "custom_resolution", 28, 0, 0, 1},
    {&S::noise_level, "audio", "noise_level", 51, 0, 0, 4},
    {&S::noise_volume, "audio", "noise_volume", 52, 4, 0, 9},
    {&S::noise_filter, "audio", "noise_filter", 53, 0, 0, 9},
    {&S::interpolation_mode, "audio", "interpolation_mode", 54, 1, 0, 3},
    {&S::linear_interpolation_level, "audio", "linear_interpolation_level", 55, 2, 0, 9},
    {&S::cubic_interpolation_level, "audio", "cubic_interpolation_level", 56, 2, 0, 9},
    {&S::master_audio_volume, "audio", "master_audio_volume", 57, 31, 0, 31},
    {&S::psg_audio_volume, "audio", "psg_audio_volume", 58, 31, 0, 31},
    {&S::adpcm_audio_volume, "audio", "adpcm_audio_volume", 59, 31, 0, 31},
    {&S::cd_audio_volume, "audio", "cd_audio_volume", 60, 31, 0, 31},
    {&S::adpcm_interpolation, "audio", "adpcm_interpolation", 61, 1, 0, 1},
    {&S::adpcm_lowpass, "audio", "adpcm_lowpass", 62, 1, 0, 1},
    {&S::psg_channels_mask, "audio", nullptr, 63, 63, 0, 255},
    {&S::psg_enable, "audio", nullptr, 65, 1, 0, 1},
    {&S::adpcm_enable, "audio", nullptr, 66, 1, 0, 1},
    {&S::cd_enable, "audio", nullptr, 67, 1, 0, 1},
    {&S::smoothing, "audio", "smoothing", 68, 4, 0, 32},
    {&S::drive, "cdrom", "drive", 81, 1, 1, 32},
    {&S::drive_letter, "cdrom", "drive_letter", 82, 0, 0, 127},
    {&S::speed, "cdrom", "speed", 83, 8, 1, 99},
    {&S::cache, "cdrom", "cache", 84, 1, 0, 1},
    {&S::cache_size, "cdrom", "cache_size", 85, 512, 0, 8192},
    {&S::buffers, "cdda", "buffers", 86, 5, 4, 75},
    {&S::buffer_size, "cdda", "buffer_size", 87, 4, 1, 25},
    {&S::delay, "cdda", "delay", 88, 4, 2, 74},
    {&S::auto_calibration_1, "gamepad", "auto_calibration_1", 90, 50, 5, 95},
    {&S::auto_calibration_2, "gamepad", "auto_calibration_2", 91, 50, 5, 95},
    {&S::config, "keyboard", "config", 92, 0, 0, 5},
    {&S::frame_delay, "emulation", "frame_delay", 100, 16712, 15000, 18000},
    {&S::language, "misc", "language", 104, 0, 0, 2},
    {&S::compress_state_file, "misc", "compress_state_file", 105, 1, 0, 1},
    {&S::cpu_clock, "pcfx", "cpu_clock", 106, 21, 7, 21},
    {&S::screen_width_5mhz, "pcfx", "screen_width_5mhz", 107, 252, 240, 272},
    {&S::screen_width_7mhz, "pcfx", "screen_width_7mhz", 108, 336, 320, 352},
};

const ListRow kListRows[] = {
    {&S::screen_ratio_pair, "video", "screen_ratio", 39, 2, {1, 1}, {0, 0}, {5, 5}, &S::screen_ratio},
    {&S::vsync_pair, "video", "vsync", 40, 2, {0, 0}, {0, 0}, {2, 2}, &S::vsync},
    {&S::fullscreen_pair, "video", "fullscreen", 41, 2, {0, 0}, {0, 0}, {1, 1}, &S::fullscreen},
    {&S::wide_pair, "video", "wide", 42, 2, {0, 0}, {0, 0}, {1, 1}, &S::wide},
    {&S::filter_pair, "video", "filter", 45, 2, {0, 0}, {0, 0}, {1, 1}, &S::filter},
    {&S::gamma_pair, "video", "gamma", 47, 2, {20, 20}, {0, 0}, {40, 40}, &S::gamma},
    {&S::contrast_pair, "video", "contrast", 48, 2, {20, 20}, {0, 0}, {40, 40}, &S::contrast},
    {&S::saturation_pair, "video", "saturation", 49, 2, {20, 20}, {0, 0}, {40, 40}, &S::saturation},
    {&S::brightness_pair, "video", "brightness", 50, 2, {20, 20}, {0, 0}, {40, 40}, &S::brightness},
    {&S::res_256, "video", "res_256", 29, 2, {0, 0}, {240, 200}, {2560, 1600}, nullptr},
    {&S::res_320, "video", "res_320", 30, 2, {0, 0}, {240, 200}, {2560, 1600}, nullptr},
    {&S::res_336, "video", "res_336", 31, 2, {0, 0}, {240, 200}, {2560, 1600}, nullptr},
    {&S::res_352, "video", "res_352", 32, 2, {0, 0}, {240, 200}, {2560, 1600}, nullptr},
    {&S::res_gui, "video", "res_gui", 33, 2, {640, 480}, {496, 448}, {2560, 1600}, nullptr},
    {&S::mjpeg_adjust_5mhz, "pcfx", "mjpeg_adjust_5mhz", 109, 2, {2, 252}, {-16, 240}, {16, 272}, nullptr},
    {&S::bg_adjust_5mhz, "pcfx", "bg_adjust_5mhz", 110, 2, {2, 252}, {-16, 240}, {16, 272}, nullptr},
    {&S::vdc_adjust_5mhz, "pcfx", "vdc_adjust_5mhz", 111, 2, {2, 252}, {-16, 240}, {16, 272}, nullptr},
    {&S::mjpeg_adjust_7mhz, "pcfx", "mjpeg_adjust_7mhz", 112, 2, {2, 252}, {-16, 240}, {16, 272}, nullptr},
    {&S::bg_adjust_7mhz, "pcfx", "bg_adjust_7mhz", 113, 2, {2, 252}, {-16, 240}, {16, 272}, nullptr},
    {&S::vdc_adjust_7mhz, "pcfx", "vdc_adjust_7mhz", 114, 2, {3, 336}, {-16, 320}, {16, 352}, nullptr},
};

// Folders in accessor order; an empty subfolder is the base folder itself.
const char *const kFolderNames[] = {"", "", "", "", "", "sram\\"};

// Parses a decimal integer with optional sign; 0 when the text is not one.
int parseInt(const char *&p, i32 *out) {
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    i64 v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    }
    *out = static_cast<i32>(negative ? -v : v);
    return 1;
}

void skipBlanks(const char *&p) {
    while (*p == ' ' || *p == '\t') ++p;
}

// Matches "[section]key=" at the start of text; returns what follows.
const char *matchPrefix(const char *text, const char *section, const char *key) {
    char prefix[96];
    if (coreFormat(prefix, sizeof prefix, "[%s]%s=", section, key) >= sizeof prefix) return nullptr;
    std::size_t n = std::strlen(prefix);
    return std::strncmp(text, prefix, n) == 0 ? text + n : nullptr;
}

}  // namespace

void ConfigStore::defineAll() {
    for (const IntRow &row : kIntRows) (this->*row.member).define(row.id, row.initial, row.low, row.high, this);
    for (const ListRow &row : kListRows) (this->*row.member).define(row.id, row.count, row.initial, row.low, row.high);
    int hostVolume = hostGetVolume() / 3;
    if (hostVolume < master_audio_volume.value) master_audio_volume.value = hostVolume < 0 ? 0 : hostVolume;
}

int ConfigStore::buildFolders() {
    const char *base = hostBaseDir();
    if (!base) base = "";
    for (int i = 0; i < kFolders; ++i) {
        if (!folder_[i].assign(base)) return 0;
        if (folder_[i].length() && folder_[i].text()[folder_[i].length() - 1] != '\\' && !folder_[i].append("\\"))
            return 0;
        if (!folder_[i].append(kFolderNames[i])) return 0;
        // An empty base still yields a folder text that ends with the separator.
        if (!folder_[i].length() && !folder_[i].assign("\\")) return 0;
    }
    return 1;
}

int ConfigStore::applyOverride(const char *text) {
    for (const IntRow &row : kIntRows) {
        if (!row.key) continue;
        const char *p = matchPrefix(text, row.section, row.key);
        if (!p) continue;
        skipBlanks(p);
        i32 v;
        if (!parseInt(p, &v)) return 0;
        IntSetting &setting = this->*row.member;
        setting.value = v < setting.minimum ? setting.minimum : v > setting.maximum ? setting.maximum : v;
        return 1;
    }
    for (const ListRow &row : kListRows) {
        const char *p = matchPrefix(text, row.section, row.key);
        if (!p) continue;
        IntListSetting &setting = this->*row.member;
        i32 parsed[IntListSetting::kMaxValues];
        for (u32 i = 0; i < setting.count; ++i) {
            skipBlanks(p);
            if (i && *p++ != ',') return 0;
            skipBlanks(p);
            if (!parseInt(p, &parsed[i])) return 0;
            // Out of limits: the whole pair is refused, never half applied.
            if (parsed[i] < setting.minimum[i] || parsed[i] > setting.maximum[i]) return 0;
        }
        for (u32 i = 0; i < setting.count; ++i) setting.values[i] = parsed[i];
        return 1;
    }
    return 0;
}

void ConfigStore::loadLiveValues() {
    // The live value is the pair's windowed (first) or fullscreen (second) value.
    u32 index = windowed.value ? 0 : 1;
    for (const ListRow &row : kListRows) {
        if (!row.live) continue;
        IntSetting &live = this->*row.live;
        i32 v = (this->*row.member).valueAt(index);
        live.value = v < live.minimum ? live.minimum : v > live.maximum ? live.maximum : v;
    }
}

int ConfigStore::init(int flags, const char **overrides) {
    (void)flags;
    close();
    defineAll();
    if (!buildFolders()) return 0;
    // not yet built: pcfx.ini (read the file, write it from the template when missing)
    for (const char **p = overrides; p && *p; ++p) applyOverride(*p);
    loadLiveValues();
    for (i32 &code : resolvedMode) code = 0;
    initialised_ = 1;
    return 1;
}

void ConfigStore::close() {
    if (initialised_) {
        // not yet built: pcfx.ini (write the file back, nothing when no lines were read)
    }
    for (String &folder : folder_) folder.release();
    initialised_ = 0;
}

void ConfigStore::resetKey(i32 keyId) {
    // not yet built: pcfx.ini (the key is written back with an empty value)
    if (IntListSetting *list = findList(keyId)) list->resetToDefaults();
}

IntSetting *ConfigStore::findInt(i32 keyId) {
    for (const IntRow &row : kIntRows)
        if (row.id == keyId) return &(this->*row.member);
    return nullptr;
}

IntListSetting *ConfigStore::findList(i32 keyId) {
    for (const ListRow &row : kListRows)
        if (row.id == keyId) return &(this->*row.member);
    return nullptr;
}

int ConfigStore::onSettingChanged(i32 keyId, i32 newValue) {
    switch (keyId) {
    case 57:  // master_audio_volume
        hostSetVolume(newValue * 3);
        break;
    case 10:  // vsync
        hostSetVsync(newValue);
        break;
    default:
        // not yet built: sound, machine object, CD-audio player (the other reactions)
        break;
    }
    return 1;
}

int ConfigStore::onDisplayMode(int width, int height, int code) {
    (void)width, (void)height, (void)code;
    return 1;  // not yet built: settings reactions (the display banks of the live display keys)
}
