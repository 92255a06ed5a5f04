/*
 * Turns the paths a game hands to the BIOS into lower-case host paths, and host names back into
 * console spelling. The forward way has two steps: biosTranslatePath resolves and cleans the
 * console text, then biosHostPath tests the result for reserved names and puts the save folder in
 * front. biosUntranslateName goes back component by component and restores only names listed in
 * kNameTable, because folding case and replacing bytes loses the original. No function keeps state
 * between calls.
 */
#include <cstring>

#include "machine/bios.h"

namespace {

struct NamePair {
    // A hex escape takes every hex digit after it, so a byte followed by a letter such as c or f
    // is written as two adjacent literals.
    const char *console;  // byte string, many in Shift-JIS
    const char *host;
};

// Save-file names of particular games and their host names; row 0 maps the empty name.
constexpr NamePair kNameTable[] = {
    {"", ""},
    {"SRAM", "sram"},
    {"CARD", "card"},
    {"\x83t\x83@\x81[\x83X\x83gKiss\x81\x99.HNX", "first_kiss.hnx"},
    {"SYSTEM", "system"},
    {"DATA1", "data1"},
    {"DATA2", "data2"},
    {"DATA3", "data3"},
    {"DATA4", "data4"},
    {"DATA5", "data5"},
    {"TEAM_INNOCENT.HUD", "team_innocent.hud"},
    {"TI_1", "ti_1"},
    {"TI_2", "ti_2"},
    {"TI_3", "ti_3"},
    {"TI_4", "ti_4"},
    {"TI_5", "ti_5"},
    {"TI_6", "ti_6"},
    {"LIP.NAC", "lip.nac"},
    {"LIP_DATA*.DAT", "lip_data*.dat"},
    {"LIP_DATA0.DAT", "lip_data0.dat"},
    {"LIP_DATA1.DAT", "lip_data1.dat"},
    {"LIP_DATA2.DAT", "lip_data2.dat"},
    {"POWER_DoLLS_FX", "power_dolls_fx"},
    {"MISSION_SAVE", "mission_save"},
    {"SAVE_DATA1", "save_data1"},
    {"SAVE_DATA2", "save_data2"},
    {"QueenOfQueens", "queen_of_queens"},
    {"SAVEGAME", "savegame"},
    {"\x91\xB2\x8B\xC6\x82qFX.NAV", "sotsugyou_r_fx.nav"},
    {"\x83Z\x81[\x83u0.NAV", "save0.nav"},
    {"\x83Z\x81[\x83u1.NAV", "save1.nav"},
    {"\x83Z\x81[\x83u2.NAV", "save2.nav"},
    {"\x83Z\x81[\x83u3.NAV", "save3.nav"},
    {"LANGFX", "langfx"},
    {"LANG0.BAN", "lang0,ban"},
    {"LANG1.BAN", "lang1,ban"},
    {"LANG2.BAN", "lang2,ban"},
    {"LANG3.BAN", "lang3,ban"},
    {"S_REAL_MAHJONG_P5.NAX", "s_real_mahjong_p5.nax"},
    {"P5_DATA.NAX", "p5_data.nax"},
    {"RURU.666", "ruru.666"},
    {"RURU.DAT", "ruru.dat"},
    {"CUTEY_HONEY", "cutey_honey"},
    {"HONEY1.NHE", "honey1.nhe"},
    {"HONEY2.NHE", "honey2.nhe"},
    {"HONEY3.NHE", "honey3.nhe"},
    {"MIRACULUM.NHE", "miraculum.nhe"},
    {"AH!_MY_GODDESS", "ah!_my_goddess"},
    {"SYSTEM_FILE", "system_file"},
    {"BLUE_BREAKER.HNX", "blue_breaker.hnx"},
    {"FILE01", "file01"},
    {"FILE02", "file02"},
    {"FILE03", "file03"},
    {"FILE04", "file04"},
    {"FILE05", "file05"},
    {"FILE06", "file06"},
    {"FILE07", "file07"},
    {"FILE08", "file08"},
    {"FILE09", "file09"},
    {"FILE10", "file10"},
    {"FILE11", "file11"},
    {"FILE12", "file12"},
    {"CANCAN_BUNNY_DX.NKT", "cancan_bunny_dx.nkt"},
    {"CAN_BUNNY_DAT.NKT", "can_bunny_dat.nkt"},
    {"TKPK_FX.OFF", "tkpk_fx.off"},
    {"C\xDD\x08", "cn"},
    {"\x93V\x92n\x96\xB3\x97p\x81"
     "E\x94\x92\x88\x9F.NIC",
     "tenchimuyou.hakua.nic"},
    {"\x83j\x83\x8B\x83Q\x83\x93\x83"
     "c.NHE",
     "nirgends.nhe"},
    {"\x83Z\x81[\x83u\x83"
     "f\x81[\x83^\x3F",
     "savedata?"},
    {"\x83Z\x81[\x83u\x83"
     "f\x81[\x83^1",
     "savedata1"},
    {"\x83Z\x81[\x83u\x83"
     "f\x81[\x83^2",
     "savedata2"},
    {"\x83Z\x81[\x83u\x83"
     "f\x81[\x83^3",
     "savedata3"},
    {"\x82\xDD\x82\xC9\x82\xDC\x82\xDE.NHE", "minimum.nhe"},
    {"\x82\xB9\x81[\x82\xD4\x82\xC5\x81[\x82\xBD", "savedata"},
    {"\x8BS\x90_\x93\xB6\x8EqZENKI.HUD", "kishindoujizenki.hud"},
    {"\x93\xAC\x82\xA2\x82\xCC\x8BO\x90\xD5.HUD", "tatakainokiseki.hud"},
    {"\x82o\x82\x89\x82\x81\x83L\x83\x83\x83\x8D\x83"
     "b\x83g.NKT",
     "piacarrot.nkt"},
    {"\xCC\xA7\xB2\xB1\xB0\xB3\xB0\xCF\xDD\x93Z\x91g.NHE", "firewomanmatoigumi.nhe"},
    {"\x8A\xC2\x8B\xAB\x83t\x83@\x83"
     "C\x83\x8B",
     "kankyoufile"},
    {"\x93\xAF\x8B\x89\x90\xB6\x82Q.NAV", "doukyuusei2.nav"},
    {"chip\x82\xBF\x82\xE1\x82\xF1kick!.NHE", "chiptyankick!.nhe"},
    {"\x83Z\x81[\x83u\x83"
     "f\x81[\x83^.dat",
     "savedata.dat"},
};
static_assert(sizeof kNameTable / sizeof kNameTable[0] == 82);

// A Shift-JIS lead byte: the byte after it is a trail byte, never a separator.
bool isLead(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A trail byte can have the value of '\', so a caller scanning console text has to rule out trail
// bytes first.
bool isSeparator(u8 c) { return c == '\\' || c == '/'; }

// Compares raw bytes, case included, before any folding: "LANG0.BAN" gives "lang0,ban", while
// "lang0.ban" finds no row and keeps its dot. A '*' in a row matches only a '*' in the name.
const char *hostNameOf(const char *component, u32 length) {
    for (const NamePair &pair : kNameTable)
        if (std::strlen(pair.console) == length && std::memcmp(pair.console, component, length) == 0) return pair.host;
    return nullptr;
}

const char *consoleNameOf(const char *component, u32 length) {
    for (const NamePair &pair : kNameTable)
        if (std::strlen(pair.host) == length && std::memcmp(pair.host, component, length) == 0) return pair.console;
    return nullptr;
}

// Only name is folded, so suffix has to be given in lower case.
bool endsWithNoCase(const char *name, u32 length, const char *suffix) {
    u32 n = static_cast<u32>(std::strlen(suffix));
    // Without this, length - n would wrap below zero and index far outside the name.
    if (length < n) return false;
    for (u32 i = 0; i < n; i++) {
        char a = name[length - n + i], b = suffix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool equalsNoCase(const char *name, u32 length, const char *other) {
    return std::strlen(other) == length && endsWithNoCase(name, length, other);
}

}  // namespace

// out is emptied before path is read, so the two must not share a buffer. Success can still mean
// an empty text: the path "\" gives one.
int biosTranslatePath(const char *path, const char *currentFolder, char *out, u32 outSize) {
    if (!path || !out || outSize == 0) return 0;
    out[0] = 0;
    // Work buffer: one char unit per entry keeps a lead byte with its trail byte.
    char work[kBiosPathSize * 2];
    u32 n = 0;
    auto append = [&](const char *text) {
        u32 len = static_cast<u32>(std::strlen(text));
        if (n + len >= sizeof work) return false;
        std::memcpy(work + n, text, len);
        n += len;
        return true;
    };
    // No separator is put between the two, so currentFolder has to end in one: "\SRAM\ABC\" and
    // "X" give "\SRAM\ABC\X", but without the last '\' they would give "\SRAM\ABCX". An empty path
    // counts as relative and yields the folder itself.
    if (!isSeparator(static_cast<u8>(path[0])) && currentFolder && !append(currentFolder)) return 0;
    if (!append(path)) return 0;
    work[n] = 0;

    // Flag the trail bytes once, so that no rule below reads them as separators.
    bool trail[sizeof work] = {};
    // Stepping over the trail byte matters, since it may itself lie in the lead range: in 83 83 5C
    // the second 83 is a trail, so the 5C is a real separator. A lead byte at the very end has no
    // partner to flag.
    for (u32 i = 0; i < n; i++)
        if (isLead(static_cast<u8>(work[i])) && i + 1 < n) trail[++i] = true;

    // Everything up to the last ':' goes (':' is never a trail byte).
    u32 start = 0;
    // This also removes a current folder put in front: "\SRAM\" with "A:\CARD\X" leaves "\CARD\X".
    // The dropped part still counted toward the size limit above.
    for (u32 i = 0; i < n; i++)
        if (work[i] == ':' && !trail[i]) start = i + 1;

    // Split into components; '.' before '.', a separator or the end vanishes,
    // so "." and ".." disappear and nothing climbs.
    char result[kBiosPathSize];
    u32 r = 0;
    u32 i = start;
    while (i < n) {
        if (isSeparator(static_cast<u8>(work[i])) && !trail[i]) {
            i++;
            continue;
        }
        char component[kBiosPathSize * 2];
        u32 c = 0;
        bool componentTrail[kBiosPathSize * 2] = {};
        while (i < n && !(isSeparator(static_cast<u8>(work[i])) && !trail[i])) {
            bool dropDot = false;
            // In "A..B" the first dot goes because a dot follows and the second stays, giving
            // "A.B"; in ".." the second goes too, as it ends the component.
            if (work[i] == '.' && !trail[i]) {
                u32 j = i + 1;
                dropDot = j >= n || work[j] == '.' || (isSeparator(static_cast<u8>(work[j])) && !trail[j]);
            }
            if (!dropDot) {
                componentTrail[c] = trail[i];
                component[c++] = work[i];
            }
            i++;
        }
        // A component of dots alone leaves nothing and adds no separator, so "SRAM\..\X" becomes
        // "sram\x".
        if (c == 0) continue;
        component[c] = 0;
        const char *host = hostNameOf(component, c);
        char mapped[kBiosPathSize * 2];
        u32 m = 0;
        if (host) {
            m = static_cast<u32>(std::strlen(host));
            std::memcpy(mapped, host, m);
        } else {
            // One byte in gives one byte out, so an unlisted two-byte character takes two places:
            // 83 5C becomes "__" and 83 41 becomes "_a".
            for (u32 k = 0; k < c; k++) {
                u8 b = static_cast<u8>(component[k]);
                // Bytes above 126, control bytes and a trail byte that reads as
                // a separator all become '_'.
                if (b > 126 || b < 0x20 || (componentTrail[k] && isSeparator(b))) b = '_';
                if (b >= 'A' && b <= 'Z') b = static_cast<u8>(b - 'A' + 'a');
                mapped[m++] = static_cast<char>(b);
            }
        }
        if (r + (r ? 1 : 0) + m >= sizeof result) return 0;
        if (r) result[r++] = '\\';
        std::memcpy(result + r, mapped, m);
        r += m;
    }
    result[r] = 0;
    if (r + 1 > outSize) return 0;
    std::memcpy(out, result, r + 1);
    return 1;
}

// A null name counts as reserved, which makes callers refuse it. The slot is a single digit:
// "game.bv3" is reserved, but "game.bv12" is not, as "game.bv1" does not end in ".bv".
int biosReservedName(const char *name) {
    if (!name) return 1;
    u32 n = static_cast<u32>(std::strlen(name));
    static const char *const kOwnFiles[] = {"pcfx.ini", "pcfx.cfg", "pce.cfg", "time.dat"};
    for (const char *own : kOwnFiles)
        if (equalsNoCase(name, n, own)) return 1;
    if (endsWithNoCase(name, n, ".tmp")) return 1;
    // Game-state files "<game>.bv<slot>".
    if (n >= 4 && name[n - 1] >= '0' && name[n - 1] <= '9' && endsWithNoCase(name, n - 1, ".bv")) return 1;
    return 0;
}

// Expects text from biosTranslatePath, which has already dropped ".." components; only reserved
// names are tested here. Once the arguments pass the first check, a failure leaves out empty.
int biosHostPath(const char *translated, const char *sramDir, char *out, u32 outSize) {
    if (!translated || !sramDir || !out || outSize == 0) return 0;
    out[0] = 0;
    // The '\' is part of the comparison, so "sram" alone, which is what the path "\SRAM\"
    // translates to, is refused.
    if (std::strncmp(translated, "sram\\", 5) != 0) return 0;
    const char *rest = translated + 5;
    // Every component is checked, so that no folder can carry a reserved name either.
    const char *p = rest;
    while (*p) {
        const char *end = std::strchr(p, '\\');
        u32 len = end ? static_cast<u32>(end - p) : static_cast<u32>(std::strlen(p));
        char component[kBiosPathSize];
        if (len >= sizeof component) return -1;
        std::memcpy(component, p, len);
        component[len] = 0;
        if (biosReservedName(component)) return 0;
        p += len;
        if (*p) p++;
    }
    u32 dirLen = static_cast<u32>(std::strlen(sramDir));
    u32 restLen = static_cast<u32>(std::strlen(rest));
    // The 1 is for the NUL, which is copied along with rest: a 20-byte folder and "abc\x" need 26
    // bytes.
    if (dirLen + restLen + 1 > outSize) return -1;
    std::memcpy(out, sramDir, dirLen);
    std::memcpy(out + dirLen, rest, restLen + 1);
    return 1;
}

// Names without a row are copied as they are: "sram\lang0,ban" becomes "SRAM\LANG0.BAN", but
// "sram\my.sav" becomes "SRAM\my.sav".
int biosUntranslateName(const char *hostName, char *out, u32 outSize) {
    if (!hostName || !out || outSize == 0) return 0;
    u32 o = 0;
    const char *p = hostName;
    for (;;) {
        const char *end = std::strchr(p, '\\');
        u32 len = end ? static_cast<u32>(end - p) : static_cast<u32>(std::strlen(p));
        const char *console = len ? consoleNameOf(p, len) : nullptr;
        const char *text = console ? console : p;
        u32 textLen = console ? static_cast<u32>(std::strlen(console)) : len;
        // "sram\data1" needs 11 bytes: 5 for "SRAM\", 5 for "DATA1" and the NUL. A failure in a
        // later component also clears the text already written.
        if (o + textLen + (end ? 1 : 0) + 1 > outSize) {
            out[0] = 0;
            return 0;
        }
        std::memcpy(out + o, text, textLen);
        o += textLen;
        if (!end) break;
        out[o++] = '\\';
        p = end + 1;
    }
    out[o] = 0;
    return 1;
}
