/*
 * Saves the machine to numbered slot files and loads it back, and keeps a record with a small
 * picture for each slot. A file holds three identity words, a SCREEN chunk, a CDTOC chunk and then
 * one chunk per unit in the order of kUnits. Saving updates the slot's record once the file has
 * been closed successfully; loading copies each unit to memory before overwriting it, so that a
 * failed load can be undone. Scanning rebuilds the records from the folder. stateSlotInit has to
 * run first, since saving and scanning share its picture buffers.
 */
#include "machine/game_state.h"

#include <cstring>

#include "cdrom/cd_drive.h"
#include "config/config_store.h"
#include "core/chunk_file.h"
#include "core/host.h"
#include "core/log.h"
#include "core/state_walk.h"
#include "machine/bios.h"
#include "machine/game_patches.h"
#include "machine/io_unit.h"
#include "machine/machine.h"
#include "machine/v810.h"
#include "render/surface.h"
#include "king/king.h"
#include "sound/sound.h"
#include "video/picture_layer.h"
#include "video/vce.h"
#include "video/vdc.h"

StateSlots gStateSlots;

namespace {

constexpr u32 kPathSize = 256;

// "%s%s.bv%i" in the saved-games folder; 0 when it would not fit.
int slotPath(const Machine *machine, const char *extension, char *out) {
    // Folder and name are joined with nothing between them, so the folder text must end in its own
    // separator.
    const char *folder = gConfigStore->savedGamesDir();
    u32 a = static_cast<u32>(std::strlen(folder)), b = static_cast<u32>(std::strlen(machine->gameName));
    u32 c = static_cast<u32>(std::strlen(extension));
    // The 1 is for the closing zero: 255 characters fit, 256 do not. Testing before the copies
    // keeps them inside `out`, which must hold kPathSize bytes.
    if (a + b + c + 1 > kPathSize) return 0;
    std::memcpy(out, folder, a);
    std::memcpy(out + a, machine->gameName, b);
    std::memcpy(out + a + b, extension, c + 1);
    return 1;
}

// Slots count from 0 and files from 1: slot 0 gives ".bv1" and slot 7 gives ".bv8". Needs five
// bytes, and has room for a single digit.
void slotExtension(int slot, char *out) {
    std::memcpy(out, ".bv", 3);
    out[3] = static_cast<char>('1' + slot);
    out[4] = 0;
}

// A loaded VCE chunk carries the machine's frame count.
void takeFrameCounter() {
    // The counter can jump either way on a load. Moving the mark with it makes the next play-time
    // difference count just the frames run after the load.
    gMachine.frameCounter = gVce.frameCounter;
    gMachine.playTimeMark = gVce.frameCounter;
}

// The units' chunks in file order, each with what its load brings to the machine.
struct UnitChunk {
    const StateUnit *unit;
    // Runs after the unit's chunk has loaded without error; null where the machine needs nothing
    // from it.
    void (*loaded)();
};

// The order here sets the order of chunks in a saved file and the bit of each unit in LoadUndo.
// Loading finds units by tag, so files with another order can still be read.
const UnitChunk kUnits[] = {
    {&kCpuState, nullptr},          {&kIoState, nullptr},   {&kPsgState, nullptr},  {&kAdpcmState, nullptr},
    {&kVceState, takeFrameCounter}, {&kVdcAState, nullptr}, {&kVdcBState, nullptr}, {&kPictureLayerState, nullptr},
    {&kKingState, nullptr},         {&kBiosState, nullptr},
};

// Name and extension, lower-cased and cut to the record's field.
void lowerFileName(char *out, u32 size, const char *name, const char *extension) {
    // Stops one short of `size` to leave room for the closing zero. "Game" with ".bv1" becomes
    // "game.bv1"; an over-long name loses its end, extension first.
    u32 o = 0;
    for (const char *p : {name, extension})
        for (; *p && o + 1 < size; p++) out[o++] = (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p + 32) : *p;
    out[o] = 0;
}

// Tags must agree exactly. An unknown one gives null, which makes the load fail rather than skip
// the chunk.
const UnitChunk *unitOf(const char *tag) {
    for (const UnitChunk &u : kUnits)
        if (std::strcmp(u.unit->tag, tag) == 0) return &u;
    return nullptr;
}

void writeTocChunk(ChunkFile *file) {
    const u8 *raw = nullptr;
    i32 length = gCdToc.raw(&raw);
    // A missing or oversized TOC is stored as length 0, so the chunk is present in every complete
    // file and its count passes the limit that readUnitChunks applies.
    u32 n = length > 0 && length <= kCdTocMaxReply ? static_cast<u32>(length) : 0;
    file->writeHeader("CDTOC", 0x100, 0);
    file->writeWords(&n, 1);
    file->writeBytes(raw, n, 0);
    file->endChunk();
}

// Writes a whole state; 1 when every chunk was written.
int writeState(Machine *machine, ChunkFile *file, StateSlot *slot) {
    // These stand ahead of the chunks so that scanStateSlots can identify a state without loading
    // a unit.
    u32 words[3] = {machine->gameId, machine->tocId, machine->frameCounter};
    file->writeWords(words, 3);
    file->writeHeader("SCREEN", 0x100, 0);
    // This also replaces the slot's picture in memory, before it is known whether the file will be
    // completed.
    captureThumbnail(machine, slot, file, gStateSlots.shared);
    file->endChunk();
    if (file->status() != CHUNK_OK) return 0;
    writeTocChunk(file);
    if (file->status() != CHUNK_OK) return 0;
    for (const UnitChunk &u : kUnits)
        if (u.unit->save(file) != CHUNK_OK) return 0;
    return 1;
}

// LoadUndo keeps one bit per unit in a u32, so the table must not grow beyond 32 units.
constexpr u32 kUnitCount = sizeof kUnits / sizeof kUnits[0];

// What a load keeps to put the machine back: each unit's chunk as it was
// before the file's first chunk for it, in memory. Units the file does not
// reach are neither copied nor put back, nor are those its chunks left
// untouched (each failed, before any hook ran).
struct LoadUndo {
    ChunkFile kept[kUnitCount];
    u32 saved = 0;    // one bit per unit of kUnits
    u32 touched = 0;  // the units a chunk of the file may have changed

