// The settings object: its setting objects, folders and key flags.
#include "config/config_store.h"

#include <cstring>

#include "core/format.h"
#include "core/host.h"
#include "core/log.h"
#include "core/text_utils.h"

// Sets up, holds and releases the program's settings, with their folders and per-key flags.
// Start-up rebuilds every setting from the key table, derives the default paths from the host's
// base folder, lets pcfx.ini and the overrides replace them, then publishes the CD speed. That
// speed lives in an atomic outside the object, so another thread can read it without touching the
// settings. Closing runs the other way: the file is written from the kept lines before they are
// freed, and the published speed returns to 0.
std::atomic<i32> gCdSpeedSetting{0};

namespace {

// File names of the system cards 1..4, after the base folder.
const char *const kSystemCards[4] = {"syscard1.pce", "syscard2.pce", "syscard3.pce", "ge.pce"};

}  // namespace

ConfigStore::ConfigStore() { createSettings(); }

void ConfigStore::createSettings() {
    for (i32 id = 1; id <= kKeyCount; ++id) {
        const SettingKey &k = *settingKey(id);
        if (k.intMember) this->*k.intMember = IntSetting(this, id, k.initial, k.low, k.high);
        if (k.listMember) this->*k.listMember = IntListSetting(this, id, k.limits);
    }
}

int ConfigStore::buildFolders() {
    const char *base = hostBaseDir();
    if (!base) base = "";
    // The base folder ends with the separator so that names append directly.
    if (!copyText(baseDir_, kSettingPathSize, base)) {
        logLine("settings: the base folder is too long (%u characters); files go to the current folder",
                static_cast<u32>(std::strlen(base)));
        baseDir_[0] = 0;
    }
    u32 n = static_cast<u32>(std::strlen(baseDir_));
    // An empty base stays empty, so names resolve against the current folder. A 255-character base
    // without a separator has no room for one and is emptied too.
    if (n && baseDir_[n - 1] != '\\' && !appendText(baseDir_, kSettingPathSize, "\\")) baseDir_[0] = 0;
    for (int i = 0; i < kSettingPathKeys; ++i) {
        // Every path starts as the bare base folder, which remains the default for keys 73 to 78;
        // only the four cards and key 79 get a name appended.
        copyText(path_[i], kSettingPathSize, baseDir_);
        pathText_[i][0] = 0;
    }
    for (int i = 0; i < 4; ++i)
        if (!appendText(path_[i], kSettingPathSize, kSystemCards[i])) path_[i][0] = 0;
    // The games' backup files keep a folder of their own under the base folder.
    char *sram = path_[79 - KEY_PATH_FIRST];
    if (!appendText(sram, kSettingPathSize, "sram\\"))
        logLine("settings: the sram folder does not fit under the base folder");
    romsFirst_ = 0;
    romsSecond_ = -1;
    romsSuffix_ = false;
    return 1;
}

int ConfigStore::init(int flags, const char **overrides) {
    (void)flags;
    freeImage();  // a second start-up reads again; only close writes
    createSettings();
    std::memset(keyFlags_, 0, sizeof keyFlags_);
    for (i32 &code : resolvedMode) code = 0;
    lastDisplayModeCode = 0;
    lastInterpolationMode = 3;
    int hostVolume = hostGetVolume() / 3;
    // A host volume of 60 gives 20, and 93 or more gives 31. Any key flag raised here is cleared
    // again by loadIniFile.
    master_audio_volume.set(hostVolume > 31 ? 31 : hostVolume);
    buildFolders();
    // Needs buildFolders first: the file name and relative paths in it start from baseDir_. The
    // result is ignored because the defaults already stand.
    loadIniFile(overrides);
    // The reader stores values silently, so settingChanged never publishes a speed read from the
    // file.
    publishSpeed();
    return 1;
}

void ConfigStore::close() {
    writeIniFile();
    freeImage();
    gCdSpeedSetting.store(0, std::memory_order_release);
}

