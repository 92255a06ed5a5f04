// The PSG register log "game.psg": a recorder of the voices' changed
// registers per frame, and two players (one fills its own voice records, the
// other plays into the sound system's voices). A log is outside input: every
// read is checked against the block, and an unknown wave id ends the playback.
#include <cstring>

#include "config/config_store.h"
#include "core/fs_node.h"
#include "core/memory.h"
#include "core/text_string.h"
#include "sound/sound.h"

namespace {

// psgLogRecordOpen writes these 16 bytes at the start of a log and psgLogPlayerOpen compares all
// of them, so changing one makes existing logs unplayable.
const u8 kSignature[16] = {'B', 'V', '1', '0', 'P', 'S', 'G', ' ', '1', '0', 0, 0, 0, 0, 0, 0};

// Takes the pointer by reference and nulls it, so a second call does nothing.
void closeFile(FsNode *&file) {
    if (!file) return;
    file->close();
    coreDelete(file);
    file = nullptr;
}

// Reads n bytes at the player's read offset; false past the end of the block.
bool take(PsgLogPlayer *p, void *out, u32 n) {
    // The subtraction cannot wrap because read <= size is tested first; read + n could overflow
    // for a large n.
    if (p->read > p->size || n > p->size - p->read) return false;
    std::memcpy(out, p->block + p->read, n);
    p->read += n;
    return true;
}

// Reads what writeDelay wrote: a nonzero byte is the delay itself, while zero announces three more
// bytes, high byte first. The bytes 0, 0, 1, 0x2C give 300.
bool takeDelay(PsgLogPlayer *p) {
    u8 b = 0;
    if (!take(p, &b, 1)) return false;
    if (b) {
        p->delay = b;
        return true;
    }
    u8 x[3];
    if (!take(p, x, 3)) return false;
    p->delay = static_cast<u32>(x[0]) << 16 | x[1] << 8 | x[2];
    return true;
}

// One record: the voice mask and the entries. False ends the playback.
bool takeRecord(PsgLogPlayer *p) {
    u8 mask = 0;
    // A zero mask is the end mark that psgLogRecordClose writes, since psgLogRecordFrame drops a
    // frame without changes.
    if (!take(p, &mask, 1) || mask == 0) return false;
    for (u32 k = 0; k < kPsgVoices; ++k) {
        if (!(mask >> k & 1)) continue;
        // Fields whose flag is clear keep the value from earlier records, so the voices must
        // persist between calls.
        PsgLogVoice &v = p->voices[k];
        u8 flags = 0, b[2];
        if (!take(p, &flags, 1)) return false;
        if (flags & 1) {
            if (!take(p, b, 2)) return false;
            v.freqHigh = b[0];
            v.freqLow = b[1];
        }
        if ((flags & 2) && !take(p, b, 1)) return false;
        if (flags & 2) v.control = b[0];
        if ((flags & 4) && !take(p, b, 1)) return false;
        if (flags & 4) v.balance = b[0];
        if (flags & 8) {
            if (!take(p, b, 2)) return false;
            u32 id = static_cast<u32>(b[0]) << 8 | b[1];
            // Ids are handed out in ascending order, so the next expected id means its 32 bytes
            // follow here. A lower id refers to a wave already stored, and a higher one was never
            // defined.
            if (id == p->nextWaveId) {
                if (id >= kLogWaves || !take(p, p->waves[id], 32)) return false;
                ++p->nextWaveId;
            } else if (id > p->nextWaveId) {
                return false;
            }
            v.waveId = id;
        }
        if ((flags & 16) && !take(p, b, 1)) return false;
        if (flags & 16) v.noise = b[0];
    }
    // The delay read here belongs to the following record; the first one is read by
    // psgLogPlayerOpen.
    return takeDelay(p);
}

// Uses one byte for 1 to 255 and four bytes otherwise, zero included, because a leading 0 marks
// the long form. Only the low 24 bits of the delay are kept.
void writeDelay(u8 *out, u32 &n, u32 delay) {
    if (delay >= 1 && delay <= 255) {
        out[n++] = static_cast<u8>(delay);
        return;
    }
    out[n++] = 0;
    out[n++] = static_cast<u8>(delay >> 16);
    out[n++] = static_cast<u8>(delay >> 8);
    out[n++] = static_cast<u8>(delay);
}

}  // namespace

