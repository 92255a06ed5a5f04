// The key registry: one row per key id, in id order.
#include "config/config_store.h"

#include "core/text_utils.h"

namespace {

using S = ConfigStore;

// In each pattern record the number after the three lists is the count of initial values: 2 here,
// up to 6 in kScanlines6. Those values also stand in the template's key lines, here "0,255", so a
// change has to be made in both places.
constexpr ListSettingLimits kScanlines2 = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {255, 255, 255, 255, 255, 255, 255, 255}, {0, 255}, 2, 2, 8, 0};
constexpr ListSettingLimits kScanlines3 = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {255, 255, 255, 255, 255, 255, 255, 255}, {0, 0, 255}, 3, 2, 8, 0};
constexpr ListSettingLimits kScanlines4 = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {255, 255, 255, 255, 255, 255, 255, 255}, {0, 0, 255, 255}, 4, 2, 8, 0};
constexpr ListSettingLimits kScanlines5 = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {255, 255, 255, 255, 255, 255, 255, 255}, {0, 0, 0, 255, 255}, 5, 2, 8, 0};
constexpr ListSettingLimits kScanlines6 = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {255, 255, 255, 255, 255, 255, 255, 255}, {0, 0, 0, 255, 255, 255}, 6, 2, 8, 0};
// 0,0 lies below the limits: it means "no display mode chosen".
constexpr ListSettingLimits kResolution = {{240, 200}, {2560, 1600}, {0, 0}, 2, 2, 2, 0};
// Unlike kResolution, the initial size 640,480 lies within the limits, so the GUI starts with a
// real display mode.
constexpr ListSettingLimits kResolutionGui = {{496, 448}, {2560, 1600}, {640, 480}, 2, 2, 2, 0};

// Builds the record for a setting stored as two numbers with the same range from 0 and the same
// start. pair(5, 1) gives the lows 0,0, the highs 5,5 and the initial values 1,1. The last field
// is 1 here and 0 in the records written out by hand.
constexpr ListSettingLimits pair(i32 high, i32 initial) {
    return {{0, 0}, {high, high}, {initial, initial}, 2, 2, 2, 1};
}
// Each result gets a name because the LIST macro stores the address of its record; the value
// returned by pair() has no lasting address. High and initial value repeat those of the live row
// of the same name, here row 9 with 1, 0, 5.
constexpr ListSettingLimits kPairRatio = pair(5, 1);
constexpr ListSettingLimits kPairVsync = pair(2, 0);
constexpr ListSettingLimits kPairFullscreen = pair(1, 0);
constexpr ListSettingLimits kPairWide = pair(1, 0);
constexpr ListSettingLimits kPairZoom = pair(5, 1);
constexpr ListSettingLimits kPairHighRes = pair(1, 0);
constexpr ListSettingLimits kPairFilter = pair(1, 0);
constexpr ListSettingLimits kPairScanlines = pair(40, 0);
constexpr ListSettingLimits kPairGamma = pair(40, 20);
constexpr ListSettingLimits kPairContrast = pair(40, 20);
constexpr ListSettingLimits kPairSaturation = pair(40, 20);
constexpr ListSettingLimits kPairBrightness = pair(40, 20);
// The 7 MHz picture and KING lists share the 5 MHz record.
constexpr ListSettingLimits kAdjust5 = {{-16, 240}, {16, 272}, {2, 252}, 2, 2, 2, 0};
// The second number has the range and start of screen_width_7mhz, 320 to 352 and 336, just as
// kAdjust5 follows screen_width_5mhz with 240 to 272 and 252.
constexpr ListSettingLimits kAdjustVdc7 = {{-16, 320}, {16, 352}, {3, 336}, 2, 2, 2, 0};