    // 1 when the unit's chunk is kept (now or by an earlier chunk of the file).
    int keep(const UnitChunk *unit) {
        // `unit` must point into kUnits, because its index there is its bit: the VCE entry at
        // index 4 uses 0x10.
        const u32 at = static_cast<u32>(unit - kUnits);
        // A second chunk for the same unit must not renew the copy, as the unit by then holds data
        // from the file.
        if (saved & (1u << at)) return 1;
        // If the copy cannot be made, the load stops before this unit is changed. Its bit stays
        // clear, so the partial copy is not used for a restore.
        if (!kept[at].openMemory(CHUNK_KIND_PCFX) || unit->unit->save(&kept[at]) != CHUNK_OK) {
            kept[at].close();
            return 0;
        }
        saved |= 1u << at;
        return 1;
    }
};

// Reads chunks to the end of the file, each unit kept in `undo` (when given)
// before its first chunk loads; 1 when all of them loaded.
int readUnitChunks(Machine *machine, ChunkFile *file, LoadUndo *undo) {
    // Serves both state files and the single-unit copies in memory; the latter pass a null `undo`,
    // since copying again would be pointless.
    for (;;) {
        char tag[9];
        u32 version = 0, flags = 0;
        int r = file->readHeader(tag, &version, &flags);
        // 2 marks the end of the data, the one way to succeed; it still counts as a failure if the
        // file has recorded an error.
        if (r == 2) return file->status() == CHUNK_OK;
        if (r != 1) return 0;
        file->beginChunk();
        if (std::strcmp(tag, "SCREEN") == 0) {
            // With no buffer the picture is read past, so loading leaves the slot's thumbnail
            // alone.
            if (!readThumbnail(machine, nullptr, file, nullptr)) return 0;
            continue;
        }
        if (std::strcmp(tag, "CDTOC") == 0 && version >= 0x100) {
            u32 n = 0;
            file->readWords(&n, 1, 0);
            // Limits a damaged count before it is used as a distance to skip. The TOC bytes
            // themselves are not applied to the machine.
            if (n > kCdTocMaxReply) return 0;
            file->skipBytes(nullptr, n, 0);
            if (file->status() != CHUNK_OK) return 0;
            continue;
        }
        const UnitChunk *unit = unitOf(tag);
        // The copy has to be made before the load on the next line, while the unit still holds its
        // old state.
        if (!unit || (undo && !undo->keep(unit))) return 0;
        const int loaded = unit->unit->load(file, version, flags);
        // A failed load may have changed half the unit, so it counts as touched unless the unit
        // declares that its failed loads change nothing.
        if (undo && (loaded == CHUNK_OK || !unit->unit->failedLoadUntouched))
            undo->touched |= 1u << static_cast<u32>(unit - kUnits);
        if (loaded != CHUNK_OK) return 0;
        if (unit->loaded) unit->loaded();
    }
}

// A whole state file: the three words, then the chunks.
int readChunks(Machine *machine, ChunkFile *file, LoadUndo *undo) {
    // Read just to reach the first chunk.
    u32 skip[3];
    file->readWords(skip, 3, 0);
    return readUnitChunks(machine, file, undo);
}

// The kept units the file touched back in file order; 1 when every one loaded.
int restoreUnits(Machine *machine, LoadUndo *undo) {
    int restored = 1;
    // Both bits are needed: a kept unit that the file did not change is left as it is. `restored`
    // stands last in the condition below, so one failure does not stop the remaining units from
    // being put back.
    for (u32 at = 0; at < kUnitCount; ++at)
        if (undo->saved & undo->touched & (1u << at))
            restored = undo->kept[at].rewindMemory() && readUnitChunks(machine, &undo->kept[at], nullptr) && restored;
    return restored;
}

}  // namespace

