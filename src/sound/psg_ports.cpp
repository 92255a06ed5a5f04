// The voice registers behind ports 0x100-0x112, DDA sampling on scanlines,
// resets and the "PSG" state chunk.
#include <cstring>

#include "core/chunk_file.h"
#include "sound/sound.h"

namespace {

constexpr u32 PsgStateVersion = 0x100;
// Words of one voice in the chunk: 8 register words, 8 words of wave bytes,
// 3 DDA words and the FIFO.
constexpr u32 VoiceWords = 8 + 8 + 3 + kDdaFifo * 2;
constexpr u32 StateWords = 4 + kPsgVoices * VoiceWords;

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
    case 8: case 9: return;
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

// Words in the order of the chunk, for save and for the checked load.
static void packState(const SoundSystem *s, u32 *w) {
    *w++ = s->frame;
    *w++ = s->selected;
    *w++ = s->mainLeft;
    *w++ = s->mainRight;
    for (u32 v = 0; v < kPsgVoices; ++v) {
        const PsgRegisters &r = s->voices[v].regs;
        for (u32 x : {r.frequency, r.volume, r.control, r.balanceLeft, r.balanceRight, r.noise, r.spare, r.waveIndex})
            *w++ = x;
        std::memcpy(w, r.wave, 32);
        w += 8;
        *w++ = r.ddaCount;
        *w++ = r.ddaPosition;
        *w++ = r.ddaLevel;
        std::memcpy(w, r.fifo, sizeof r.fifo);
        w += kDdaFifo * 2;
    }
}

int psgSaveState(SoundSystem *sound, ChunkFile *file) {
    static u32 w[StateWords];
    packState(sound, w);
    file->writeHeader("PSG", PsgStateVersion, 0);
    file->writeWords(w, StateWords);
    file->endChunk();
    return file->status();
}

// The whole chunk is read and checked before anything is applied: a damaged
// chunk leaves the voices as they were.
int psgLoadState(SoundSystem *sound, ChunkFile *file, const char *tag, u32 version, u32 flags) {
    if (std::strcmp(tag, "PSG") != 0) {
        file->fail();
        return file->status();
    }
    if (version < 0x100) return file->status();
    static u32 w[StateWords];
    file->beginChunk();
    file->readWords(w, StateWords, flags);
    file->endChunk();
    if (file->status() != CHUNK_OK) return file->status();
    const u32 *p = w;
    u32 head[4] = {p[0], p[1], p[2], p[3]};
    p += 4;
    if (head[1] > 7 || head[2] > 15 || head[3] > 15) {
        file->fail();
        return file->status();
    }
    static PsgRegisters loaded[kPsgVoices];
    for (u32 v = 0; v < kPsgVoices; ++v) {
        PsgRegisters &r = loaded[v];
        r = sound->voices[v].regs;
        r.frequency = *p++;
        r.volume = *p++;
        r.control = *p++;
        r.balanceLeft = *p++;
        r.balanceRight = *p++;
        r.noise = *p++;
        r.spare = *p++;
        r.waveIndex = *p++ & 31;
        std::memcpy(r.wave, p, 32);
        p += 8;
        r.ddaCount = *p++;
        r.ddaPosition = *p++ & (kDdaFifo - 1);
        r.ddaLevel = *p++;
        std::memcpy(r.fifo, p, sizeof r.fifo);
        p += kDdaFifo * 2;
        bool waveOk = true;
        for (u8 b : r.wave) waveOk = waveOk && b < 32;
        if (r.frequency > 0xFFF || r.volume > 31 || r.control > 0xFF || r.balanceLeft > 15 || r.balanceRight > 15 ||
            (r.noise & ~0x9Fu) || !waveOk || r.ddaLevel > 0xFF) {
            file->fail();
            return file->status();
        }
    }
    sound->frame = head[0];
    sound->selected = head[1];
    sound->mainLeft = head[2];
    sound->mainRight = head[3];
    for (u32 v = 0; v < kPsgVoices; ++v) sound->voices[v].regs = loaded[v];
    selectVoice(sound);
    return file->status();
}
