// The sound chip: six PSG voices (waveform, noise, DDA samples) on I/O page
// 0x100, the ADPCM and CD-audio attenuators of the same page, the streams
// that carry each voice to its host sound buffer, and the level meter.
//   psg_ports.cpp     voice registers, DDA sampling, resets, the "PSG" chunk
//   psg_stream.cpp    the voice command ring: writer (emulation) and fill callback (audio thread)
//   psg_render.cpp    wave cache, wave/noise/DDA renderers, fades
//   sound_system.cpp  start-up, frame step, shut-down, settings, level meter, PCM mixer
//   psg_log.cpp       the "game.psg" register log: recorder and players
//   adpcm_unit.cpp    ADPCM control and attenuators, the "ADPCM" chunk, the frame hook
//
// Threads: the emulation thread writes the registers and posts commands; the
// host's audio thread runs psgStreamFill. The two meet only in VoiceStream's
// atomic words and ring entries; everything the reader renders with (position,
// product tables, noise generator) lives in the stream, never in the cache.
#pragma once
#include <atomic>

#include "core/threads.h"
#include "core/types.h"

class ChunkFile;
class FsNode;
struct SoundSystem;

constexpr u32 kPsgVoices = 6;   // voices that sound
constexpr u32 kPsgRecords = 8;  // voice select reaches 6 and 7 too
constexpr u32 kDdaFifo = 128;
constexpr u32 kGainEntries = 92;
constexpr u32 kWaveCacheEntries = 256;
constexpr i32 kFadeUnity = 0x10000;

// Gain index of a voice side: 1.5 dB per step, entry 0 is 0 dB.
inline u32 psgGainIndex(u32 volume, u32 main, u32 balance) {
    return ((volume & 31) ^ 31) + (((main & 15) ^ 15) + ((balance & 15) ^ 15)) * 2;
}

// ---- Registers (psg_ports.cpp) ----------------------------------------------

struct PsgRegisters {
    u32 frequency;  // 12 bits
    u32 volume;     // 5 bits
    u32 control;    // 0x80 on, 0xC0 DDA
    u32 balanceLeft, balanceRight;
    u32 noise;          // 0x80 on, bits 0-4 frequency
    u32 savedOnlyWord;  // 0 after a reset; only the chunk carries it
    u32 waveIndex;
    u8 wave[32];
    u32 ddaCount;     // DDA samples this frame
    u32 ddaPosition;  // 0..127
    u32 ddaLevel;     // last byte written in DDA mode (kept as written)
    i32 fifo[kDdaFifo][2];
};

// ---- Wave cache (psg_render.cpp) -------------------------------------------

struct WaveEntry {
    WaveEntry *lruNext, *lruPrev, *bucketNext, *bucketPrev;
    i32 logId;  // id in a log being recorded, -1 unassigned
    u32 checksum;
    u32 useCount;
    u8 raw[32];
};

struct WaveCache {
    WaveEntry *buckets[256];
    WaveEntry entries[kWaveCacheEntries];
    WaveEntry *lruHead, *lruTail;  // head = least recently used
};

// ---- Commands and streams (psg_stream.cpp) ---------------------------------

enum VoiceMode : u32 { VOICE_SILENT = 0, VOICE_WAVE = 1, VOICE_NOISE = 2, VOICE_DDA = 3 };
enum FadeState : u32 { FADE_NORMAL = 1, FADE_OUT = 2, FADE_DONE = 3, FADE_IN = 4 };
enum PlayState : u32 { PLAY_IDLE = 0, PLAY_ON = 1, PLAY_PAUSING = 2, PLAY_PAUSED = 3, PLAY_RESUMING = 4 };

// One snapshot of a voice. The wave's samples travel in the command, so the
// audio thread never reads the cache the emulation thread recycles.
struct VoiceCommand {
    const WaveEntry *waveEntry;  // emulation side only: the entry the samples came from
    u32 mode;
    u32 interpMode;
    u32 interpMask;
    u32 frequency;
    u32 increment;
    u32 rateStep;
    u32 position;
    u32 gainLeft, gainRight;
    u32 fadeState;
    u32 ddaCount;
    u8 wave[32];
    i32 dda[kDdaFifo][2];
    i32 noiseValue, prevLeft, prevRight, curLeft, curRight;
};