// Halves the height and shrinks the width by a ratio chosen from `w`: 1/2 up to 288, 2/5 up to
// 376, 1/4 up to 536. Widths of 256, 341 and 512 give 128, 136 and 128. The result 0, 1 or 2 names
// the ratio, but 0 is also returned when there is no picture, so callers must go by the output
// size.
int reduceThumbnail(const u8 *pixels, i32 pitch, i32 format, u32 w, u32 h, i32 scale, u16 *out, u32 *outWidth,
                    u32 *outHeight) {
    *outWidth = 0;
    *outHeight = 0;
    if (!pixels || w == 0 || h < 2) return 0;
    int red = format == SURFACE_BGRA ? 2 : 0, blue = format == SURFACE_BGRA ? 0 : 2;
    auto channel = [&](u32 x, u32 y, int c) -> u32 { return pixels[y * static_cast<u32>(pitch) + x * 4 + c]; };
    // Packs 5 bits per channel, red highest; setSlotThumbnail unpacks the same layout.
    auto pack = [](u32 r, u32 g, u32 b) -> u16 { return static_cast<u16>((r & 31) << 10 | (g & 31) << 5 | (b & 31)); };
    const int order[3] = {red, 1, blue};
    u32 oh = h / 2;
    // Rows beyond the limit are cut off at the bottom, not squeezed in.
    if (h / 2 > kThumbnailMaxHeight) oh = kThumbnailMaxHeight;
    if (w <= 288) {
        u32 ow = w / 2;
        for (u32 y = 0; y < oh; y++)
            for (u32 x = 0; x < ow; x++) {
                u32 sum[3];
                for (int c = 0; c < 3; c++)
                    sum[c] = channel(2 * x, 2 * y, order[c]) + channel(2 * x + 1, 2 * y, order[c]) +
                             channel(2 * x, 2 * y + 1, order[c]) + channel(2 * x + 1, 2 * y + 1, order[c]);
                // Four samples of up to 255 sum to at most 1020, and 1020 >> 5 is 31: the average
                // and the step from 8 to 5 bits in one shift.
                out[y * ow + x] = pack(sum[0] >> 5, sum[1] >> 5, sum[2] >> 5);
            }
        *outWidth = ow;
        *outHeight = oh;
        return 0;
    }
    if (w <= 376) {
        // Multiplies the source columns; a value below 1 would collapse them all onto column 0.
        u32 s = scale < 1 ? 1 : static_cast<u32>(scale);
        // Five source columns become two: 341 gives 68 groups and 136 output columns, and the one
        // column left over is dropped.
        u32 groups = w / 5, ow = groups * 2;
        for (u32 y = 0; y < oh; y++)
            for (u32 g = 0; g < groups; g++) {
                for (int half = 0; half < 2; half++) {
                    u32 rgb[3];
                    for (int c = 0; c < 3; c++) {
                        u32 sum = 0;
                        for (u32 row = 0; row < 2; row++) {
                            auto px = [&](u32 col) { return channel((g * 5 + col) * s, 2 * y + row, order[c]); };
                            // Columns 0, 1 and half of 2 (or half of 2, 3, 4), counted twice
                            // so that the half stays exact.
                            sum += half == 0 ? 2 * px(0) + 2 * px(1) + px(2) : px(2) + 2 * px(3) + 2 * px(4);
                        }
                        // Weights 2 + 2 + 1 over two rows make 10, times 8 to go from 8 to 5 bits.
                        // Full white gives 2550 / 80 = 31.
                        rgb[c] = sum / 80;
                    }
                    out[y * ow + g * 2 + half] = pack(rgb[0], rgb[1], rgb[2]);
                }
            }
        *outWidth = ow;
        *outHeight = oh;
        return 1;
    }
    if (w <= 536) {
        u32 ow = (w & ~3u) / 4;
        for (u32 y = 0; y < oh; y++)
            for (u32 x = 0; x < ow; x++) {
                u32 sum[3] = {};
                for (int c = 0; c < 3; c++)
                    for (u32 dy = 0; dy < 2; dy++)
                        for (u32 dx = 0; dx < 4; dx++) sum[c] += channel(4 * x + dx, 2 * y + dy, order[c]);
                // Eight samples sum to at most 2040, and 2040 >> 6 is 31.
                out[y * ow + x] = pack(sum[0] >> 6, sum[1] >> 6, sum[2] >> 6);
            }
        *outWidth = ow;
        *outHeight = oh;
        return 2;
    }
    // Wider pictures get no thumbnail; both sizes are still 0.
    return 0;
}

