/*
 * Turns a PPF 3.0 file into small pieces hashed by disc sector, so that a sector just read can be
 * patched in memory. find picks a file by checksum and hands it to load, which validates the
 * records, cuts them at sector borders and links them into buckets; apply then copies the pieces
 * of one sector. The pieces point into the records buffer, so both allocations live until clear.
 * gCdToc must already describe the current disc when load runs, because patch offsets are turned
 * into absolute sectors there.
 */
#include "cdrom/ppf.h"

#include <cstring>

#include "cdrom/cd_drive.h"
#include "core/format.h"
#include "core/fs_node.h"
#include "core/host.h"

PpfPatches gPpfPatches;

namespace {

constexpr u32 kMaxFileSize = 0x1000000;
constexpr u32 kHeaderSize = 60;
constexpr u32 kCheckBlockSize = 1024;
const char kDizBegin[] = "@BEGIN_FILE_ID.DIZ";
const char kDizEnd[] = "@END_FILE_ID.DIZ";

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The final comparison is true only if both strings ended together, so a mere prefix does not
// match.
bool equalNoCase(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (lowerAscii(*a) != lowerAscii(*b)) return false;
    return *a == *b;
}

// folder + name into out; false when it does not fit (a cut path could name another file).
bool joinPath(char *out, u32 size, const char *folder, const char *name) {
    size_t a = std::strlen(folder), b = std::strlen(name);
    if (a + b + 1 > size) return false;
    std::memcpy(out, folder, a);
    std::memcpy(out + a, name, b + 1);
    return true;
}

u32 le32(const u8 *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

// The optional description block at the end of a file is not made of records.
u32 recordsWithoutDescription(const u8 *records, u32 size) {
    const u32 endLength = sizeof kDizEnd - 1, beginLength = sizeof kDizBegin - 1;
    // Both markers together take 34 bytes, so anything shorter cannot hold a description.
    if (size < endLength + beginLength) return size;
    // The end marker is followed by a 2-byte length (some writers put 4).
    for (u32 tail = 0; tail <= 4; ++tail) {
        if (size < endLength + tail) break;
        if (std::memcmp(records + size - tail - endLength, kDizEnd, endLength) != 0) continue;
        // Walks back from the end marker to the nearest begin marker, whose position is the length
        // of the real records. In 134 bytes with a 2-byte length at the end, the end marker starts
        // at 116; if the begin marker stands at 90, 90 is returned.
        for (u32 at = size - tail - endLength; at-- > 0;)
            if (at + beginLength <= size && std::memcmp(records + at, kDizBegin, beginLength) == 0) return at;
    }
    return size;
}

}  // namespace

i32 PpfPatches::find(const char *folder, u32 crc) {
    if (!folder) return 0;
    char name[16];
    coreFormat(name, sizeof name, "_%08x.ppf", crc);
    FindEntry entry;
    char path[256];
    if (hostFindFirst(2, &entry, folder, "*.ppf")) {
        do {
            if (!(entry.attributes & FIND_ATTR_FILE)) continue;
            entry.name[sizeof entry.name - 1] = 0;
            const char *tail = std::strrchr(entry.name, '_');
            // The tail is an underscore, 8 hex digits and ".ppf", 13 characters in all. Whatever
            // stands before the last underscore is free, and letter case is ignored.
            if (!tail || std::strlen(tail) != 13 || !equalNoCase(tail, name)) continue;
            // The first matching name decides: the search is closed, and the result of load is
            // returned even if it fails.
            hostFindClose(2);
            if (!joinPath(path, sizeof path, folder, entry.name)) return 0;
            return load(path);
        } while (hostFindNext(2, &entry));
        hostFindClose(2);
    }
    const char *fixed = crc == 0x4CBD83BF ? "YsIV-ISO.ppf" : crc == 0x79000DB6 ? "Xak3ISOB.ppf" : nullptr;
    if (!fixed || !joinPath(path, sizeof path, folder, fixed) || hostPathType(path) == 0) return 0;
    return load(path);
}

// Drops the old patches first, so a failed load leaves none active. The records are walked twice:
// once to check them and count pieces, once to link them.
i32 PpfPatches::load(const char *path) {
    clear();
    i32 track = gCdToc.firstDataTrack();
    if (!track) return 0;
    i32 base = gCdToc.field(track, 4);

    FsNode file;
    if (!file.open(path, "rb")) return 0;
    auto refuse = [&]() {
        file.close();
        clear();
        return 0;
    };
    u32 size = file.size();
    u8 header[kHeaderSize];
    if (size > kMaxFileSize || size < kHeaderSize || file.read(header, kHeaderSize) != kHeaderSize) return refuse();
    if (std::memcmp(header, "PPF30", 5) != 0 || header[5] != 2 || header[56] != 0) return refuse();
    blockCheck = header[57];
    undoData = header[58];
    // Signed, so that taking the check block off a short file goes below zero and is refused
    // instead of wrapping.
    i64 recordBytes = static_cast<i64>(size) - kHeaderSize;
    if (blockCheck) {
        recordBytes -= kCheckBlockSize;
        // The check block is stepped over; its contents are not compared with the disc.
        if (recordBytes <= 0 || !file.seek(kCheckBlockSize, 1)) return refuse();
    }
    if (recordBytes <= 0) return refuse();
    u32 total = static_cast<u32>(recordBytes);
    records = static_cast<u8 *>(hostAlloc(total));
    if (!records || file.read(records, total) != total) return refuse();
    // The description has to be cut off before the count, or its text would be parsed as records.
    total = recordsWithoutDescription(records, total);

    // Count the pieces; a record of no bytes or one cut short means a damaged file.
    const u32 undo = undoData ? 1 : 0;
    u32 count = 0;
    u32 at = 0;
    while (at < total) {
        if (total - at < 9) return refuse();
        u32 offset = le32(records + at);
        u32 c = records[at + 8];
        // A record is 8 bytes of offset, a count byte and the new bytes, followed by as many old
        // bytes when undo data is present. A count of 10 takes 19 bytes without undo data and 29
        // with it.
        u32 length = 9 + c * (1 + undo);
        if (c == 0 || total - at < length) return refuse();
        // The count is at most 255, so a record touches two sectors at most. This test agrees with
        // the split in the second pass, which keeps used within the allocated count.
        count += ((offset & ~2047u) != ((offset + c - 1) & ~2047u)) ? 2 : 1;
        at += length;
    }
    if (count == 0) return refuse();
    pieces = static_cast<PpfPiece *>(hostAlloc(count * static_cast<u32>(sizeof(PpfPiece))));
    if (!pieces) return refuse();

    u32 used = 0;
    i32 lastSector = 0;
    PpfPiece **lastSlot = nullptr;  // the link in front of the last sector's pieces
    auto link = [&](i32 sector, const u8 *data, u32 position, u32 bytes) {
        PpfPiece *p = &pieces[used++];
        p->sector = sector;
        p->data = data;
        p->placement = position << 16 | bytes;
        PpfPiece **slot;
        // Consecutive records often hit the same sector, and the remembered link saves walking the
        // chain again. Otherwise the walk ends at the sector's first piece or at the chain's end,
        // which keeps its pieces adjacent, as apply requires.
        if (lastSlot && sector == lastSector) {
            slot = lastSlot;
        } else {
            slot = &buckets[sector & 1023];
            while (*slot && (*slot)->sector != sector) slot = &(*slot)->next;
        }
        p->next = *slot;
        *slot = p;
        lastSector = sector;
        lastSlot = slot;
    };
    for (at = 0; at < total;) {
        u32 offset = le32(records + at);
        u32 c = records[at + 8];
        const u8 *data = records + at + 9;
        i32 sector = base + static_cast<i32>(offset >> 11);
        u32 position = offset & 2047;
        if (position + c <= 2048) {
            link(sector, data, position, c);
        } else {
            // With offset 2040 and 20 bytes, 8 go to position 2040 of the first sector and 12 to
            // the start of the next.
            u32 first = 2048 - position;
            link(sector, data, position, first);
            link(sector + 1, data + first, 0, c - first);
        }
        at += 9 + c * (1 + undo);
    }
    loaded = 1;
    file.close();
    return 1;
}

i32 PpfPatches::apply(i32 sector, u8 *buffer) const {
    if (!loaded) return 0;
    i32 found = 0;
    // Sectors 1024 apart, such as 5 and 1029, share a chain, so each piece's sector is compared.
    // The buffer must hold a full 2048-byte sector.
    for (const PpfPiece *p = buckets[sector & 1023]; p; p = p->next) {
        if (p->sector != sector) {
            if (found) break;  // a sector's pieces stand together
            continue;
        }
        found = 1;
        std::memcpy(buffer + (p->placement >> 16), p->data, p->placement & 0xFFFF);
    }
    return found;
}

void PpfPatches::clear() {
    loaded = 0;
    // The buckets point into the pieces freed below, so they are emptied as well.
    std::memset(buckets, 0, sizeof buckets);
    hostFree(records);
    hostFree(pieces);
    records = nullptr;
    pieces = nullptr;
}
