// The "CPU" state chunk: the processor's words in the order of the record,
// then the backup memory and RAM, through the shared state walk. A loaded
// chunk is checked whole before anything changes, so a damaged file leaves
// the machine as it was.
#include <cstddef>

#include "config/config_store.h"
#include "core/chunk_file.h"
#include "core/state_walk.h"
#include "machine/v810.h"
#include "machine/v810_internal.h"

namespace {

constexpr u32 kCpuStateVersion = 0x100;
// Times far outside anything the scheduler produces are refused, so no later
// sum can overflow.
constexpr i32 kTimeLimit = 0x40000000;
// The flags word holds CY, OV, S and Z in the low bit of its four bytes.
constexpr u32 kFlagWordSpareBits = 0xFEFEFEFE;

void walkCpu(V810Core &cpu, StateWalk &w) {
    w.words(&cpu.eventClock);
    w.words(&cpu.stall);
    w.words(&cpu.budget);
    u32 flags = u32(cpu.cy) | u32(cpu.ov) << 8 | u32(cpu.s) << 16 | u32(cpu.z) << 24;
    w.word(flags);
    if (flags & kFlagWordSpareBits) w.refuse();
    cpu.cy = flags & 1;
    cpu.ov = (flags >> 8) & 1;
    cpu.s = (flags >> 16) & 1;
    cpu.z = (flags >> 24) & 1;
    w.words(&cpu.pc);
    w.words(cpu.r, 32);
    w.words(cpu.sr, 32);
    w.words(&cpu.interruptLevel);
    for (V810Event &e : cpu.events) {
        w.words(&e.next);
        w.words(&e.flags);
        w.words(&e.due);
    }
    w.words(&cpu.head);
    // The machine keeps its own backup memory on a load; the boot formats it anyway.
    w.packedBytes(w.saving() ? cpu.backupMemory : nullptr, kBusBackupMemorySize);
    w.packedBytes(cpu.ram, kBusRamSize);
}

bool inTime(i32 t) { return t > -kTimeLimit && t < kTimeLimit; }

// The event list must be one sorted chain of queued nodes from the head,
// without cycles, holding every queued node, with the slice ending at the head.
bool validEvents(const V810Core &cpu) {
    if (cpu.head >= kV810EventCount) return false;
    u32 queued = 0;
    for (u32 id = 0; id < kV810EventCount; ++id) {
        const V810Event &e = cpu.events[id];
        if (e.next >= kV810EventCount || (e.flags & ~kEventQueued) || !inTime(e.due)) return false;
        if (e.flags & kEventQueued) {
            if (id == 0) return false;
            ++queued;
        }
    }
    if (!cpu.head) return queued == 0;
    if (cpu.events[cpu.head].due != cpu.eventClock) return false;
    u32 seen = 0, walked = 0;
    i32 lastDue = cpu.events[cpu.head].due;
    for (u32 at = cpu.head; at; at = cpu.events[at].next) {
        if (seen & (1u << at) || !(cpu.events[at].flags & kEventQueued)) return false;
        seen |= 1u << at;
        if (cpu.events[at].due < lastDue) return false;
        lastDue = cpu.events[at].due;
        ++walked;
    }
    return walked == queued;
}

int settleCpu(V810Core &cpu, u32) {
    if (!inTime(cpu.eventClock) || !inTime(cpu.stall) || !inTime(cpu.budget) || cpu.stall < 0) return 0;
    if (static_cast<u32>(cpu.interruptLevel) > 15) return 0;
    if (!validEvents(cpu)) return 0;
    cpu.r[0] = 0;
    return 1;
}

constexpr StagedBuffer CpuBuffers[] = {{static_cast<u32>(offsetof(V810Core, ram)), kBusRamSize}};
void packForSave(V810Core &cpu) { cpuPackPsw(&cpu); }
void loadedCpu(V810Core &) { cpuMemoryWritten(); }  // new RAM under the decoded blocks

u32 cpuSaveFlags() {
    return gConfigStore->compress_state_file.value == 1 ? static_cast<u32>(CHUNK_FLAG_COMPRESSED) : 0u;
}

constexpr StateChunk<V810Core> CpuChunk = {.version = kCpuStateVersion,
                                           .walk = walkCpu,
                                           .settle = settleCpu,
                                           .buffers = CpuBuffers,
                                           .bufferCount = 1,
                                           .loaded = loadedCpu,
                                           .tag = "CPU",
                                           .minVersion = 0x100,
                                           .beforeSave = packForSave,
                                           .saveFlags = cpuSaveFlags};

}  // namespace

constinit const StateUnit kCpuState = stateUnit<CpuChunk, [] { return &gCpu; }>();

int cpuSaveState(V810Core *cpu, ChunkFile *file) { return stateSaveChunk(*cpu, file, CpuChunk); }

int cpuLoadState(V810Core *cpu, ChunkFile *file, const char *tag, u32 version, u32 flags) {
    return stateLoadChunk(*cpu, file, tag, version, flags, CpuChunk);
}
