// The colour encoder's state chunk "VCE", field by field in file order
// through the shared state walk.
#include "core/chunk_file.h"
#include "core/state_walk.h"
#include "video/vce.h"

namespace {

constexpr u32 kVcePrioritySnapshotVersion = 257;

void walkVce(Vce &vce, StateWalk &w) {
    w.words(vce.registers, 32);
    w.words(&vce.registerIndex);
    w.words(&vce.frameCounter);
    w.words(&vce.armedLayers);
    w.words(&vce.rasterLine);
    w.words(vce.controlSnapshot, VCE_SNAPSHOT_LINES);
    w.words(vce.palette, VCE_PALETTE_WORDS);
    if (w.has(kVcePrioritySnapshotVersion)) w.words(vce.prioritySnapshot, VCE_SNAPSHOT_LINES);
}

// An older chunk takes the loaded priorities on every line; a damaged chunk
// cannot push an index or a line out of range.
int settleVce(Vce &vce, u32 version) {
    if (version < kVcePrioritySnapshotVersion) {
        u32 priorities = (vce.registers[VCE_PRIORITY_1] & 0xFFFF) << 16 | (vce.registers[VCE_PRIORITY_0] & 0xFFFF);
        for (u32 i = 0; i < 240; i++) vce.prioritySnapshot[i] = priorities;
    }
    for (u32 &word : vce.registers) word &= 0xFFFF;
    vce.registerIndex &= 0x1F;
    if (vce.rasterLine > 262) vce.rasterLine = 262;
    vce.armedLayers &= VCE_ARMED_ALL;
    for (u32 &word : vce.palette) word &= 0xFFFF;
    return 1;
}

// The live palette was replaced: counted as written (the count is not walked,
// so the staged copy the settling sees cannot carry it).
void loadedVce(Vce &vce) { vceCountPaletteWrite(vce); }

constexpr StateChunk<Vce> kVceChunk = {.version = VCE_STATE_VERSION,
                                       .walk = walkVce,
                                       .settle = settleVce,
                                       .loaded = loadedVce,
                                       .tag = "VCE",
                                       .minVersion = 256};

}  // namespace

constinit const StateUnit kVceState = stateUnit<kVceChunk, [] { return &gVce; }>();

int vceSaveState(Vce *vce, ChunkFile *file) { return stateSaveChunk(*vce, file, kVceChunk); }

int vceLoadState(Vce *vce, ChunkFile *file, const char *tag, u32 version) {
    return stateLoadChunk(*vce, file, tag, version, 0, kVceChunk);
}