void setSlotThumbnail(StateSlot *slot, const u16 *pixels, u32 width, u32 height) {
    if (!slot || !slot->pixels) return;
    // A picture that would overrun the slot's buffer is recorded as empty instead of being
    // clipped.
    if (width * height * 4 > kThumbnailPixelBytes) width = height = 0;
    bool bgr = hostPreferredFormat(10) == 11;
    u8 *out = reinterpret_cast<u8 *>(slot->pixels);
    for (u32 i = 0; i < width * height; i++) {
        u32 p = pixels[i];
        // Repeats the top bits in the low ones so that the full range is reached: 31 becomes 255
        // and 16 becomes 132.
        auto expand = [](u32 c) { return static_cast<u8>((c << 3) | (c >> 2)); };
        u8 r = expand((p >> 10) & 31), g = expand((p >> 5) & 31), b = expand(p & 31);
        out[4 * i] = bgr ? b : r;
        out[4 * i + 1] = g;
        out[4 * i + 2] = bgr ? r : b;
        out[4 * i + 3] = 255;
    }
    slot->thumbWidth = width;
    slot->thumbHeight = height;
}

// Writes the body of the SCREEN chunk; the caller supplies its header and end. The size words are
// written even when no frame can be read, as zeros, which keeps the chunk readable.
void captureThumbnail(Machine *machine, StateSlot *slot, ChunkFile *file, u16 *buffer) {
    u32 width = 0, height = 0;
    u32 kind = 0;
    Surface *surface = nullptr;
    int w = 0, h = 0, scale = 1;
    machineFrameInfo(machine, &surface, &w, &h, &scale, nullptr, nullptr, nullptr);
    void *pixels = nullptr;
    int pitch = 0;
    i32 format = 0;
    if (surface && buffer && w > 0 && h > 0 && surface->lockRect(&pixels, &pitch, &format, 0, 0, w, h)) {
        kind = static_cast<u32>(reduceThumbnail(static_cast<const u8 *>(pixels), pitch, format, static_cast<u32>(w),
                                                static_cast<u32>(h), scale, buffer, &width, &height));
        // The reduction must be finished by now, since the pixel pointer belongs to the lock.
        surface->unlock(0);
    }
    u32 words[3] = {width, height, kind};
    file->writeWords(words, 3);
    if (buffer) file->writeHalves(buffer, width * height, 0);
    if (buffer) setSlotThumbnail(slot, buffer, width, height);
}