int psgLogRecordOpen(SoundSystem *sound) {
    PsgLogRecorder &r = sound->recorder;
    psgLogRecordClose(sound);
    // With waveId at -1 no voice matches its first wave, so the first recorded frame holds an
    // entry for each voice.
    for (PsgLogRecorder::Last &l : r.last) {
        std::memset(&l, 0, sizeof l);
        l.waveId = -1;
    }
    // Ids are only valid within one log. Clearing them makes each wave's bytes go into the new
    // file at first use.
    for (WaveEntry &e : sound->cache.entries) e.logId = -1;
    r.nextWaveId = 0;
    r.lastFrame = 0;
    r.file = coreNew<FsNode>();
    if (!r.file) return -1;
    String path;
    if (gConfigStore.live()) path.assign(gConfigStore->configDir());
    path.append("game.psg");
    if (!r.file->open(path.text(), "wb") || r.file->write(kSignature, 16) != 16) {
        closeFile(r.file);
        return -1;
    }
    r.recording = 1;
    return 0;
}

void psgLogRecordFrame(SoundSystem *sound) {
    PsgLogRecorder &r = sound->recorder;
    if (!r.recording || !r.file) return;
    // An entry takes at most 40 bytes: flags 1, frequency 2, control 1, balance 1, wave id 2, wave
    // data 32, noise 1. The 8 spare bytes hold the delay (up to 4) and the mask.
    u8 record[8 + kPsgVoices * 40];
    u32 n = 0;
    u8 entries[kPsgVoices * 40];
    u32 e = 0, mask = 0;
    for (u32 k = 0; k < kPsgVoices; ++k) {
        const PsgRegisters &g = sound->voices[k].regs;
        PsgLogRecorder::Last &l = r.last[k];
        WaveEntry *wave = waveCacheLookup(sound, g.wave);
        u32 flags = 0;
        bool newWave = false;
        if (g.frequency != l.frequency) flags |= 1;
        if (g.control != l.control) flags |= 2;
        if (g.balanceLeft != l.balanceLeft || g.balanceRight != l.balanceRight) flags |= 4;
        if (g.noise != l.noise) flags |= 16;
        // A wave without an id gets the next one, and its data goes out in this same entry. The
        // player counts ids the same way, so the voice order here must match takeRecord.
        if (wave->logId == -1) {
            wave->logId = static_cast<i32>(r.nextWaveId++);
            newWave = true;
        }
        if (wave->logId != l.waveId) flags |= 8;
        l.frequency = g.frequency;
        l.control = g.control;
        l.balanceLeft = g.balanceLeft;
        l.balanceRight = g.balanceRight;
        l.noise = g.noise;
        l.waveId = wave->logId;
        if (!flags) continue;
        mask |= 1u << k;
        // The fields follow in the order takeRecord reads them: frequency, control, balance, wave,
        // noise. Noise has bit 16 and so comes last.
        entries[e++] = static_cast<u8>(flags);
        if (flags & 1) {
            entries[e++] = static_cast<u8>(g.frequency >> 8);
            entries[e++] = static_cast<u8>(g.frequency);
        }
        if (flags & 2) entries[e++] = static_cast<u8>(g.control);
        if (flags & 4) entries[e++] = static_cast<u8>(g.balanceLeft << 4 | (g.balanceRight & 15));
        if (flags & 8) {
            entries[e++] = static_cast<u8>(wave->logId >> 8);
            entries[e++] = static_cast<u8>(wave->logId);
            if (newWave) {
                std::memcpy(entries + e, g.wave, 32);
                e += 32;
            }
        }
        if (flags & 16) entries[e++] = static_cast<u8>(g.noise);
    }
    // Leaving lastFrame alone on a quiet frame lets the next record's delay cover the gap.
    if (!mask) return;
    writeDelay(record, n, r.lastFrame == 0 ? 1 : sound->frame - r.lastFrame);
    r.lastFrame = sound->frame;
    record[n++] = static_cast<u8>(mask);
    std::memcpy(record + n, entries, e);
    n += e;
    // After a failed write the recording stops without an end mark, as psgLogRecordClose then
    // finds no file.
    if (r.file->write(record, n) != n) {
        closeFile(r.file);
        r.recording = 0;
    }
}

void psgLogRecordClose(SoundSystem *sound) {
    // Starting or stopping a recording also ends playback into the sound system's voices.
    psgLogPlayerClose(&sound->ownPlayer);
    PsgLogRecorder &r = sound->recorder;
    if (r.recording && r.file) {
        // A delay of 1 followed by a zero mask, which makes takeRecord return false and end
        // playback; the last four bytes are not reached.
        const u8 end[6] = {1, 0, 'B', 'V', '1', '0'};
        r.file->write(end, sizeof end);
    }
    r.recording = 0;
    closeFile(r.file);
}

