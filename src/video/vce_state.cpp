// The colour encoder's state chunk "VCE", written field by field in file order.
#include "core/chunk_file.h"
#include "video/vce.h"

int vceSaveState(Vce *vce, ChunkFile *file) {
    file->writeHeader("VCE", VCE_STATE_VERSION, 0);
    file->writeWords(vce->registers, 32);
    file->writeWords(&vce->registerIndex, 1);
    file->writeWords(&vce->frameCounter, 1);
    file->writeWords(&vce->armedLayers, 1);
    file->writeWords(&vce->rasterLine, 1);
    file->writeWords(vce->controlSnapshot, VCE_SNAPSHOT_LINES);
    file->writeWords(vce->palette, VCE_PALETTE_WORDS);
    file->writeWords(vce->prioritySnapshot, VCE_SNAPSHOT_LINES);
    file->endChunk();
    return file->status();
}

int vceLoadState(Vce *vce, ChunkFile *file, const char *tag, u32 version) {
    if (!tag || tag[0] != 'V' || tag[1] != 'C' || tag[2] != 'E' || tag[3] != 0) return 0;
    if (version < 256) return file->status();
    // Read into a copy and commit only a complete chunk.
    static Vce loaded;
    loaded = *vce;
    file->readWords(loaded.registers, 32, 0);
    file->readWords(&loaded.registerIndex, 1, 0);
    file->readWords(&loaded.frameCounter, 1, 0);
    file->readWords(&loaded.armedLayers, 1, 0);
    file->readWords(&loaded.rasterLine, 1, 0);
    file->readWords(loaded.controlSnapshot, VCE_SNAPSHOT_LINES, 0);
    file->readWords(loaded.palette, VCE_PALETTE_WORDS, 0);
    if (version >= 257) {
        file->readWords(loaded.prioritySnapshot, VCE_SNAPSHOT_LINES, 0);
    } else {
        u32 priorities = (loaded.registers[VCE_PRIORITY_1] & 0xFFFF) << 16 | (loaded.registers[VCE_PRIORITY_0] & 0xFFFF);
        for (u32 i = 0; i < 240; i++) loaded.prioritySnapshot[i] = priorities;
    }
    file->endChunk();
    int status = file->status();
    if (status != 1) return status;
    // A damaged chunk cannot push an index or a line out of range.
    for (u32 &word : loaded.registers) word &= 0xFFFF;
    loaded.registerIndex &= 0x1F;
    if (loaded.rasterLine > 262) loaded.rasterLine = 262;
    loaded.armedLayers &= VCE_ARMED_ALL;
    for (u32 &word : loaded.palette) word &= 0xFFFF;
    *vce = loaded;
    return status;
}