int readThumbnail(Machine *, StateSlot *slot, ChunkFile *file, u16 *buffer) {
    u32 words[3] = {};
    file->readWords(words, 3, 0);
    if (file->status() != CHUNK_OK) return 0;
    u32 width = words[0], height = words[1];
    // Checked before the sizes are multiplied or the buffer is filled, as they come from the file.
    // Marking the file failed makes later status checks fail too.
    if (width > kThumbnailMaxWidth || height > kThumbnailMaxHeight) {
        file->fail();
        return 0;
    }
    if (buffer) {
        file->readHalves(buffer, width * height, 0);
        if (file->status() == CHUNK_OK) setSlotThumbnail(slot, buffer, width, height);
    } else {
        file->skipHalves(nullptr, width * height, 0);
    }
    file->endChunk();
    return file->status() == CHUNK_OK;
}

int stateSlotInit() {
    // Discards any buffer pointers still held, so stateSlotFree must come before a second init.
    std::memset(&gStateSlots, 0, sizeof gStateSlots);
    for (StateSlot &s : gStateSlots.slots) {
        s.valid = 1;
        s.pixels = static_cast<u32 *>(hostAllocLarge(kThumbnailPixelBytes));
        // Buffers obtained so far stay recorded in their slots, where stateSlotFree finds them.
        if (!s.pixels) return 0;
    }
    gStateSlots.shared = static_cast<u16 *>(hostAllocLarge(kThumbnailSharedBytes));
    return gStateSlots.shared != nullptr;
}

void stateSlotFree() {
    for (StateSlot &s : gStateSlots.slots) {
        hostFreeLarge(s.pixels);
        // setSlotThumbnail ignores a slot without pixels, so clearing the pointer also turns its
        // picture off.
        s.pixels = nullptr;
        s.inUse = 0;
    }
    hostFreeLarge(gStateSlots.shared);
    gStateSlots.shared = nullptr;
    gStateSlots.mask = 0;
}

int saveGameState(Machine *machine, int slot) {
    if (slot < 0 || slot >= kStateSlotCount) return 0;
    char extension[8], path[kPathSize];
    slotExtension(slot, extension);
    if (!slotPath(machine, extension, path)) {
        logLine("saving game state %i : \"%s\"... error!", slot + 1, machine->gameName);
        return 0;
    }
    ChunkFile file;
    if (!file.open(path, 1, CHUNK_KIND_PCFX)) {
        logLine("saving game state %i : \"%s\"... error!", slot + 1, path);
        return 0;
    }
    StateSlot &record = gStateSlots.slots[slot];
    int written = writeState(machine, &file, &record);
    // The new file replaces the old one only when complete; a failure keeps
    // the old one and is logged by the close.
    if (!written && file.status() == CHUNK_OK) file.fail();
    int replaced = file.close();
    if (!replaced) {
        logLine("saving game state %i : \"%s\"... error!", slot + 1, path);
        // The slot shows what is on disk again (its picture may have changed).
        scanStateSlots(machine);
        return 0;
    }
    // The record changes just after the file has replaced the old one. Bit n stands for slot n:
    // slot 2 sets 0x04 and belongs to ".bv3".
    gStateSlots.mask |= 1u << slot;
    record.inUse = 1;
    record.valid = 1;
    record.gameId = machine->gameId;
    record.tocId = machine->tocId;
    record.frameCounter = machine->frameCounter;
    lowerFileName(record.fileName, sizeof record.fileName, machine->gameName, extension);
    logLine("saving game state %i : \"%s\"... OK", slot + 1, path);
    return 1;
}