int psgLogPlayerOpen(PsgLogPlayer *p, const char *path) {
    psgLogPlayerClose(p);
    p->file = coreNew<FsNode>();
    if (!p->file || !p->file->open(path, "rb")) {
        psgLogPlayerClose(p);
        return 0;
    }
    p->size = p->file->size();
    p->block = p->size ? static_cast<u8 *>(hostAllocLarge(p->size)) : nullptr;
    p->waves = static_cast<u8(*)[32]>(hostAllocLarge(kLogWaves * 32));
    u8 first[16];
    p->read = 0;
    // The order matters: the allocations are checked before the block is filled, and the signature
    // is taken before the first delay. Any failure releases everything through psgLogPlayerClose.
    if (!p->block || !p->waves || p->file->read(p->block, p->size) != p->size || !take(p, first, 16) ||
        std::memcmp(first, kSignature, 16) != 0 || !takeDelay(p)) {
        psgLogPlayerClose(p);
        return 0;
    }
    std::memset(p->voices, 0, sizeof p->voices);
    p->nextWaveId = 0;
    p->playing = 1;
    return 1;
}

void psgLogPlayerTick(PsgLogPlayer *p) {
    if (!p->playing) return;
    // A delay of 3 lets two calls pass and plays the record on the third. A delay of 0 plays at
    // once.
    if (p->delay != 0 && --p->delay != 0) return;
    if (!takeRecord(p)) psgLogPlayerClose(p);
}

// Leaves the voices as they were; the null waves pointer is what tells psgLogPlayTick that
// playback has ended.
void psgLogPlayerClose(PsgLogPlayer *p) {
    p->playing = 0;
    closeFile(p->file);
    hostFreeLarge(p->block);
    hostFreeLarge(p->waves);
    p->block = nullptr;
    p->waves = nullptr;
    p->size = p->read = p->delay = 0;
}

void psgLogPlayerState(const PsgLogPlayer *p, u32 *playing, u32 *unusedWord) {
    if (playing) *playing = p->playing;
    if (unusedWord) *unusedWord = p->unusedWord;
}

// Rebuilds a voice's registers from the log bytes, masking each to its field width. freqHigh 0x01
// and freqLow 0xAC give 0x1AC, and the low five bits of control become the volume.
void psgLogApply(SoundSystem *sound, u32 voice, const PsgLogVoice *v, const u8 (*waves)[32], u32 waveCount) {
    PsgRegisters &r = sound->voices[voice & 7].regs;
    r.frequency = (v->freqHigh & 15) << 8 | (v->freqLow & 0xFF);
    r.control = v->control & 0xFF;
    r.volume = v->control & 31;
    r.balanceLeft = (v->balance >> 4) & 15;
    r.balanceRight = v->balance & 15;
    r.noise = v->noise & 0x9F;
    // Until a wave has been defined waveCount is 0, so the voice keeps the wave it has.
    if (waves && v->waveId < waveCount)
        for (u32 i = 0; i < 32; ++i) r.wave[i] = waves[v->waveId][i] & 31;
}

int psgLogPlayOpen(SoundSystem *sound, const char *path) {
    if (!psgLogPlayerOpen(&sound->ownPlayer, path)) return -1;
    sound->frame = 0;
    waveCacheClear(&sound->cache);
    for (PsgVoice &v : sound->voices) psgVoiceReset(&v, 0);
    sound->selected = 0;
    sound->selectedVoice = &sound->voices[0];
    // The log carries no main volume, so a fixed one is set for playback.
    sound->mainLeft = sound->mainRight = 10;
    return 0;
}

void psgLogPlayTick(SoundSystem *sound) {
    PsgLogPlayer &p = sound->ownPlayer;
    if (!p.playing) return;
    psgLogPlayerTick(&p);
    // The tick may just have closed the player and freed the waves. A record that broke off
    // halfway is therefore never applied.
    if (!p.waves) return;
    for (u32 k = 0; k < kPsgVoices; ++k) psgLogApply(sound, k, &p.voices[k], p.waves, p.nextWaveId);
}

void psgLogPlayState(const SoundSystem *sound, u32 *playing, u32 *recording) {
    if (playing) *playing = sound->ownPlayer.playing;
    if (recording) *recording = sound->recorder.recording;
}