// What the reader renders with: per stream, rebuilt when the wave or gain changes.
struct RenderState {
    i32 productLeft[64], productRight[64];
    u32 builtGainLeft, builtGainRight;
    u8 builtWave[32];
    u32 built;
    i32 e16[32];
    i32 cubicIndex;  // sample index the coefficients belong to, -1 none
    i32 a, b, c, s0;
    u32 seed;  // this stream's noise generator
};

struct VoiceStream {
    VoiceCommand current;  // the reader's: what is sounding
    VoiceCommand ring[4];
    std::atomic<u32> interpMode, interpLevel, interpMask;
    std::atomic<u32> playState;
    std::atomic<u32> readIndex;     // moved only by the reader
    std::atomic<u32> writeIndex;    // moved only by the writer
    std::atomic<u32> resetRequest;  // generation << 2: the writer asks the reader to reset
    u32 resetSeen;                  // reader: generation handled
    u32 resetGeneration;            // writer
    RenderState render;
    u32 voiceIndex;
    u8 lastWave[32];  // writer: wave of the last wave command (the entry it pins)
    const WaveEntry *lastEntry;
};

struct PsgVoice {
    HostSoundBuffer buffer;  // voices 0-5; handle 0 = none
    SoundSystem *owner;
    u32 index;
    u32 blockInUse;  // always 0
    PsgRegisters regs;
    PsgRegisters regs2;  // only cleared by resets
    VoiceStream stream;
};

// ---- PSG log (psg_log.cpp) --------------------------------------------------

struct PsgLogVoice {
    u32 freqLow, freqHigh, control, balance, waveId, noise;
};

struct PsgLogPlayer {
    u32 playing;
    u32 unusedWord;
    PsgLogVoice voices[kPsgVoices];
    FsNode *file;
    u8 *block;
    u32 size;
    u32 read;  // offset into block
    u32 delay;
    u32 nextWaveId;
    u8 (*waves)[32];  // up to kLogWaves waves
};
constexpr u32 kLogWaves = 4096;

struct PsgLogRecorder {
    FsNode *file;
    u32 recording;
    u32 lastFrame;
    u32 nextWaveId;
    struct Last {
        u32 frequency, control, balanceLeft, balanceRight;
        i32 waveId;
        u32 noise;
    } last[kPsgVoices];
};

// ---- PCM mixer (sound_system.cpp) ------------------------------------------

using MixSourceFn = void (*)(i32 *mix, u32 pairs, const struct MixSource *source, u32 index, void *context);
struct MixSource {
    u32 gain, gain2;  // 16.16, 0 = empty
    void *context;
    MixSourceFn callback;
};

struct PcmMixer {
    u32 streamOpen;
    u32 levelsOn;
    MixSource sources[4];
    SoundFormat format;  // doubles as the fill record of the measuring renders
    i32 levels[8];
    i32 *mix;     // 1024 pairs
    u32 *output;  // 1024 16-bit pairs
    i32 *render;  // 1024 pairs
    VoiceStream streams[kPsgVoices];
};

// ---- The sound system -------------------------------------------------------

struct SoundSystem {
    u32 frame;
    u32 selected;
    u32 audibleMask;
    PsgVoice voices[kPsgRecords];
    PsgVoice *selectedVoice;
    u32 mainLeft, mainRight;
    WaveCache cache;
    PsgLogPlayer player;
    PsgLogRecorder recorder;
    PsgLogPlayer ownPlayer;  // the form that plays into the voices
    PcmMixer mixer;
    u32 gains[kGainEntries];
};

// Noise character and fade length; set on the emulation thread, read by renders.
struct NoiseSettings {
    std::atomic<u32> bits, percent, lowpass;
    std::atomic<u32> shift, multiplier, offset, mask;
};
extern NoiseSettings gNoise;
extern std::atomic<u32> gSmoothing;

extern SoundSystem gSound;

// Ports and registers (psg_ports.cpp).
void psgPortWrite(u32 port, u32 value);
void psgPortWrite16(u32 port, u32 value);
void psgSampleDda(SoundSystem *sound);
void psgReset(SoundSystem *sound, int kind);
void psgVoiceReset(PsgVoice *voice, int kind);
struct StateUnit;
extern const StateUnit kPsgState;  // the "PSG" chunk of gSound
int psgSaveState(SoundSystem *sound, ChunkFile *file);
int psgLoadState(SoundSystem *sound, ChunkFile *file, const char *tag, u32 version, u32 flags);
void psgWriteRegister(SoundSystem *sound, u32 voice, u32 reg, u32 value);  // the log's direct writer