int loadGameState(Machine *machine, int slot) {
    if (slot < 0 || slot >= kStateSlotCount) return 0;
    char extension[8], path[kPathSize];
    slotExtension(slot, extension);
    ChunkFile file;
    if (!slotPath(machine, extension, path) || !file.open(path, 0, CHUNK_KIND_PCFX)) {
        logLine("loading game state %i : \"%s\"... error!", slot + 1, path);
        return 0;
    }
    // The state file cannot be checked without loading it, so each unit is
    // kept, in memory, before the file's chunk for it loads, and put back when
    // a chunk fails: a load writes no file and works from a folder that cannot
    // be written.
    Machine before;
    // Covers what the unit copies do not: the play-time fields changed just below and the counters
    // set by takeFrameCounter.
    std::memcpy(&before, machine, sizeof before);
    // Banks the frames played so far before the load moves the counter. With the mark at 100 and
    // the counter at 700, 600 frames are added.
    machine->playFrames += machine->frameCounter - machine->playTimeMark;
    machine->playTimeMark = machine->frameCounter;

    LoadUndo undo;
    int ok = readChunks(machine, &file, &undo);
    file.close();
    if (!ok) {
        // Must precede the copy of `before`: putting the VCE back runs takeFrameCounter again, and
        // the copy then restores the original counter and mark.
        int restored = restoreUnits(machine, &undo);
        std::memcpy(machine, &before, sizeof before);
        logLine("loading game state %i : \"%s\"... error!", slot + 1, path);
        if (!restored) logLine("loading game state: the machine could not be restored");
        return 0;
    }
    logLine("loading game state %i : \"%s\"... OK", slot + 1, path);
    // The load can replace the RAM that held the patch words, so they are written again.
    applyGamePatches(machine, machine->bootHeaderCrc);
    if (gKing.cdda.state == 1) gKing.cdda.state = 4;  // restarted by the view
    return 1;
}

// Rebuilds the mask and records from the files of the current game. A file that cannot be opened
// or whose start cannot be read leaves its slot unused, and the scan goes on.
u32 scanStateSlots(Machine *machine) {
    gStateSlots.mask = 0;
    for (StateSlot &s : gStateSlots.slots) {
        s.inUse = 0;
        s.valid = 1;
    }
    const char *folder = gConfigStore->savedGamesDir();
    char pattern[kPathSize];
    u32 n = static_cast<u32>(std::strlen(machine->gameName));
    // Four characters of ".bv*" and the closing zero.
    if (n + 5 > sizeof pattern) return 0;
    std::memcpy(pattern, machine->gameName, n);
    std::memcpy(pattern + n, ".bv*", 5);
    FindEntry entry;
    int found = hostFindFirst(4, &entry, folder, pattern);
    for (; found; found = hostFindNext(4, &entry)) {
        entry.name[sizeof entry.name - 1] = 0;
        u32 len = static_cast<u32>(std::strlen(entry.name));
        if (len < 4) continue;
        const char *tail = entry.name + len - 4;
        // The pattern also admits names such as ".bv9" or ".bvx", so the ending is tested here.
        // Setting bit 0x20 lower-cases a letter, which lets ".BV3" pass.
        if (tail[0] != '.' || (tail[1] | 0x20) != 'b' || (tail[2] | 0x20) != 'v' || tail[3] < '1' || tail[3] > '8')
            continue;
        int slot = tail[3] - '1';
        char path[kPathSize];
        u32 a = static_cast<u32>(std::strlen(folder));
        if (a + len + 1 > sizeof path) continue;
        std::memcpy(path, folder, a);
        std::memcpy(path + a, entry.name, len + 1);
        ChunkFile file;
        if (!file.open(path, 0, CHUNK_KIND_PCFX)) continue;
        u32 words[3] = {};
        file.readWords(words, 3, 0);
        char tag[9];
        u32 version = 0, flags = 0;
        if (file.readHeader(tag, &version, &flags) != 1) continue;
        StateSlot &record = gStateSlots.slots[slot];
        // The picture goes through the shared buffer into the slot. A file whose first chunk is
        // not SCREEN is still accepted, with no picture read.
        if (std::strcmp(tag, "SCREEN") == 0 && !readThumbnail(machine, &record, &file, gStateSlots.shared)) continue;
        file.close();
        gStateSlots.mask |= 1u << slot;
        record.inUse = 1;
        record.gameId = words[0];
        record.tocId = words[1];
        record.frameCounter = words[2];
        // The found name already ends in its extension, so nothing is appended.
        lowerFileName(record.fileName, sizeof record.fileName, entry.name, "");
    }
    hostFindClose(4);
    return gStateSlots.mask;
}

// Files ".bv1" and ".bv3" give 0x05.
u32 stateSlotMask() { return gStateSlots.mask; }

// Hands out the live record, not a copy, so a later save or scan changes what the caller sees. An
// empty or out-of-range slot gives null and 0.
int stateSlotInfo(Machine *, StateSlot **record, int slot) {
    if (!record) return 0;
    if (slot < 0 || slot >= kStateSlotCount || !gStateSlots.slots[slot].inUse) {
        *record = nullptr;
        return 0;
    }
    *record = &gStateSlots.slots[slot];
    return 1;
}
