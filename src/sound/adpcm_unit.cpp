// The ADPCM side of the sound chip's page: the control register (decoder
// resets), six attenuators that become KING's ADPCM volume ramps and the
// CD-audio gain, the "ADPCM" state chunk and the machine's frame hook.

#include "cdrom/cdda_player.h"
#include "core/chunk_file.h"
#include "core/state_walk.h"
#include "core/host.h"
#include "king/king.h"
#include "machine/bus.h"
#include "machine/v810.h"
#include "sound/sound.h"

AdpcmUnit gAdpcmUnit;

namespace {

constexpr u32 kAdpcmStateVersion = 0x101;

// Register slot of each port 0x122..0x12C (the record keeps 0x126 before 0x124).
int slotOf(u32 port) {
    switch (port) {
    case 0x122: return 0;
    case 0x126: return 1;
    case 0x124: return 2;
    case 0x128: return 3;
    case 0x12A: return 4;
    case 0x12C: return 5;
    default: return -1;
    }
}

void applyCdGain(AdpcmUnit *unit) {
    gCddaPlayer.setGain(static_cast<i32>(unit->linear[(unit->attenuators[4] & 63) ^ 63]));
}

}  // namespace

int adpcmUnitInit(AdpcmUnit *unit) {
    // The bus already shows every port page in region 0x80000000, so the page
    // alone serves both; a handler on the region would hide the other pages.
    BusHandlerBlock *page = nullptr;
    if (!busHandlerSlot(&gCpu, &page, 0x100, BUS_SLOT_IO_PAGE)) return 0;
    page->write8 = psgPortWrite;
    page->write16 = psgPortWrite16;
    u32 table[64];
    hostBuildGainTable(table, 64, -1.5f);
    for (u32 i = 0; i < 64; ++i) {
        unit->decibel[i] = (table[i] >> 4) & 0xFFFFFF00u;
        unit->linear[i] = (0x10000 - 0x400 * i) & 0xFFFFFF00u;
    }
    unit->last = 0;
    return 1;
}

int adpcmUnitReset(AdpcmUnit *unit, int kind) {
    if (kind == 0) {
        unit->control = 0;
        for (u32 &a : unit->attenuators) a = 63;
    }
    psgReset(&gSound, kind);
    applyCdGain(unit);
    return 1;
}

void adpcmUnitWrite(AdpcmUnit *unit, u32 port, u32 value) {
    value &= 0xFF;
    if (port == 0x120) {
        for (u32 c = 0; c < 2; ++c) {
            u32 bit = 0x10u << c;
            if ((unit->control & bit) && !(value & bit)) kingAdpcmDecoderReset(gKing, c);
        }
        unit->control = value;
        return;
    }
    int slot = slotOf(port);
    if (slot < 0) return;
    unit->attenuators[slot] = value;
    if (port <= 0x128) {
        // 0x122/0x124 channel 0 left/right, 0x126/0x128 channel 1.
        u32 channel = port >= 0x126 ? 1 : 0;
        u32 side = (port == 0x124 || port == 0x128) ? 1 : 0;
        kingAdpcmSetRamp(gKing, channel, side, unit->decibel[(value & 63) ^ 63]);
    } else if (port == 0x12A) {
        applyCdGain(unit);
    }
}

namespace {

constexpr u32 kAdpcmFirstFieldsVersion = 0x100;  // control and four attenuators
constexpr u32 kAdpcmLastGainsVersion = 0x101;    // the last two attenuators
constexpr u32 kAdpcmAttenuator4Default = 63;

void walkAdpcm(AdpcmUnit &unit, StateWalk &w) {
    if (!w.has(kAdpcmFirstFieldsVersion)) return;
    w.words(&unit.control);
    w.words(unit.attenuators, 4);
    if (w.has(kAdpcmLastGainsVersion)) w.words(&unit.attenuators[4], 2);
}

int settleAdpcm(AdpcmUnit &unit, u32 version) {
    if (version < kAdpcmLastGainsVersion) unit.attenuators[4] = kAdpcmAttenuator4Default;
    if (unit.control > 0xFF) return 0;
    for (u32 v : unit.attenuators)
        if (v > 0xFF) return 0;
    return 1;
}

// Every version reads: a chunk before 0x100 holds no field and only brings the
// default of the fifth gain.
constexpr StateChunk<AdpcmUnit> kAdpcmChunk = {
    .version = kAdpcmStateVersion, .walk = walkAdpcm, .settle = settleAdpcm, .tag = "ADPCM", .minVersion = 0};

}  // namespace

constinit const StateUnit kAdpcmState = stateUnit<kAdpcmChunk, [] { return &gAdpcmUnit; }>();

int adpcmUnitSaveState(AdpcmUnit *unit, ChunkFile *file) { return stateSaveChunk(*unit, file, kAdpcmChunk); }

// Nothing is applied until the whole chunk has been read and checked; the
// warm reset after a load applies the CD-audio gain.
int adpcmUnitLoadState(AdpcmUnit *unit, ChunkFile *file, const char *tag, u32 version, u32 flags) {
    return stateLoadChunk(*unit, file, tag, version, flags, kAdpcmChunk);
}

// The one caller of the sound frame: the machine's frame end. A frame the
// display skips still sounds, so the skip flag does not reach the sound.
void adpcmUnitFrameEnd(u32, int) { soundFrame(&gSound, 0); }