// Streams (psg_stream.cpp).
void psgStreamReset(VoiceStream *stream);      // a request the reader carries out at its next fill
void psgStreamTakeReset(VoiceStream *stream);  // the reader's side; also for streams no other thread reads
void psgPostVoiceCommand(PsgVoice *voice, VoiceStream *stream, const u32 *mainBalance);
int psgStreamFill(void *stream, void *output, SoundRegions *unused, const SoundFillInfo *info);
void soundPauseAll(SoundSystem *sound);
void soundResumeAll(SoundSystem *sound);
void streamRequestPause(VoiceStream *stream);
void streamRequestResume(VoiceStream *stream);

// Wave cache and renderers (psg_render.cpp).
void waveCacheClear(WaveCache *cache);
WaveEntry *waveCacheLookup(SoundSystem *sound, const u8 wave[32]);
i32 noiseNext(u32 *seed);
// fade -1 fades out and writes, 0 writes, 1 fades in and adds.
void renderCommand(VoiceCommand *command, RenderState *state, i32 *output, u32 count, u32 rate, int fade);

// Start-up, frame, settings (sound_system.cpp).
void soundConstruct(SoundSystem *sound);
int soundInit(SoundSystem *sound);
void soundFrame(SoundSystem *sound, int skip);
void soundShutdown(SoundSystem *sound);
void psgSetInterpolation(SoundSystem *sound, i32 mode, i32 level);
void psgSetNoiseSettings(SoundSystem *sound, i32 bits, i32 percent, i32 lowpass);
void psgSetChannelMask(SoundSystem *sound, u32 mask);
void soundSetVolume(SoundSystem *sound, int volume);
i32 soundVoiceLevel(SoundSystem *sound, u32 voice);
int soundAddSource(SoundSystem *sound, u32 index, u32 gain, MixSourceFn callback, void *context);
void mixerRun(SoundSystem *sound, const u32 *mainBalance);
int mixerOpenStream(PcmMixer *mixer, const char *name);
void mixerCloseStream(PcmMixer *mixer);
void mixerSetFormat(PcmMixer *mixer, u32 rate);
void mixerSetInterpolation(PcmMixer *mixer, i32 mode, i32 level);

// Register log (psg_log.cpp).
int psgLogRecordOpen(SoundSystem *sound);
void psgLogRecordFrame(SoundSystem *sound);
void psgLogRecordClose(SoundSystem *sound);
int psgLogPlayerOpen(PsgLogPlayer *player, const char *path);
void psgLogPlayerTick(PsgLogPlayer *player);
void psgLogPlayerClose(PsgLogPlayer *player);
void psgLogPlayerState(const PsgLogPlayer *player, u32 *playing, u32 *unusedWord);
void psgLogApply(SoundSystem *sound, u32 voice, const PsgLogVoice *record, const u8 (*waves)[32], u32 waveCount);
int psgLogPlayOpen(SoundSystem *sound, const char *path);
void psgLogPlayTick(SoundSystem *sound);
void psgLogPlayState(const SoundSystem *sound, u32 *playing, u32 *recording);

// ---- ADPCM unit (adpcm_unit.cpp) -------------------------------------------

struct AdpcmUnit {
    u32 control;         // port 0x120
    u32 attenuators[6];  // ports 0x122, 0x126, 0x124, 0x128, 0x12A, 0x12C
    u32 unusedWord;
    u32 linear[64];
    u32 decibel[64];
    u32 last;
};
extern AdpcmUnit gAdpcmUnit;

int adpcmUnitInit(AdpcmUnit *unit);
int adpcmUnitReset(AdpcmUnit *unit, int kind);
void adpcmUnitWrite(AdpcmUnit *unit, u32 port, u32 value);
extern const StateUnit kAdpcmState;  // the "ADPCM" chunk of gAdpcmUnit
int adpcmUnitSaveState(AdpcmUnit *unit, ChunkFile *file);
int adpcmUnitLoadState(AdpcmUnit *unit, ChunkFile *file, const char *tag, u32 version, u32 flags);
void adpcmUnitFrameEnd(u32 frame, int skip);
