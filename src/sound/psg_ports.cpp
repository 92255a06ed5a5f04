// The voice registers behind ports 0x100-0x112, DDA sampling on scanlines,
// resets and the "PSG" state chunk.
#include <cstring>

#include "core/chunk_file.h"
#include "core/state_walk.h"
#include "sound/sound.h"

namespace {

constexpr u32 kPsgStateVersion = 0x100;

void selectVoice(SoundSystem *sound) { sound->selectedVoice = &sound->voices[sound->selected & 7]; }

}  // namespace

void psgWriteRegister(SoundSystem *sound, u32 voice, u32 reg, u32 value) {
    PsgRegisters &r = sound->voices[voice & 7].regs;
    value &= 0xFF;
    switch (reg) {
    case 1:
        sound->mainLeft = value >> 4;
        sound->mainRight = value & 15;
        return;
    case 2: r.frequency = (r.frequency & 0xF00) | value; return;
    case 3: r.frequency = (r.frequency & 0xFF) | (value & 15) << 8; return;
    case 4:
        r.control = value;
        r.volume = value & 0x1F;
        return;
    case 5:
        r.balanceLeft = value >> 4;
        r.balanceRight = value & 15;
        return;
    case 7: r.noise = value & 0x9F; return;
    default: return;
    }
}

void psgPortWrite(u32 port, u32 value) {
    port &= 0x7FF;
    value &= 0xFF;
    if (port >= 0x120 && port <= 0x12C) {
        adpcmUnitWrite(&gAdpcmUnit, port, value);
        return;
    }
    if (port < 0x100 || port > 0x112 || (port & 1)) return;
    SoundSystem *sound = &gSound;
    PsgRegisters &r = sound->selectedVoice->regs;
    switch ((port >> 1) & 15) {
    case 0:
        sound->selected = value & 7;
        selectVoice(sound);
        return;
    case 4:
        r.control = value;
        r.volume = value & 0x1F;
        if ((value & 0xC0) == 0x40) r.waveIndex = 0;
        return;
    case 6:
        if ((r.control & 0xC0) == 0xC0) {
            r.ddaLevel = value;
        } else if ((r.control & 0xC0) == 0) {
            r.wave[r.waveIndex & 31] = static_cast<u8>(value & 0x1F);
            r.waveIndex = (r.waveIndex + 1) & 31;
        }
        return;
    case 7:
        if (sound->selected >= 4) r.noise = value & 0x9F;
        return;
    case 8:
    case 9: return;
    default: psgWriteRegister(sound, sound->selected, (port >> 1) & 15, value); return;
    }
}

// Only the ADPCM side takes 16-bit writes (their low byte).
void psgPortWrite16(u32 port, u32 value) {
    port &= 0x7FF;
    if (port >= 0x120 && port <= 0x12C && !(port & 1)) psgPortWrite(port, value & 0xFF);
}

void psgSampleDda(SoundSystem *sound) {
    for (u32 v = 0; v < kPsgVoices; ++v) {
        PsgRegisters &r = sound->voices[v].regs;
        u32 at = r.ddaPosition & (kDdaFifo - 1);
        if ((r.control & 0xC0) < 0xC0) {
            if (r.ddaCount != 0) r.fifo[at][0] = r.fifo[at][1] = 0;
        } else {
            // A level byte above 31 keeps its stored value but sounds as its low five bits.
            i32 sample = static_cast<i32>(r.ddaLevel & 0x1F) * 8 - 128;
            // The first sample of a frame clears what lies before it; pair 0 is the previous frame's.
            if (r.ddaCount == 0 && at > 1) std::memset(r.fifo[1], 0, (at - 1) * sizeof r.fifo[0]);
            ++r.ddaCount;
            u32 left = sound->gains[psgGainIndex(r.volume, sound->mainLeft, r.balanceLeft)];
            u32 right = sound->gains[psgGainIndex(r.volume, sound->mainRight, r.balanceRight)];
            r.fifo[at][0] = static_cast<i32>(static_cast<u32>(sample) * left);
            r.fifo[at][1] = static_cast<i32>(static_cast<u32>(sample) * right);
        }
        r.ddaPosition = (at + 1) & (kDdaFifo - 1);
    }
}

void psgVoiceReset(PsgVoice *voice, int kind) {
    auto clear = [](PsgRegisters &r) {
        std::memset(&r, 0, sizeof r);
        r.ddaPosition = 1;
    };
    clear(voice->regs2);
    if (kind == 0) clear(voice->regs);
    psgStreamReset(&voice->stream);
}

void psgReset(SoundSystem *sound, int kind) {
    if (kind == 0) {
        sound->selected = 0;
        sound->mainLeft = sound->mainRight = 0;
    }
    sound->frame = 0;
    waveCacheClear(&sound->cache);
    for (PsgVoice &v : sound->voices) psgVoiceReset(&v, kind);
    selectVoice(sound);
}

// The "PSG" chunk: the common words, then each sounding voice's live
// registers, in the order of the record, through the shared state walk.
namespace {

void walkPsg(SoundSystem &s, StateWalk &w) {
    w.words(&s.frame);
    w.words(&s.selected);
    w.words(&s.mainLeft);
    w.words(&s.mainRight);
    for (u32 v = 0; v < kPsgVoices; ++v) {
        PsgRegisters &r = s.voices[v].regs;
        w.words(&r.frequency);
        w.words(&r.volume);
        w.words(&r.control);
        w.words(&r.balanceLeft);
        w.words(&r.balanceRight);
        w.words(&r.noise);
        w.words(&r.savedOnlyWord);
        w.words(&r.waveIndex);
        w.bytes(r.wave, 32);
        w.words(&r.ddaCount);
        w.words(&r.ddaPosition);
        w.words(&r.ddaLevel);
        w.words(&r.fifo[0][0], kDdaFifo * 2);
    }
}

// Indexes are brought into range; a value no register can hold refuses the chunk.
int settlePsg(SoundSystem &s, u32) {
    if (s.selected > 7 || s.mainLeft > 15 || s.mainRight > 15) return 0;
    for (u32 v = 0; v < kPsgVoices; ++v) {
        PsgRegisters &r = s.voices[v].regs;
        r.waveIndex &= 31;
        r.ddaPosition &= kDdaFifo - 1;
        bool waveOk = true;
        for (u8 b : r.wave) waveOk = waveOk && b < 32;
        if (r.frequency > 0xFFF || r.volume > 31 || r.control > 0xFF || r.balanceLeft > 15 || r.balanceRight > 15 ||
            (r.noise & ~0x9Fu) || !waveOk || r.ddaLevel > 0xFF)
            return 0;
    }
    return 1;
}

void loadedPsg(SoundSystem &s) { selectVoice(&s); }

constexpr StateChunk<SoundSystem> kPsgChunk = {.version = kPsgStateVersion,
                                               .walk = walkPsg,
                                               .settle = settlePsg,
                                               .loaded = loadedPsg,
                                               .tag = "PSG",
                                               .minVersion = 0x100};

}  // namespace

constinit const StateUnit kPsgState = stateUnit<kPsgChunk, [] { return &gSound; }>();

int psgSaveState(SoundSystem *sound, ChunkFile *file) { return stateSaveChunk(*sound, file, kPsgChunk); }

// The whole chunk is read and checked before anything is applied: a damaged
// chunk leaves the voices as they were.
int psgLoadState(SoundSystem *sound, ChunkFile *file, const char *tag, u32 version, u32 flags) {
    return stateLoadChunk(*sound, file, tag, version, flags, kPsgChunk);
}