void ConfigStore::publishSpeed() { gCdSpeedSetting.store(speed.value, std::memory_order_release); }

void ConfigStore::freeImage() {
    // The line tables point into iniBuffer_, so they are released with it.
    hostFree(iniBuffer_);
    hostFree(iniLines_);
    hostFree(iniLineKeys_);
    hostFree(iniSectionLines_);
    hostFree(iniSectionIds_);
    iniBuffer_ = nullptr;
    iniLines_ = nullptr;
    iniLineKeys_ = nullptr;
    iniSectionLines_ = nullptr;
    iniSectionIds_ = nullptr;
    iniLineCount_ = 0;
    iniSectionCount_ = 0;
    writeBack_ = false;
}

void ConfigStore::resetKey(i32 keyId) {
    if (keyId < 0 || keyId > kKeyCount) return;
    // Flags 0x81 become 0x41. An integer setting keeps its current value; only a list is reset.
    keyFlags_[keyId] = (keyFlags_[keyId] & ~FLAG_HAS_VALUE) | FLAG_RESET;
    if (IntListSetting *list = listSetting(keyId)) list->reset();
}

u32 ConfigStore::scanlinePattern(const i32 **out, int lines) const {
    static constexpr IntListSetting ConfigStore::*kPatterns[] = {
        &ConfigStore::scanlines_pattern_2, &ConfigStore::scanlines_pattern_3, &ConfigStore::scanlines_pattern_4,
        &ConfigStore::scanlines_pattern_5, &ConfigStore::scanlines_pattern_6};
    if (lines < 2 || lines > 6) {
        if (out) *out = nullptr;
        return 0;
    }
    return (this->*kPatterns[lines - 2]).items(out);
}

IntSetting *ConfigStore::setting(i32 keyId) {
    const SettingKey *k = settingKey(keyId);
    // The runtime sound switches are refused even when they have an integer member.
    if (!k || !k->intMember || (keyId >= KEY_CHANNEL_MASK && keyId <= KEY_CD_ENABLE)) return nullptr;
    return &(this->*k->intMember);
}

IntListSetting *ConfigStore::listSetting(i32 keyId) {
    const SettingKey *k = settingKey(keyId);
    return k && k->listMember ? &(this->*k->listMember) : nullptr;
}

const char *ConfigStore::pathText(i32 keyId) const {
    return keyId >= KEY_PATH_FIRST && keyId <= KEY_PATH_LAST ? pathText_[keyId - KEY_PATH_FIRST] : "";
}

const char *ConfigStore::romsPath(i32 *first, i32 *second) const {
    if (first) *first = romsFirst_;
    if (second) *second = romsSecond_;
    return path_[KEY_ROMS - KEY_PATH_FIRST];
}

void ConfigStore::setRomsPath(const char *path, i32 a, i32 b) {
    char text[kSettingPathSize];
    // Text that does not fit leaves path and numbers unchanged; text that fits here also fits
    // path_, which has the same size.
    if (coreFormat(text, sizeof text, "%s@%i,%i", path ? path : "", a, b) >= sizeof text) return;
    romsFirst_ = a;
    romsSecond_ = b;
    setRomsPathText(text);
}

void ConfigStore::setRomsPathText(const char *text) {
    if (!copyText(path_[KEY_ROMS - KEY_PATH_FIRST], kSettingPathSize, text)) return;
    keyFlags_[KEY_ROMS] |= FLAG_PROGRAM_SET | FLAG_HAS_VALUE;
}

const char *ConfigStore::setSystemCardPath(int n, const char *path) {
    if (n < 0 || n > 3) return nullptr;
    if (copyText(path_[n], kSettingPathSize, path)) keyFlags_[KEY_PATH_FIRST + n] |= FLAG_PROGRAM_SET | FLAG_HAS_VALUE;
    return path_[n];
}
