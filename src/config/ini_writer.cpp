// The pcfx.ini writer: the lines as read, each known key line rewritten
// with its value, and what the template holds that the file lacks. Every
// file goes to "<name>.TMP" first and replaces the old one only when whole.
#include <cstring>

#include "config/config_store.h"
#include "config/ini_template.h"
#include "core/format.h"
#include "core/fs_node.h"
#include "core/host.h"
#include "core/log.h"
#include "core/text_utils.h"

namespace {

// Holds every line the reader accepts: a key name, a whole quoted path
// and the roms suffix.
constexpr u32 kLineSize = 512;

int putLine(void *context, const char *line) { return hostFilePuts(*static_cast<u32 *>(context), line); }

// Writes through "<name>.TMP"; the old file stays unless every line was written.
class AtomicFile {
public:
    explicit AtomicFile(const char *finalName) : name_(finalName) {
        handle = openTempFor(finalName, temp_, sizeof temp_);
    }
    ~AtomicFile() {
        if (handle) hostFileClose(handle);
    }
    int commit(int written) {
        // The close writes the last buffer: it must succeed too.
        int closed = hostFileClose(handle);
        handle = 0;
        if (written && closed && hostFileReplace(temp_, name_)) return 1;
        hostFileDelete(temp_);
        return 0;
    }
    u32 handle = 0;

private:
    const char *name_;
    char temp_[kSettingPathSize + 8] = {};
};

// A path is written between quotes that it does not hold itself.
const char *quoteFor(const char *path) {
    if (!std::strchr(path, '"')) return "\"";
    if (!std::strchr(path, '\'')) return "'";
    return "";  // read unquoted, so it holds no blank
}

}  // namespace

char *ConfigStore::formatIniLine(char *buffer, u32 size, i32 keyId) {
    if (!buffer || !size) return buffer;
    const SettingKey *k = settingKey(keyId);
    const char *name = iniKeyName(keyId);
    buffer[0] = 0;
    if (!k) return buffer;
    if (!(keyFlags_[keyId] & FLAG_HAS_VALUE)) {
        coreFormat(buffer, size, "%s=", name);
        return buffer;
    }
    switch (k->kind) {
    case KIND_INT: coreFormat(buffer, size, "%s=%i", name, (this->*k->intMember).value); break;
    case KIND_YES_NO: coreFormat(buffer, size, "%s=%s", name, (this->*k->intMember).value ? "y" : "n"); break;
    case KIND_LIST: coreFormat(buffer, size, "%s=%s", name, (this->*k->listMember).format()); break;
    case KIND_DRIVE_LETTER: {
        const i32 v = (this->*k->intMember).value;
        if (v >= 'C' && v <= 'Z') coreFormat(buffer, size, "%s=%c:", name, static_cast<char>(v));
        else coreFormat(buffer, size, "%s=", name);
        break;
    }
    case KIND_PATH: {
        const int index = keyId - KEY_PATH_FIRST;
        const char *text = keyFlags_[keyId] & FLAG_PROGRAM_SET ? path_[index] : pathText_[index];
        char suffix[32] = "";
        if (keyId == KEY_ROMS && romsSuffix_ && !(keyFlags_[keyId] & FLAG_PROGRAM_SET))
            coreFormat(suffix, sizeof suffix, "@%i,%i", romsFirst_, romsSecond_);
        char whole[kSettingPathSize + sizeof suffix];
        coreFormat(whole, sizeof whole, "%s%s", text, suffix);
        const char *quote = quoteFor(whole);
        coreFormat(buffer, size, "%s=%s%s%s", name, quote, whole, quote);
        break;
    }
    case KIND_NEVER: break;
    }
    return buffer;
}

int ConfigStore::writeTemplateEntry(u32 file, const IniTemplateEntry &entry) {
    if (!iniTemplateComment(entry, putLine, &file)) return 0;
    char line[kLineSize];
    const char *text = keyFlags_[entry.keyId] & FLAG_HAS_VALUE ? formatIniLine(line, sizeof line, entry.keyId)
                                                               : entry.keyLine + 1;
    return hostFilePuts(file, text);
}

int ConfigStore::writeTemplateFile(const char *name) {
    AtomicFile out(name);
    if (!out.handle) {
        logLine("settings: %s cannot be created; running on the defaults", name);
        return 0;
    }
    int ok = 1;
    for (i32 s = 1; ok && s < INI_SECTION_COUNT; ++s) {
        const IniTemplateSection &section = *iniTemplateSection(s);
        ok = iniTemplateHeader(section, putLine, &out.handle);
        for (const IniTemplateEntry *e = section.entries; ok && e->keyId; ++e)
            ok = iniTemplateComment(*e, putLine, &out.handle) && hostFilePuts(out.handle, e->keyLine + 1);
    }
    if (!out.commit(ok)) {
        logLine("settings: %s cannot be written; running on the defaults", name);
        return 0;
    }
    return 1;
}

int ConfigStore::writeMerged(u32 file) {
    u32 perSection[INI_SECTION_COUNT] = {};
    for (u32 i = 0; i < iniSectionCount_; ++i)
        if (iniSectionIds_[i] > 0 && iniSectionIds_[i] < INI_SECTION_COUNT) ++perSection[iniSectionIds_[i]];
    // Whole sections the file lacks come first.
    for (i32 s = 1; s < INI_SECTION_COUNT; ++s) {
        if (perSection[s]) continue;
        const IniTemplateSection &section = *iniTemplateSection(s);
        if (!iniTemplateHeader(section, putLine, &file)) return 0;
        for (const IniTemplateEntry *e = section.entries; e->keyId; ++e)
            if (!writeTemplateEntry(file, *e)) return 0;
    }
    char line[kLineSize];
    u32 nextHeader = 0;
    for (u32 i = 0; i < iniLineCount_; ++i) {
        const char *text = iniLineKeys_[i] ? formatIniLine(line, sizeof line, iniLineKeys_[i]) : iniLines_[i];
        if (!hostFilePuts(file, text)) return 0;
        if (nextHeader >= iniSectionCount_ || iniSectionLines_[nextHeader] != iniLines_[i]) continue;
        // Entries the section lacks go right after its first header.
        const IniTemplateSection *section = iniTemplateSection(iniSectionIds_[nextHeader++]);
        if (!section) continue;
        for (const IniTemplateEntry *e = section->entries; e->keyId; ++e) {
            if (keyFlags_[e->keyId] & FLAG_IN_FILE) continue;
            keyFlags_[e->keyId] |= FLAG_IN_FILE;
            if (!writeTemplateEntry(file, *e)) return 0;
        }
    }
    return 1;
}

int ConfigStore::writeIniFile() {
    if (!iniLineCount_ || !writeBack_) return 0;
    // The live picture settings go into the bank of the display kind in use.
    onDisplayMode(0);
    char name[kSettingPathSize];
    if (coreFormat(name, sizeof name, "%spcfx.ini", baseDir_) >= sizeof name) return 0;
    AtomicFile out(name);
    if (!out.handle) {
        logLine("settings: %s.TMP cannot be created; %s is left as it was", name, name);
        return 0;
    }
    if (!out.commit(writeMerged(out.handle))) {
        logLine("settings: %s could not be written whole; the old file is kept", name);
        return 0;
    }
    return 1;
}
