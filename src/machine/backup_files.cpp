// The backup-file service behind trap 5: the games' files under "/SRAM"
// live as ordinary host files in the sram folder, each held whole in a
// 32 KB buffer between open and close.
#include <cstring>

#include "config/config_store.h"
#include "core/fs_node.h"
#include "core/host.h"
#include "core/log.h"
#include "machine/bios.h"
#include "machine/bus.h"
#include "machine/v810.h"

namespace {

// Fetched from the config store at each call, so a changed folder setting takes effect on the next
// path. Callers append names straight to it: findFirst copies it as a folder part that already
// ends in its separator, and forEachLevel takes its length as the start of the first level.
const char *sramFolder() { return gConfigStore->sramDir(); }

// A buffer the function moves a known number of bytes through: RAM only.
u8 *ramRange(u32 address, u32 length) { return address < kBusRamSize ? biosMemory(address, length) : nullptr; }

// Accepts the device root itself, with or without the closing slash; "/SRAM/A" does not match.
bool isSramDevice(const char *path) { return std::strcmp(path, "/SRAM") == 0 || std::strcmp(path, "/SRAM/") == 0; }

// Console path at an emulated address -> host path in the sram folder.
// 1, or the error for r10 (-16 translation, -14 not under "/SRAM").
i32 resolvePath(Bios *bios, u32 address, const char *suffix, char *hostPath) {
    char path[kBiosPathSize];
    if (!biosReadString(address, path, sizeof path)) return BiosErrPath;
    if (suffix) {
        u32 n = static_cast<u32>(std::strlen(path));
        // The >= keeps one byte for the terminator that strcpy adds.
        if (n + std::strlen(suffix) >= sizeof path) return BiosErrPath;
        std::strcpy(path + n, suffix);
    }
    char translated[kBiosPathSize];
    if (!biosTranslatePath(path, bios->currentFolder, translated, sizeof translated)) return BiosErrPath;
    // Three-way result: negative is a path that cannot be turned into a host path, 0 is a valid
    // one outside "/SRAM", and the rest leaves the host path in hostPath, which must hold
    // kBiosPathSize bytes.
    int r = biosHostPath(translated, sramFolder(), hostPath, kBiosPathSize);
    if (r < 0) return BiosErrPath;
    if (r == 0) return BiosErrNotSram;
    return 1;
}

// A non-zero mode is what marks a handle as open. Number 0 is refused here and not given out by
// fileOpen, so handles run from 1 to kBiosHandleCount - 1.
BiosFileHandle *openHandle(Bios *bios, u32 number) {
    if (number < 1 || number >= kBiosHandleCount) return nullptr;
    BiosFileHandle *h = &bios->handles[number];
    return h->mode ? h : nullptr;
}

// Lays out an empty memory pool for the game. The start from r6 is rounded up to a word (0x10001
// becomes 0x10004) and the size from r7 rounded down, then a 16-byte header is stored at the
// start. The word at gp - 0x7FB0 keeps the start, which deviceName reads back later.
i32 poolInit(u32 gp) {
    u32 r6 = gCpu.r[6], r7 = gCpu.r[7];
    u32 start = (r6 + 3) & ~3u;
    struct Word {
        u32 address, value;
    } words[] = {
        {gp - 0x7FB0, start}, {start, 0}, {start + 4, r7 & ~3u}, {start + 8, 0}, {start + 12, 0x65657246},  // "Free"
        {gp - 0x7FB4, 0},
    };
    // Each word is checked and stored by itself, so one bad address is logged and skipped while
    // the others still get written; the call returns 0 either way.
    for (const Word &w : words) {
        u8 *p = ramRange(w.address, 4);
        if (!p) {
            logLine("wr: %x", w.address);
            continue;
        }
        memStore32(p, w.value);
    }
    return 0;
}

// Answers with the emulated address of the device name, placed 16 bytes into the pool, just behind
// the header poolInit wrote. It therefore needs function 0 to have run first. A path other than
// the device root gives 0.
i32 deviceName(u32 gp) {
    char path[kBiosPathSize];
    if (!biosReadString(gCpu.r[6], path, sizeof path) || !isSramDevice(path)) return 0;
    u8 *word = ramRange(gp - 0x7FB0, 4);
    u32 p = (word ? memLoad32(word) : 0) + 16;
    static const char kName[] = "/DOS/SRAM";
    u8 *dest = ramRange(p, sizeof kName);
    if (dest) std::memcpy(dest, kName, sizeof kName);
    return static_cast<i32>(p);
}

// Shared by two queries that differ only in the number they answer. The test includes the slash
// after "/SRAM", so "/SRAM/A" passes and "/SRAMX" gets -16.
i32 sramQuery(i32 value) {
    char path[kBiosPathSize];
    if (!biosReadString(gCpu.r[6], path, sizeof path)) return -16;
    if (std::strcmp(path, "/SRAM") == 0 || std::strncmp(path, "/SRAM/", 6) == 0) return value;
    return -16;
}

// Takes the lowest free handle, loads the whole file into its buffer and closes the host file
// again; later reads, writes and seeks touch only the buffer. The handle's mode is set last, so
// every error return before that leaves the slot free.
i32 fileOpen(Bios *bios) {
    int number = 1;
    while (number < kBiosHandleCount && bios->handles[number].mode) number++;
    if (number >= kBiosHandleCount) return BiosErrHandle;
    BiosFileHandle *h = &bios->handles[number];

    char hostPath[kBiosPathSize];
    i32 r = resolvePath(bios, gCpu.r[6], nullptr, hostPath);
    if (r != 1) return r;
    u32 flags = gCpu.r[7];
    // Bits outside 0x603 do not affect the choice of mode; bit 8 is looked at separately for the
    // starting position.
    u32 mode = flags & 0x603;
    bool readExisting;
    switch (mode) {
    case 1: readExisting = true; break;
    case 3:
    case 2:
    case 0x202:
    // These modes accept a missing file: it starts empty and first appears on the host when the
    // handle is closed. Mode 1 instead fails in the open below, and 0x402 starts empty even if the
    // file exists.
    case 0x602: readExisting = hostPathType(hostPath) == 1; break;
    case 0x402: readExisting = false; break;
    default: return BiosErrMode;
    }
    u32 size = 0;
    if (readExisting) {
        h->hostFile = hostFileOpen(hostPath, "rb");
        if (!h->hostFile) return BiosErrOpen;
        size = hostFileSize(h->hostFile);
        if (size > kBiosMaxFileSize) {
            // Written back cut to 32 KB, a larger file would lose its tail.
            if (mode & 2) {
                hostFileClose(h->hostFile);
                h->hostFile = 0;
                return BiosErrOpen;
            }
            // Only a handle without write access gets here, so showing the first 32 KB cannot harm
            // the file.
            size = kBiosMaxFileSize;
        }
    }
    // The buffer outlives the close and is reused by the next open of this slot; biosShutdown
    // frees it. Old contents may remain in it, which is why size has to bound what is read.
    if (!h->buffer) {
        h->buffer = static_cast<u8 *>(hostAlloc(kBiosMaxFileSize));
        if (!h->buffer) {
            if (h->hostFile) hostFileClose(h->hostFile);
            h->hostFile = 0;
            return BiosErrOpen;
        }
    }
    if (h->hostFile) {
        u32 got = size ? hostFileRead(h->hostFile, h->buffer, size) : 0;
        hostFileClose(h->hostFile);
        h->hostFile = 0;
        // A short read written back at close would lose the rest of the file.
        if (got != size && (mode & 2)) return BiosErrOpen;
        size = got;
    }
    std::memcpy(h->hostPath, hostPath, sizeof hostPath);
    h->size = size;
    h->mode = mode;
    // Flag 8 starts at the end, for appending: a 100-byte file opens at position 100 instead of 0.
    h->position = (flags & 8) ? size : 0;
    return number;
}

// The count is taken as signed, so 0xFFFFFFFF is -1 and moves nothing, while 40000 is cut to
// 32768.
u32 clampCount(u32 count) {
    i32 c = static_cast<i32>(count);
    if (c < 0) return 0;
    return static_cast<u32>(c) > kBiosMaxFileSize ? kBiosMaxFileSize : static_cast<u32>(c);
}

// Arguments are the handle in r6, the destination in r7 and the count in r8. A bad handle, a
// missing read bit and a bad address all answer 0, the same as end of file.
i32 fileRead(Bios *bios) {
    BiosFileHandle *h = openHandle(bios, gCpu.r[6]);
    if (!h || !(h->mode & 1)) return 0;
    u32 n = clampCount(gCpu.r[8]);
    // Position never exceeds size, so the subtraction cannot wrap. With size 100 and position 90,
    // a request for 50 bytes yields 10.
    if (n > h->size - h->position) n = h->size - h->position;
    u8 *dest = ramRange(gCpu.r[7], n);
    if (!dest) return 0;
    std::memcpy(dest, h->buffer + h->position, n);
    h->position += n;
    return static_cast<i32>(n);
}

// Changes the buffer only; the host file is updated by fileClose. A write that reaches the 32 KB
// limit is shortened, and the game sees that in the returned count.
i32 fileWrite(Bios *bios) {
    BiosFileHandle *h = openHandle(bios, gCpu.r[6]);
    if (!h || !(h->mode & 2)) return 0;
    u32 n = clampCount(gCpu.r[8]);
    if (n > kBiosMaxFileSize - h->position) n = kBiosMaxFileSize - h->position;
    const u8 *src = ramRange(gCpu.r[7], n);
    if (!src) return 0;
    std::memcpy(h->buffer + h->position, src, n);
    h->position += n;
    // Overwriting inside the file keeps its size; only a write that ends past the old end makes it
    // grow.
    if (h->position > h->size) h->size = h->position;
    return static_cast<i32>(n);
}

// Takes the offset from r7 and the origin from r8: 0 for the start, 1 for the current position, 2
// for the end. Success answers 0, not the new position. Seeks past the end stop at size, which
// keeps the rule that fileRead's subtraction relies on.
i32 fileSeek(Bios *bios) {
    BiosFileHandle *h = openHandle(bios, gCpu.r[6]);
    if (!h) return 0;
    i32 offset = static_cast<i32>(gCpu.r[7]);
    u32 origin = gCpu.r[8];
    if (origin == 0 && offset >= 0) {
        h->position = static_cast<u32>(offset) < h->size ? static_cast<u32>(offset) : h->size;
        return 0;
    }
    if (origin == 1) {
        // Unsigned addition handles negative offsets too: position 10 with offset -4 gives 6.
        u32 p = h->position + static_cast<u32>(offset);
        h->position = p < h->size ? p : h->size;
        return 0;
    }
    // Before the start of the file is a bad seek, not a wrapped position.
    if (origin == 2 && offset <= 0 && static_cast<u32>(-static_cast<i64>(offset)) <= h->size) {
        // Widening to 64 bits before negating matters for the lowest 32-bit value, whose negation
        // does not fit in an i32. With size 100, offset -30 gives position 70.
        h->position = h->size - static_cast<u32>(-static_cast<i64>(offset));
        return 0;
    }
    return BiosErrUnsupported;
}

// Writes the buffer to "<path>.TMP" and replaces the file only when every
// byte reached the disc: a failed write keeps the old file.
int writeBack(const BiosFileHandle *h) {
    // Eight bytes longer than a path, leaving room for the added suffix.
    char temp[kBiosPathSize + 8];
    u32 file = openTempFor(h->hostPath, temp, sizeof temp);
    if (!file) {
        logLine("warning: sram: can not write \"%s\"", h->hostPath);
        return 0;
    }
    // An empty file needs no write call; the freshly made temporary file is already right.
    bool ok = h->size == 0 || hostFileWrite(file, h->buffer, h->size) == h->size;
    // The close writes the last buffer: a full disc shows there.
    if (!hostFileClose(file)) ok = false;
    if (ok && hostFileReplace(temp, h->hostPath)) return 1;
    // Reached when the write, the close or the replace failed; the temporary file must not stay
    // behind in the game's folder.
    if (hostPathType(temp) == 1) hostFileDelete(temp);
    logLine("warning: sram: can not write \"%s\"; the old file is kept", h->hostPath);
    return 0;
}

// The handle is released even when writing back fails, so the game gets the error once and cannot
// retry with the same number. Clearing the mode frees the slot; the buffer stays for the next
// open.
i32 fileClose(Bios *bios) {
    BiosFileHandle *h = openHandle(bios, gCpu.r[6]);
    if (!h) return BiosErrHandle;
    int ok = (h->mode & 2) ? writeBack(h) : 1;
    h->mode = 0;
    h->size = 0;
    h->position = 0;
    h->hostPath[0] = 0;
    return ok ? 0 : BiosErrOpen;
}

// Deleting a missing file counts as success, and a folder is left alone without an error.
i32 fileDelete(Bios *bios) {
    char hostPath[kBiosPathSize];
    i32 r = resolvePath(bios, gCpu.r[6], nullptr, hostPath);
    if (r != 1) return r;
    if (hostPathType(hostPath) == 1) hostFileDelete(hostPath);
    return 0;
}

// Calls visit for each folder level of hostPath below the sram folder.
template <typename Visit>
i32 forEachLevel(const char *hostPath, Visit visit) {
    u32 base = static_cast<u32>(std::strlen(sramFolder()));
    char level[kBiosPathSize];
    u32 n = static_cast<u32>(std::strlen(hostPath));
    for (u32 i = base; i <= n; i++) {
        if (i < n && hostPath[i] != '\\') continue;
        // The sram folder itself is not a level. For "<sram>a\b" the visits are "<sram>a", then
        // "<sram>a\b", and the first non-zero answer ends the walk and is returned.
        if (i == base) continue;
        std::memcpy(level, hostPath, i);
        level[i] = 0;
        i32 r = visit(level);
        if (r != 0) return r;
    }
    return 0;
}

// Creates missing parents as well, going from the outermost level inwards. A folder that already
// exists is fine; a file in the way at any level is not.
i32 makeFolder(Bios *bios) {
    char hostPath[kBiosPathSize];
    i32 r = resolvePath(bios, gCpu.r[6], nullptr, hostPath);
    if (r != 1) return r;
    return forEachLevel(hostPath, [](const char *level) -> i32 {
        int type = hostPathType(level);
        if (type == 0) return hostMakeDir(level) ? 0 : BiosErrUnsupported;
        return type == 1 ? BiosErrUnsupported : 0;
    });
}

i32 changeFolder(Bios *bios) {
    char path[kBiosPathSize];
    if (!biosReadString(gCpu.r[6], path, sizeof path)) return BiosErrPath;
    u32 n = static_cast<u32>(std::strlen(path));
    // The stored folder must end in a separator, because relative names are appended to it
    // directly.
    if (n == 0 || (path[n - 1] != '\\' && path[n - 1] != '/')) {
        if (n + 1 >= sizeof path) return BiosErrPath;
        path[n++] = '\\';
        path[n] = 0;
    }
    char translated[kBiosPathSize], hostPath[kBiosPathSize];
    if (!biosTranslatePath(path, bios->currentFolder, translated, sizeof translated)) return BiosErrPath;
    int r = biosHostPath(translated, sramFolder(), hostPath, sizeof hostPath);
    if (r < 0) return BiosErrPath;
    if (r == 0) return BiosErrNotSram;
    i32 missing =
        forEachLevel(hostPath, [](const char *level) -> i32 { return hostPathType(level) == 0 ? BiosErrPath : 0; });
    if (missing) return missing;
    char folder[kBiosPathSize];
    bool absolute = path[0] == '\\' || path[0] == '/';
    // A relative path extends the old folder, an absolute one replaces it: base 0 copies nothing
    // of the old name. The current folder is changed only after every check has passed.
    u32 base = absolute ? 0 : static_cast<u32>(std::strlen(bios->currentFolder));
    if (base + n >= sizeof folder) return BiosErrPath;
    std::memcpy(folder, bios->currentFolder, base);
    std::memcpy(folder + base, path, n + 1);
    std::memcpy(bios->currentFolder, folder, sizeof folder);
    return 0;
}

// Copies the full kBiosPathSize bytes, not just the string, so the whole range must lie in RAM;
// otherwise nothing is copied and the answer is still 0.
i32 getFolder(Bios *bios) {
    u8 *dest = ramRange(gCpu.r[6], kBiosPathSize);
    if (dest) std::memcpy(dest, bios->currentFolder, kBiosPathSize);
    return 0;
}

// There is a single search slot, and the flag makes repeated closes harmless.
void closeSearch(Bios *bios) {
    if (bios->searchOpen) hostFindClose(kBiosFindSearch);
    bios->searchOpen = 0;
}

bool isDotName(const char *name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Fills the game's 224-byte find record; 0 when the entry is one the game must not see.
int fillFindRecord(Bios *bios, u32 address, const FindEntry &entry) {
    if (isDotName(entry.name) || biosReservedName(entry.name)) return 0;
    char console[128];
    if (!biosUntranslateName(entry.name, console, sizeof console)) return 0;
    u8 *record = ramRange(address, 224);
    if (!record) return 0;
    bool folder = (entry.attributes & FIND_ATTR_FOLDER) != 0;
    u32 size = 0;
    char path[kBiosPathSize];
    u32 dirLen = static_cast<u32>(std::strlen(bios->searchFolder));
    u32 nameLen = static_cast<u32>(std::strlen(entry.name));
    if (!folder && dirLen + nameLen < sizeof path) {
        std::memcpy(path, bios->searchFolder, dirLen);
        std::memcpy(path + dirLen, entry.name, nameLen + 1);
        // The size comes from opening the file; if that fails the entry is still reported, with
        // size 0.
        u32 file = hostFileOpen(path, "rb");
        if (file) {
            size = hostFileSize(file);
            hostFileClose(file);
        }
    }
    memStore32(record + 0x48, size);
    memStore32(record + 0x50, folder ? 0x10 : 0);
    std::memset(record + 0x54, 0, 128);
    std::memcpy(record + 0x54, console, std::strlen(console));
    // The record points to its own name field, as an emulated address and not a host one.
    memStore32(record + 0xD4, address + 0x54);
    return 1;
}

// Moves on until an entry the game may see; 0 when the search is over.
int nextVisible(Bios *bios, u32 record, int found) {
    // On entry, found tells whether searchEntry already holds a candidate, so that one is tested
    // before moving on.
    while (found) {
        if (fillFindRecord(bios, record, bios->searchEntry)) return 1;
        found = hostFindNext(kBiosFindSearch, &bios->searchEntry);
    }
    return 0;
}

// Takes the record address from r6 and the pattern from r7. Wildcards are allowed only in the last
// part of the path.
i32 findFirst(Bios *bios) {
    char pattern[kBiosPathSize], translated[kBiosPathSize];
    if (!biosReadString(gCpu.r[7], pattern, sizeof pattern)) return BiosErrPath;
    if (!biosTranslatePath(pattern, bios->currentFolder, translated, sizeof translated)) return BiosErrPath;
    if (std::strncmp(translated, "sram\\", 5) != 0) return BiosErrSearch;
    // The prefix check above guarantees a separator, so strrchr cannot return null here.
    const char *last = std::strrchr(translated, '\\') + 1;
    for (const char *p = translated; p < last; p++)
        if (*p == '*' || *p == '?') return BiosErrSearch;
    char folder[kBiosPathSize];
    // The folder part keeps its separator: "sram\a\" + "b*" -> "<sram>a\", "b*".
    char dirPart[kBiosPathSize];
    u32 dirLen = static_cast<u32>(last - translated);
    std::memcpy(dirPart, translated, dirLen);
    dirPart[dirLen] = 0;
    if (dirLen == 5) {
        u32 n = static_cast<u32>(std::strlen(sramFolder()));
        if (n >= sizeof folder) return BiosErrSearch;
        std::memcpy(folder, sramFolder(), n + 1);
    } else {
        dirPart[dirLen - 1] = 0;
        // The separator is cut off for the translation and put back afterwards; the size less one
        // reserves its byte.
        if (biosHostPath(dirPart, sramFolder(), folder, sizeof folder - 1) != 1) return BiosErrSearch;
        u32 n = static_cast<u32>(std::strlen(folder));
        folder[n] = '\\';
        folder[n + 1] = 0;
    }
    if (*last == 0 || biosReservedName(last)) return BiosErrSearch;
    // Checked before the old search is closed, so a bad record address leaves that search usable.
    if (!ramRange(gCpu.r[6], 224)) return BiosErrSearch;
    closeSearch(bios);
    std::memcpy(bios->searchFolder, folder, sizeof folder);
    int found = hostFindFirst(kBiosFindSearch, &bios->searchEntry, folder, last);
    if (!found) {
        // searchOpen is still 0 here, so closeSearch would skip this slot.
        hostFindClose(kBiosFindSearch);
        return BiosErrSearch;
    }
    bios->searchOpen = 1;
    return nextVisible(bios, gCpu.r[6], found) ? 0 : BiosErrSearch;
}

i32 findNext(Bios *bios) {
    if (!bios->searchOpen) return BiosErrSearch;
    int found = hostFindNext(kBiosFindSearch, &bios->searchEntry);
    return nextVisible(bios, gCpu.r[6], found) ? 0 : BiosErrSearch;
}

}  // namespace

// The result goes back to the game in r10 through biosTrap. Most functions take their arguments
// from r6 to r8 directly; gp is needed only for the pool words.
i32 biosFileService(Bios *bios, u32 gp, u32 function) {
    switch (function) {
    case 0: return poolInit(gp);
    case 2: {
        char path[kBiosPathSize];
        if (!biosReadString(gCpu.r[6], path, sizeof path) || !isSramDevice(path)) return BiosErrUnsupported;
        if (gCpu.r[7] == 7) return 0;
        if (gCpu.r[7] == 9) return 2;
        return BiosErrUnsupported;
    }
    case 3: return deviceName(gp);
    case 5: return sramQuery(0x7F70);
    case 6: return sramQuery(128);
    case 7: return fileOpen(bios);
    case 8: return fileRead(bios);
    case 9: return fileWrite(bios);
    case 10: return fileSeek(bios);
    case 12: return fileClose(bios);
    case 13: return fileDelete(bios);
    case 15: return makeFolder(bios);
    case 17: return changeFolder(bios);
    case 18: return getFolder(bios);
    case 19: return findFirst(bios);
    case 20: return findNext(bios);
    case 21: closeSearch(bios); return 0;
    case 22: return 0;
    default: return BiosErrUnsupported;
    }
}

// Zeroes the whole image, so the buffer must hold kBusBackupMemorySize bytes. The 21 parameter
// bytes follow the 11-byte head directly and end at offset 32; the table starts at 128.
int formatBackupImage(void *, u8 *buffer) {
    std::memset(buffer, 0, kBusBackupMemorySize);
    static const u8 kHead[] = {0x24, 0x8A, 0xDF, 'P', 'C', 'F', 'X', 'S', 'r', 'a', 'm'};
    static const u8 kParameters[] = {0x80, 0x00, 0x01, 0x01, 0x00, 0x01, 0x40, 0x00, 0x00, 0x01, 0xF9,
                                     0x03, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    static const u8 kTable[] = {0xF9, 0xFF, 0xFF, 0x00};
    std::memcpy(buffer, kHead, sizeof kHead);
    std::memcpy(buffer + 11, kParameters, sizeof kParameters);
    std::memcpy(buffer + 128, kTable, sizeof kTable);
    return 1;
}
