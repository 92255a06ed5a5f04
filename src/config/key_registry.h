// The registry of the 117 setting keys: names, sections, value kinds,
// defaults and limits, and the look-ups from pcfx.ini names to key ids.
// Files: key_registry.cpp.
#pragma once
#include "config/setting_values.h"

class ConfigStore;

constexpr i32 kKeyCount = 117;  // key ids 1..117; 0 belongs to no key

// Section ids of pcfx.ini, in the template's order.
enum IniSection : i32 {
    INI_NONE = 0,
    INI_KEYBOARD = 1,
    INI_GAMEPAD,
    INI_CDROM,
    INI_CDDA,
    INI_VIDEO,
    INI_AUDIO,
    INI_MISC,
    INI_EMULATION,
    INI_PCFX,
    INI_PATH,
    INI_SETUP,
    INI_SECTION_COUNT = 12,  // 0..11
};

// How pcfx.ini spells a key's value.
enum IniValueKind : u8 {
    KIND_NEVER = 0,  // never read or written (live and runtime keys)
    KIND_INT,
    KIND_YES_NO,
    KIND_LIST,
    KIND_PATH,
    KIND_DRIVE_LETTER,
};

// Key ids that other units name.
enum : i32 {
    KEY_SCREEN_RATIO = 9,
    KEY_VSYNC = 10,
    KEY_WIDE = 13,
    KEY_GAMMA = 24,
    KEY_CONTRAST = 25,
    KEY_SATURATION = 26,
    KEY_BRIGHTNESS = 27,
    KEY_RES_256 = 29,
    KEY_RES_336 = 31,
    KEY_RES_GUI = 33,
    KEY_PAIR_FIRST = 39,
    KEY_PAIR_LAST = 50,
    KEY_NOISE_LEVEL = 51,
    KEY_NOISE_VOLUME = 52,
    KEY_NOISE_FILTER = 53,
    KEY_INTERPOLATION_MODE = 54,
    KEY_LINEAR_LEVEL = 55,
    KEY_CUBIC_LEVEL = 56,
    KEY_MASTER_VOLUME = 57,
    KEY_PSG_VOLUME = 58,
    KEY_ADPCM_VOLUME = 59,
    KEY_CD_VOLUME = 60,
    KEY_CHANNEL_MASK = 63,
    KEY_MASTER_ENABLE = 64,
    KEY_PSG_ENABLE = 65,
    KEY_ADPCM_ENABLE = 66,
    KEY_CD_ENABLE = 67,
    KEY_PATH_FIRST = 69,
    KEY_ROMS = 78,
    KEY_PATH_LAST = 79,
    KEY_DRIVE_LETTER = 82,
    KEY_SPEED = 83,
    KEY_LANGUAGE = 104,
};

// One key of the registry. A key is an integer setting, a list setting or
// a path text of the settings object; exactly one of the three is set.
struct SettingKey {
    i32 id;
    const char *name;
    IniSection section;       // where pcfx.ini holds it; INI_NONE for [load_menu]
    const char *sectionName;  // NULL: never a line of pcfx.ini
    IniValueKind kind;
    i32 initial, low, high;  // integer settings
    IntSetting ConfigStore::*intMember;
    IntListSetting ConfigStore::*listMember;
    const ListSettingLimits *limits;
    i32 pathIndex;  // 0..10 for the path keys, else -1
};

// The row of a key id 1..117; NULL for any other id.
const SettingKey *settingKey(i32 keyId);
// The key name of an id (the writer's names); "" for 0 and unknown ids.
const char *iniKeyName(i32 keyId);
// The key id that (section, key) of a pcfx.ini line means, 0 for none.
// Letter case is ignored; in [video] the live picture names are the pairs.
i32 iniKeyId(const char *section, const char *key);
// The section id of a name, 0 for unknown names (load_menu too).
i32 iniSectionId(const char *section);
// The registry's section name of a section id 1..11; NULL for others.
const char *iniSectionName(i32 section);
