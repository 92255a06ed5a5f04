// The pcfx.ini reader: the file is read whole into one block and split in
// place; every line is kept for the writer, every known key line is parsed
// and stored without notice, and the overrides replace the values read.
#include <cstring>

#include "config/config_store.h"
#include "config/ini_parse.h"
#include "config/ini_template.h"
#include "core/format.h"
#include "core/host.h"
#include "core/log.h"
#include "core/text_utils.h"

namespace {

constexpr u32 kSectionMax = 23;  // characters of a section name
constexpr u32 kKeyMax = 47;      // characters of a key name
constexpr u32 kValueMax = 127;   // characters of a value
// A path value holds a whole path text (255 characters), its quotes and
// the roms suffix, so that what the writer writes reads back the same.
constexpr u32 kPathValueMax = 300;
constexpr u32 kMaxFileSize = 64u << 20;
constexpr u32 kLongLine = 1024;  // a longer line is worth a log line

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Length of the line end at p (0, 1 or 2 bytes); a CR LF or LF CR pair is one.
u32 lineEndLength(const char *p, const char *end) {
    if (p >= end || !isLineEnd(*p)) return 0;
    if (p + 1 < end && isLineEnd(p[1]) && p[1] != p[0]) return 2;
    return 1;
}

const char *skipBlanks(const char *p) {
    while (iniBlank(*p)) ++p;
    return p;
}

// Copies [from, to) cut to max characters, then strips the blanks of both
// ends (trailing only when leading is false).
void copyStripped(char *out, const char *from, const char *to, u32 max, bool leading) {
    if (static_cast<u32>(to - from) > max) to = from + max;
    if (leading)
        while (from < to && iniBlank(*from)) ++from;
    while (to > from && iniBlank(to[-1])) --to;
    std::memcpy(out, from, static_cast<std::size_t>(to - from));
    out[to - from] = 0;
}

int foldAscii(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// 1 when text begins with prefix, ASCII letter case ignored.
int startsWithNoCase(const char *text, const char *prefix) {
    for (; *prefix; ++text, ++prefix)
        if (foldAscii(static_cast<unsigned char>(*text)) != foldAscii(static_cast<unsigned char>(*prefix))) return 0;
    return 1;
}

int digitValue(char c, int hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

i32 gListStore[8];
const i32 *gListPointers[9];

}  // namespace

i32 parseIniNumber(const char *text, const char **end, int *digits) {
    const char *p = text ? text : "";
    bool negative = *p == '-';
    if (negative) ++p;
    int hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digitValue(p[2], 1) >= 0;
    if (hex) p += 2;
    const int base = hex ? 16 : 10;
    // Counted in 64 bits and held at the first value past the 32-bit range.
    const i64 limit = negative ? 0x80000000ll : 0x7FFFFFFFll;
    i64 v = 0;
    int any = 0;
    for (int d; (d = digitValue(*p, hex)) >= 0; ++p) {
        any = 1;
        if (v < limit) v = v * base + d;
        if (v > limit) v = limit;
    }
    if (end) *end = any ? p : text;
    if (digits) *digits = any;
    return static_cast<i32>(negative ? -v : v);
}

i32 parseIniInt(const char *text, i32 min, i32 max, i32 fallback) {
    i32 v = parseIniNumber(text, nullptr, nullptr);
    return v < min || v > max ? fallback : v;
}

int parseIniYesNo(const char *text) {
    if (!text) return 0;
    return !std::strcmp(text, "1") || !compareNoCase(text, "y") || !compareNoCase(text, "yes") ? 1 : 0;
}

const i32 *const *parseIniList(const char *text, int yesNo) {
    u32 n = 0;
    const char *p = text ? text : "";
    for (;;) {
        p = skipBlanks(p);
        i32 item;
        if (yesNo && (*p == 'y' || *p == 'Y' || *p == 'n' || *p == 'N')) {
            item = *p == 'y' || *p == 'Y';
            ++p;
        } else {
            int digits = 0;
            item = parseIniNumber(p, &p, &digits);
            if (!digits) break;
        }
        gListStore[n] = item;
        gListPointers[n] = &gListStore[n];
        ++n;
        p = skipBlanks(p);
        if (*p != ',' || n >= 8) break;
        ++p;
    }
    gListPointers[n] = nullptr;
    return gListPointers;
}

char *parseIniText(char *buffer, u32 size, const char *text) {
    if (!buffer || !size) return nullptr;
    const char *p = text ? text : "";
    char quote = *p == '"' || *p == '\'' ? *p++ : 0;
    u32 n = 0;
    for (; *p && n + 1 < size; ++p) {
        if (quote ? *p == quote : *p == ' ') break;
        buffer[n++] = *p;
    }
    buffer[n] = 0;
    return n ? buffer : nullptr;
}

int ensureDirectory(const char *path) {
    char text[kSettingPathSize];
    if (!copyText(text, sizeof text, path)) return 0;
    char *start = text;
    if (char *colon = std::strchr(text, ':')) {
        start = colon + 1;
        if (*start == '\\') ++start;
    } else if (*start == '\\') {
        ++start;
    }
    for (char *p = start;; ++p) {
        bool atEnd = *p == 0;
        if (*p != '\\' && !atEnd) continue;
        if (p > start && p[-1] != '\\') {
            char kept = *p;
            *p = 0;
            bool made = hostPathType(text) != 0 || hostMakeDir(text);
            *p = kept;
            if (!made) return 0;
        }
        if (atEnd) return 1;
    }
}

int ConfigStore::loadIniFile(const char **overrides) {
    freeImage();
    std::memset(keyFlags_, 0, sizeof keyFlags_);

    char name[kSettingPathSize];
    if (coreFormat(name, sizeof name, "%spcfx.ini", baseDir_) >= sizeof name) {
        logLine("settings: the name of pcfx.ini is too long for the base folder; running on the defaults");
        return 1;
    }
    u32 file = hostFileOpen(name, "rb");
    if (!file) {
        // A file that is there but cannot be read is the user's: never replaced.
        if (hostPathType(name) != 0) {
            logLine("settings: %s cannot be read; running on the defaults and leaving the file as it is", name);
            return 1;
        }
        if (!writeTemplateFile(name)) return 1;
        file = hostFileOpen(name, "rb");
        if (!file) return 1;
    }

    u32 size = hostFileSize(file);
    if (size > kMaxFileSize) {
        hostFileClose(file);
        logLine("settings: %s is too large (%u bytes); running on the defaults and leaving the file as it is", name,
                size);
        return 0;
    }
    // At least one byte after the text, whole multiples of 8.
    char *buffer = static_cast<char *>(hostAlloc((size + 8) & ~7u));
    if (!buffer) {
        hostFileClose(file);
        logLine("settings: no memory to read %s; running on the defaults", name);
        return 0;
    }
    u32 got = size ? hostFileRead(file, buffer, size) : 0;
    hostFileClose(file);
    if (got != size) {
        hostFree(buffer);
        logLine("settings: only %u of the %u bytes of %s could be read; running on the defaults", got, size, name);
        return 0;
    }
    buffer[size] = 0;
    if (!size) {
        hostFree(buffer);
        return 1;
    }
    iniBuffer_ = buffer;
    writeBack_ = true;
    if (const void *nul = std::memchr(buffer, 0, size)) {
        // Lines are texts: what follows a NUL could not be written back.
        writeBack_ = false;
        logLine(
            "settings: %s holds binary bytes (a NUL at byte %u); it is read as far as it can be and not "
            "written back",
            name, static_cast<u32>(static_cast<const char *>(nul) - buffer));
    }
    if (!isLineEnd(buffer[size - 1]))
        logLine("settings: the last line of %s has no line end (the file may be cut); it is read as it is", name);
    if (!parseLines(overrides, size)) {
        freeImage();
        logLine("settings: no memory for the lines of %s; running on the defaults", name);
        return 0;
    }
    ensureDirectory(screenshotsDir());
    ensureDirectory(previewsDir());
    ensureDirectory(savedGamesDir());
    ensureDirectory(sramDir());
    return 1;
}

int ConfigStore::parseLines(const char **overrides, u32 size) {
    char *const end = iniBuffer_ + size;
    // First pass: lines and section headers, so the tables are sized exactly.
    u32 lines = 0, headers = 0;
    for (const char *p = iniBuffer_; p < end;) {
        const char *q = skipBlanks(p);
        const char *e = q;
        while (e < end && !isLineEnd(*e)) ++e;
        if (q < e && *q == '[' && std::memchr(q, ']', static_cast<std::size_t>(e - q))) ++headers;
        ++lines;
        p = e + lineEndLength(e, end);
    }
    iniLines_ = static_cast<char **>(coreCalloc(lines, sizeof(char *)));
    iniLineKeys_ = static_cast<i32 *>(coreCalloc(lines, sizeof(i32)));
    iniSectionLines_ = static_cast<char **>(coreCalloc(headers ? headers : 1, sizeof(char *)));
    iniSectionIds_ = static_cast<i32 *>(coreCalloc(headers ? headers : 1, sizeof(i32)));
    if (!iniLines_ || !iniLineKeys_ || !iniSectionLines_ || !iniSectionIds_) return 0;

    // Second pass: line ends become NULs, each line is handled in order.
    char section[kSectionMax + 1] = "";
    u32 line = 0;
    bool longLogged = false;
    for (char *p = iniBuffer_; p < end && line < lines; ++line) {
        char *e = p;
        while (e < end && !isLineEnd(*e)) ++e;
        u32 endLength = lineEndLength(e, end);
        for (u32 i = 0; i < endLength; ++i) e[i] = 0;
        if (!longLogged && static_cast<u32>(e - p) > kLongLine) {
            longLogged = true;
            logLine("settings: line %u of pcfx.ini is %u characters long; only its start is read as a setting",
                    line + 1, static_cast<u32>(e - p));
        }
        handleLine(p, section, overrides, line, headers);
        p = e + endLength;
    }
    iniLineCount_ = line;
    return 1;
}

void ConfigStore::handleLine(char *line, char *section, const char **overrides, u32 index, u32 headers) {
    iniLines_[index] = line;
    iniLineKeys_[index] = 0;
    const char *p = skipBlanks(line);
    if (*p == '#' || *p == ';') return;
    if (*p == '[') {
        const char *close = std::strchr(p, ']');
        if (!close) return;
        copyStripped(section, p + 1, close, kSectionMax, true);
        if (iniSectionCount_ < headers) {
            iniSectionLines_[iniSectionCount_] = line;
            iniSectionIds_[iniSectionCount_] = iniSectionId(section);
            ++iniSectionCount_;
        }
        return;
    }
    const char *equals = std::strchr(p, '=');
    if (!equals) return;
    char key[kKeyMax + 1];
    copyStripped(key, p, equals, kKeyMax, false);
    const i32 id = iniKeyId(section, key);
    if (!id) return;

    const u32 valueMax = settingKey(id)->kind == KIND_PATH ? kPathValueMax : kValueMax;
    char value[kPathValueMax + 1];
    copyStripped(value, equals + 1, equals + 1 + std::strlen(equals + 1), valueMax, true);
    // An override that starts with '!' is for this run only: the line goes
    // back into the file as it was read.
    bool runOnly = false;
    if (overrides) {
        char prefix[kSettingPathSize];
        if (coreFormat(prefix, sizeof prefix, "[%s]%s=", section, key) < sizeof prefix) {
            const u32 n = static_cast<u32>(std::strlen(prefix));
            for (const char **o = overrides; *o; ++o) {
                const char *text = **o == '!' ? *o + 1 : *o;
                if (!startsWithNoCase(text, prefix)) continue;
                copyStripped(value, text + n, text + n + std::strlen(text + n), valueMax, true);
                runOnly = text != *o;
            }
        }
    }
    keyFlags_[id] |= FLAG_IN_FILE;
    iniLineKeys_[index] = runOnly ? 0 : id;
    if (!value[0]) {
        keyFlags_[id] |= FLAG_RESET;
        return;
    }
    keyFlags_[id] |= FLAG_HAS_VALUE;
    applyIniValue(id, value);
}

void ConfigStore::applyIniValue(i32 keyId, const char *value) {
    const SettingKey *k = settingKey(keyId);
    if (!k || !value || !*value || (keyId >= KEY_CHANNEL_MASK && keyId <= KEY_CD_ENABLE)) return;
    switch (k->kind) {
    case KIND_INT: {
        // Out of range means a wrong value, not a wish for the nearest limit.
        const i32 fallback = keyId == KEY_MASTER_VOLUME ? 20 : k->initial;
        (this->*k->intMember).setSilent(parseIniInt(value, k->low, k->high, fallback));
        break;
    }
    case KIND_YES_NO: (this->*k->intMember).setSilent(parseIniYesNo(value)); break;
    case KIND_LIST: {
        const int yesNo = keyId == 41 || keyId == 42 || keyId == 44;
        (this->*k->listMember).setList(parseIniList(value, yesNo));
        break;
    }
    case KIND_DRIVE_LETTER: {
        const int c = value[0] >= 'a' && value[0] <= 'z' ? value[0] - ('a' - 'A') : value[0];
        (this->*k->intMember).setSilent(c >= 'C' && c <= 'Z' ? c : 0);
        break;
    }
    case KIND_PATH: applyPath(keyId, value); break;
    case KIND_NEVER: break;
    }
}

void ConfigStore::applyPath(i32 keyId, const char *value) {
    // Built whole in temporaries: a path that does not fit changes nothing.
    char text[kPathValueMax + 1];
    if (!parseIniText(text, sizeof text, value)) return;
    const char *name = iniKeyName(keyId);
    if (std::strlen(text) >= kPathValueMax) {
        logLine("settings: the %s path is too long; it keeps %s", name, path_[keyId - KEY_PATH_FIRST]);
        return;
    }
    for (char *c = text; *c; ++c)
        if (*c == '/') *c = '\\';
    i32 first = romsFirst_, second = romsSecond_;
    bool suffix = false;
    if (keyId == KEY_ROMS) {
        if (char *at = std::strrchr(text, '@')) {
            *at = 0;
            suffix = true;
            first = parseIniNumber(at + 1, nullptr, nullptr);
            if (const char *comma = std::strrchr(at + 1, ',')) second = parseIniNumber(comma + 1, nullptr, nullptr);
        }
    }
    char normal[kSettingPathSize];
    bool folder = keyId >= 73;
    if (!copyText(normal, sizeof normal, text) ||
        (folder && normal[0] && normal[std::strlen(normal) - 1] != '\\' && !appendText(normal, sizeof normal, "\\"))) {
        logLine("settings: the %s path is too long; it keeps %s", name, path_[keyId - KEY_PATH_FIRST]);
        return;
    }
    // "C:\x\" is absolute; "\x\" (a POSIX "/x/") is absolute on the base
    // folder's drive; anything else is relative to the base folder.
    char resolved[kSettingPathSize];
    bool relative = !std::strchr(normal, ':');
    bool rooted = relative && normal[0] == '\\' && baseDir_[0] && baseDir_[1] == ':';
    char drive[3] = {baseDir_[0], ':', 0};
    const char *start = rooted ? drive : relative ? baseDir_ : "";
    if (!copyText(resolved, sizeof resolved, start) || !appendText(resolved, sizeof resolved, normal)) {
        logLine("settings: the %s path does not fit under the base folder; it keeps %s", name,
                path_[keyId - KEY_PATH_FIRST]);
        return;
    }
    std::memcpy(pathText_[keyId - KEY_PATH_FIRST], normal, sizeof normal);
    std::memcpy(path_[keyId - KEY_PATH_FIRST], resolved, sizeof resolved);
    if (keyId == KEY_ROMS) {
        romsFirst_ = first;
        romsSecond_ = second;
        romsSuffix_ = suffix || romsSuffix_;
    }
}