// The key's name in the file is the member's name turned into text, so renaming the member would
// also rename the key in users' files.
#define INT(id, name, sec, kind, def, lo, hi) \
    { id, #name, sec, sectionText(sec), kind, def, lo, hi, &S::name, nullptr, nullptr, -1 }
// For a key whose name differs from its member, or is used in more than one section: "driver" is
// video_driver in the video section and cdrom_driver in the cdrom section.
#define INTM(id, name, member, sec, kind, def, lo, hi) \
    { id, #name, sec, sectionText(sec), kind, def, lo, hi, &S::member, nullptr, nullptr, -1 }
// A live value has no section name, so iniKeyId passes over it, and its kind KIND_NEVER gives no
// line in the file. That lets it share a name with the stored pair: "gamma" is both key 24 and key
// 47.
#define LIVE(id, name, def, lo, hi) \
    { id, #name, INI_NONE, nullptr, KIND_NEVER, def, lo, hi, &S::name, nullptr, nullptr, -1 }
// Default and range stay 0 here because a list takes them from its limits record.
#define LIST(id, name, member, sec, limits) \
    { id, #name, sec, sectionText(sec), KIND_LIST, 0, 0, 0, nullptr, &S::member, &limits, -1 }
// Paths have no member pointer; the last field is the index into the path arrays, the same keyId -
// KEY_PATH_FIRST that formatIniLine works out. The path ids must therefore stay in one unbroken
// run.
#define PATH(id, name) \
    { id, #name, INI_PATH, "path", KIND_PATH, 0, 0, 0, nullptr, nullptr, nullptr, id - KEY_PATH_FIRST }
// These keys have a section name but no section id: iniKeyId finds "slideshow" in "load_menu",
// while iniSectionId returns 0 for that section.
#define MENU(id, name, kind, def, lo, hi) \
    { id, #name, INI_NONE, "load_menu", kind, def, lo, hi, &S::name, nullptr, nullptr, -1 }

// Indexed by section id, with nullptr at 0 for no section. The order must match both the
// IniSection values and the ids in the template's section table.
constexpr const char *kSectionNames[INI_SECTION_COUNT] = {nullptr, "keyboard", "gamepad",   "cdrom", "cdda", "video",
                                                          "audio", "misc",     "emulation", "pcfx",  "path", "setup"};
// The macros above name this function before it is declared, which works because they are expanded
// further down, in the table. It has no range check, so it is meant for the constants below.
constexpr const char *sectionText(IniSection s) { return kSectionNames[s]; }

constexpr IniSection V = INI_VIDEO, A = INI_AUDIO, CD = INI_CDROM, DA = INI_CDDA, G = INI_GAMEPAD;
constexpr IniSection K = INI_KEYBOARD, M = INI_MISC, E = INI_EMULATION, P = INI_PCFX, SU = INI_SETUP;
constexpr IniValueKind I = KIND_INT, Y = KIND_YES_NO, N = KIND_NEVER;

// A key id is used directly as the row number, so row 0 is a placeholder and the rows must run on
// without gaps or swaps. Nothing compares the id field with the position: a row put in the middle
// would shift every later key to the wrong setting. Ids are also used in the template's entries,
// so a new key belongs at the end.
const SettingKey kKeys[kKeyCount + 1] = {
    {0, "", INI_NONE, nullptr, KIND_NEVER, 0, 0, 0, nullptr, nullptr, nullptr, -1},
    INTM(1, driver, video_driver, V, I, 0, 0, 1),
    INT(2, windowed, V, Y, 1, 0, 1),
    INT(3, desktop, V, Y, 0, 0, 1),
    INT(4, hide_startup_window, V, Y, 1, 0, 1),
    INT(5, triple_buffer, V, Y, 0, 0, 1),
    INT(6, screen_width, V, I, 640, 0, 2048),
    INT(7, screen_height, V, I, 480, 0, 2048),
    INT(8, screen_depth, V, I, 32, 0, 32),
    LIVE(9, screen_ratio, 1, 0, 5),
    LIVE(10, vsync, 0, 0, 2),
    INT(11, frameskip, V, I, 0, 0, 9),
    LIVE(12, fullscreen, 0, 0, 1),
    LIVE(13, wide, 0, 0, 1),
    LIVE(14, zoom, 1, 0, 5),
    LIVE(15, high_res, 0, 0, 1),
    LIVE(16, filter, 0, 0, 1),
    LIVE(17, scanlines, 0, 0, 40),
    LIST(18, scanlines_pattern_2, scanlines_pattern_2, V, kScanlines2),
    LIST(19, scanlines_pattern_3, scanlines_pattern_3, V, kScanlines3),
    LIST(20, scanlines_pattern_4, scanlines_pattern_4, V, kScanlines4),
    LIST(21, scanlines_pattern_5, scanlines_pattern_5, V, kScanlines5),
    LIST(22, scanlines_pattern_6, scanlines_pattern_6, V, kScanlines6),
    INT(23, color_correction, V, I, 36, 0, 128),
    LIVE(24, gamma, 20, 0, 40),
    LIVE(25, contrast, 20, 0, 40),
    LIVE(26, saturation, 20, 0, 40),
    LIVE(27, brightness, 20, 0, 40),
    INT(28, custom_resolution, V, Y, 0, 0, 1),
    LIST(29, res_256, res_256, V, kResolution),
    LIST(30, res_320, res_320, V, kResolution),
    LIST(31, res_336, res_336, V, kResolution),
    LIST(32, res_352, res_352, V, kResolution),
    LIST(33, res_gui, res_gui, V, kResolutionGui),
    INT(34, res_lock, V, Y, 0, 0, 1),
    INT(35, res_max_width, V, I, 2560, 640, 2560),
    INT(36, res_max_height, V, I, 1600, 480, 1600),
    INT(37, res_16bit, V, Y, 1, 0, 1),
    INT(38, res_32bit, V, Y, 1, 0, 1),
    LIST(39, screen_ratio, screen_ratio_pair, V, kPairRatio),
    LIST(40, vsync, vsync_pair, V, kPairVsync),
    LIST(41, fullscreen, fullscreen_pair, V, kPairFullscreen),
    LIST(42, wide, wide_pair, V, kPairWide),
    LIST(43, zoom, zoom_pair, V, kPairZoom),
    LIST(44, high_res, high_res_pair, V, kPairHighRes),
    LIST(45, filter, filter_pair, V, kPairFilter),
    LIST(46, scanlines, scanlines_pair, V, kPairScanlines),
    LIST(47, gamma, gamma_pair, V, kPairGamma),
    LIST(48, contrast, contrast_pair, V, kPairContrast),
    LIST(49, saturation, saturation_pair, V, kPairSaturation),
    LIST(50, brightness, brightness_pair, V, kPairBrightness),
    INT(51, noise_level, A, I, 0, 0, 4),
    INT(52, noise_volume, A, I, 4, 0, 9),
    INT(53, noise_filter, A, I, 0, 0, 9),
    INT(54, interpolation_mode, A, I, 1, 0, 3),
    INT(55, linear_interpolation_level, A, I, 2, 0, 9),
    INT(56, cubic_interpolation_level, A, I, 2, 0, 9),
    INT(57, master_audio_volume, A, I, 31, 0, 31),
    INT(58, psg_audio_volume, A, I, 31, 0, 31),
    INT(59, adpcm_audio_volume, A, I, 31, 0, 31),
    INT(60, cd_audio_volume, A, I, 31, 0, 31),
    INT(61, adpcm_interpolation, A, I, 1, 0, 1),
    INT(62, adpcm_lowpass, A, I, 1, 0, 1),
    LIVE(63, psg_channels_mask, 63, 0, 255),
    LIVE(64, master_enable, 1, 0, 1),
    LIVE(65, psg_enable, 1, 0, 1),
    LIVE(66, adpcm_enable, 1, 0, 1),
    LIVE(67, cd_enable, 1, 0, 1),
    INT(68, smoothing, A, I, 4, 0, 32),
    PATH(69, system_card_1),
    PATH(70, system_card_2),
    PATH(71, system_card_3),
    PATH(72, system_card_4),
    PATH(73, config),
    PATH(74, patches),
    PATH(75, previews),
    PATH(76, screenshots),
    PATH(77, saved_games),
    PATH(78, roms),
    PATH(79, sram),
    INTM(80, driver, cdrom_driver, CD, I, 0, 0, 2),
    INT(81, drive, CD, I, 1, 1, 32),
    INT(82, drive_letter, CD, KIND_DRIVE_LETTER, 0, 0, 127),
    INT(83, speed, CD, I, 8, 1, 99),
    INT(84, cache, CD, Y, 1, 0, 1),
    INT(85, cache_size, CD, I, 512, 0, 8192),
    INT(86, buffers, DA, I, 5, 4, 75),
    INT(87, buffer_size, DA, I, 4, 1, 25),
    INT(88, delay, DA, I, 4, 2, 74),
    INTM(89, config, gamepad_config, G, I, 0, 0, 0),
    INT(90, auto_calibration_1, G, I, 50, 5, 95),
    INT(91, auto_calibration_2, G, I, 50, 5, 95),
    INTM(92, config, config, K, I, 0, 0, 5),
    MENU(93, use_rom_file_name, Y, 0, 0, 1),
    MENU(94, slideshow, I, 5, 0, 20),
    MENU(95, preview_width, I, 512, 256, 1024),
    MENU(96, preview_height, I, 256, 256, 1024),
    INT(97, fps_counter, M, Y, 0, 0, 1),
    INT(98, psg_vu_meter, M, Y, 0, 0, 1),
    INT(99, backup_ram, M, I, 1, 0, 1),
    INT(100, frame_delay, E, I, 16712, 15000, 18000),
    INT(101, default_system_card, E, I, 0, 0, 7),
    INT(102, esc_key_mode, M, I, 0, 0, 2),
    INT(103, background_scrolling, M, Y, 1, 0, 1),
    INT(104, language, M, I, 0, 0, 2),
    INT(105, compress_state_file, M, Y, 1, 0, 1),
    INT(106, cpu_clock, P, I, 21, 7, 21),
    INT(107, screen_width_5mhz, P, I, 252, 240, 272),
    INT(108, screen_width_7mhz, P, I, 336, 320, 352),
    LIST(109, mjpeg_adjust_5mhz, mjpeg_adjust_5mhz, P, kAdjust5),
    LIST(110, bg_adjust_5mhz, bg_adjust_5mhz, P, kAdjust5),
    LIST(111, vdc_adjust_5mhz, vdc_adjust_5mhz, P, kAdjust5),
    LIST(112, mjpeg_adjust_7mhz, mjpeg_adjust_7mhz, P, kAdjust5),
    LIST(113, bg_adjust_7mhz, bg_adjust_7mhz, P, kAdjust5),
    LIST(114, vdc_adjust_7mhz, vdc_adjust_7mhz, P, kAdjustVdc7),
    INT(115, input_port_1, P, I, 1, 0, 2),
    INT(116, input_port_2, P, I, 1, 0, 2),
    INTM(117, show, setup_show, SU, Y, 1, 0, 1),
};

#undef INT
#undef INTM
#undef LIVE
#undef LIST
#undef PATH
#undef MENU

}  // namespace

// The result points into the constant table, so it stays valid and is not to be freed. Id 0 gives
// NULL although row 0 exists.
const SettingKey *settingKey(i32 keyId) { return keyId >= 1 && keyId <= kKeyCount ? &kKeys[keyId] : nullptr; }

// An unknown id gives an empty text and not NULL, because formatIniLine fetches the name before it
// checks that the key exists.
const char *iniKeyName(i32 keyId) { return keyId >= 1 && keyId <= kKeyCount ? kKeys[keyId].name : ""; }

// The section is part of the search since names repeat: "config" is 92 in keyboard, 89 in gamepad
// and 73 in path. Letter case does not matter in either name.
i32 iniKeyId(const char *section, const char *key) {
    // 0 is no key's id, so it can stand for "unknown"; the writer copies a line marked 0 as it was
    // read.
    if (!section || !key || !*key) return 0;
    for (i32 id = 1; id <= kKeyCount; ++id) {
        const SettingKey &k = kKeys[id];
        // The section name is tested first because live rows have none to compare. The first match
        // wins, so a name must not occur twice within one section.
        if (k.sectionName && !compareNoCase(k.sectionName, section) && !compareNoCase(k.name, key)) return id;
    }
    return 0;
}

i32 iniSectionId(const char *section) {
    // Starts at 1 because entry 0 is nullptr and cannot be compared.
    for (i32 id = 1; id < INI_SECTION_COUNT; ++id)
        if (!compareNoCase(kSectionNames[id], section)) return id;
    return 0;
}

const char *iniSectionName(i32 section) {
    // The reverse of iniSectionId: 3 gives "cdrom", and its result 0 for an unknown name gives
    // NULL here.
    return section >= 1 && section < INI_SECTION_COUNT ? kSectionNames[section] : nullptr;
}
