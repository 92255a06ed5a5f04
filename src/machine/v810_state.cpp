// The "CPU" state chunk: words in the order of the record, then the backup
// memory and RAM. A loaded chunk is checked whole before anything changes, so
// a damaged file leaves the machine as it was.
#include <cstring>

#include "config/config_store.h"
#include "core/chunk_file.h"
#include "core/host.h"
#include "machine/v810.h"

namespace {

constexpr u32 CpuStateVersion = 0x100;
constexpr u32 CpuStateWords = 3 + 1 + 1 + 64 + 1 + 3 * V810EventCount + 1;
// Times far outside anything the scheduler produces are refused, so no later
// sum can overflow.
constexpr i32 TimeLimit = 0x40000000;

struct CpuWords {
    u32 w[CpuStateWords];
};

void packWords(V810Core *cpu, CpuWords &out) {
    u32 *w = out.w;
    *w++ = static_cast<u32>(cpu->eventClock);
    *w++ = static_cast<u32>(cpu->stall);
    *w++ = static_cast<u32>(cpu->budget);
    *w++ = static_cast<u32>(cpu->cy) | static_cast<u32>(cpu->ov) << 8 | static_cast<u32>(cpu->s) << 16 |
           static_cast<u32>(cpu->z) << 24;
    *w++ = cpu->pc;
    cpuPackPsw(cpu);
    for (u32 v : cpu->r) *w++ = v;
    for (u32 v : cpu->sr) *w++ = v;
    *w++ = static_cast<u32>(cpu->interruptLevel);
    for (const V810Event &e : cpu->events) {
        *w++ = e.next;
        *w++ = e.flags;
        *w++ = static_cast<u32>(e.due);
    }
    *w++ = cpu->head;
}

bool inTime(u32 v) {
    i32 t = static_cast<i32>(v);
    return t > -TimeLimit && t < TimeLimit;
}

// The event list must be one sorted chain of queued nodes from the head,
// without cycles, holding every queued node, with the slice ending at the head.
bool validWords(const CpuWords &in) {
    const u32 *w = in.w;
    if (!inTime(w[0]) || !inTime(w[1]) || !inTime(w[2]) || static_cast<i32>(w[1]) < 0) return false;
    if (w[3] & 0xFEFEFEFE) return false;
    u32 level = w[69];
    if (level > 15) return false;
    const u32 *events = w + 70;
    u32 head = w[70 + 3 * V810EventCount];
    if (head >= V810EventCount) return false;
    u32 queued = 0;
    for (u32 id = 0; id < V810EventCount; ++id) {
        u32 next = events[3 * id], flags = events[3 * id + 1];
        if (next >= V810EventCount || (flags & ~EventQueued) || !inTime(events[3 * id + 2])) return false;
        if (flags & EventQueued) {
            if (id == 0) return false;
            ++queued;
        }
    }
    if (!head) return queued == 0;
    if (static_cast<i32>(events[3 * head + 2]) != static_cast<i32>(w[0])) return false;
    u32 seen = 0, walked = 0;
    i32 lastDue = static_cast<i32>(events[3 * head + 2]);
    for (u32 at = head; at; at = events[3 * at]) {
        if (seen & (1u << at) || !(events[3 * at + 1] & EventQueued)) return false;
        seen |= 1u << at;
        i32 due = static_cast<i32>(events[3 * at + 2]);
        if (due < lastDue) return false;
        lastDue = due;
        ++walked;
    }
    return walked == queued;
}

void unpackWords(V810Core *cpu, const CpuWords &in) {
    const u32 *w = in.w;
    cpu->eventClock = static_cast<i32>(*w++);
    cpu->stall = static_cast<i32>(*w++);
    cpu->budget = static_cast<i32>(*w++);
    u32 flags = *w++;
    cpu->cy = flags & 1;
    cpu->ov = (flags >> 8) & 1;
    cpu->s = (flags >> 16) & 1;
    cpu->z = (flags >> 24) & 1;
    cpu->pc = *w++;
    for (u32 &v : cpu->r) v = *w++;
    cpu->r[0] = 0;
    for (u32 &v : cpu->sr) v = *w++;
    cpu->interruptLevel = static_cast<i32>(*w++);
    for (V810Event &e : cpu->events) {
        e.next = *w++;
        e.flags = *w++;
        e.due = static_cast<i32>(*w++);
    }
    cpu->head = *w++;
}

} // namespace

int cpuSaveState(V810Core *cpu, ChunkFile *file) {
    u32 flags = gConfigStore->compress_state_file.value == 1 ? static_cast<u32>(CHUNK_FLAG_COMPRESSED) : 0u;
    CpuWords words;
    packWords(cpu, words);
    file->writeHeader("CPU", CpuStateVersion, flags);
    file->writeWords(words.w, CpuStateWords);
    file->writeBytes(cpu->backupMemory, BusBackupMemorySize, flags);
    file->writeBytes(cpu->ram, BusRamSize, flags);
    file->endChunk();
    return file->status();
}

int cpuLoadState(V810Core *cpu, ChunkFile *file, const char *tag, u32 version, u32 flags) {
    if (std::strcmp(tag, "CPU") != 0) {
        file->fail();
        return file->status();
    }
    if (version <= 255) return file->status();
    file->beginChunk();
    CpuWords words;
    file->readWords(words.w, CpuStateWords, flags);
    // The machine keeps its own backup memory; the boot formats it anyway.
    file->readBytes(nullptr, BusBackupMemorySize, flags);
    u8 *ram = static_cast<u8 *>(hostAllocLarge(BusRamSize));
    if (!ram) file->fail();
    else file->readBytes(ram, BusRamSize, flags);
    file->endChunk();
    if (file->status() == CHUNK_OK && !validWords(words)) file->fail();
    if (file->status() == CHUNK_OK) {
        unpackWords(cpu, words);
        std::memcpy(cpu->ram, ram, BusRamSize);
    }
    hostFreeLarge(ram);
    return file->status();
}
