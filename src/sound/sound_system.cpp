// Sound start-up and shut-down, the once-per-frame step, the setting
// reactions, the level meter and the PCM mixer.
#include <algorithm>
#include <cstring>

#include "config/config_store.h"
#include "core/host.h"
#include "core/log.h"
#include "sound/sound.h"

// Runs one host buffer per voice, filled by psgStreamFill, and beside them a mixer that renders
// the same voices into streams of its own to measure their levels and, while a PCM stream is open,
// to write out a mix. soundInit builds all of this and soundShutdown takes it down. In between,
// soundFrame posts each voice's command twice on an unskipped frame, once for the host buffer and
// once for the mixer's stream. Interpolation and noise settings are kept in atomics, which a fill
// can read while a setter changes them.
constinit SoundSystem gSound{};

namespace {

constexpr u32 kMixPairs = 1024;  // each mixer block holds this many pairs
// At 60 frames a second this rate gives 7680 / 60 = 128 pairs a frame, which is kLevelPairs, so
// the two change together.
constexpr u32 kLevelRate = 7680;
constexpr u32 kLevelPairs = 128;
constexpr u32 kNoiseSeed = 22222;  // every stream's generator starts here

void setFormat(SoundFormat *f, u32 rate, u32 pairs) { *f = {4, 2, rate, 16, 2, 4, 60, pairs, 1, rate, 0}; }

struct SoundSettings {
    i32 smoothing = 4, volume = 31, mode = 1, linear = 2, cubic = 2, noiseLevel = 0, noiseVolume = 4, noiseFilter = 0;
    u32 channels = 63;
};

SoundSettings readSettings() {
    SoundSettings s;
    if (!gConfigStore.live()) return s;
    ConfigStore &c = *gConfigStore;
    s.smoothing = c.smoothing.value;
    s.volume = c.psg_audio_volume.value;
    s.mode = c.interpolation_mode.value;
    s.linear = c.linear_interpolation_level.value;
    s.cubic = c.cubic_interpolation_level.value;
    s.noiseLevel = c.noise_level.value;
    s.noiseVolume = c.noise_volume.value;
    s.noiseFilter = c.noise_filter.value;
    s.channels = static_cast<u32>(c.psg_channels_mask.value);
    return s;
}

// Keeps the top level bits of a 16-bit word: the four set bits slide down into it from just above.
// Level 0 gives 0, level 1 gives 0x8000, level 2 gives 0xC000 and level 4 gives 0xF000.
u32 maskOfLevel(u32 level) { return (0xF0000u >> level) & 0xFFFF; }

// The rules of psgSetInterpolation for one stream.
void streamInterpolation(VoiceStream *s, i32 mode, i32 level) {
    u32 lv = s->interpLevel.load(std::memory_order_relaxed);
    // -1 leaves a value as it is. Another negative number turns into a huge unsigned one and so
    // ends at the upper limit, 4 for the level and 3 for the mode. The mask is stored again in
    // either case, to stay in step with the level.
    if (level != -1) lv = std::min<u32>(static_cast<u32>(level), 4);
    if (mode != -1) s->interpMode.store(std::min<u32>(static_cast<u32>(mode), 3), std::memory_order_relaxed);
    s->interpLevel.store(lv, std::memory_order_relaxed);
    s->interpMask.store(maskOfLevel(lv), std::memory_order_relaxed);
}

// Leaves the three block pointers alone: allocating and freeing them is up to soundInit and
// freeBlocks.
void mixerReset(PcmMixer *m) {
    m->streamOpen = 0;
    m->levelsOn = 1;
    std::memset(m->sources, 0, sizeof m->sources);
    setFormat(&m->format, 0, 0);
    for (VoiceStream &s : m->streams) {
        s.playState.store(PLAY_IDLE, std::memory_order_relaxed);
        psgStreamReset(&s);
    }
    std::memset(m->levels, 0, sizeof m->levels);
}

// The pointers are cleared after freeing because mixerRun takes a null render block as a sign to
// do nothing.
void freeBlocks(PcmMixer *m) {
    hostFreeLarge(m->mix);
    hostFreeLarge(m->output);
    hostFreeLarge(m->render);
    m->mix = m->render = nullptr;
    m->output = nullptr;
}

// Also serves a start-up that failed half way: voices without a handle are not stopped, only
// marked idle. A cleared handle makes soundSetVolume pass the voice over.
void stopVoices(SoundSystem *sound) {
    for (u32 v = 0; v < kPsgVoices; ++v) {
        PsgVoice &voice = sound->voices[v];
        if (voice.buffer.handle) voice.buffer.stop();
        voice.buffer.handle = 0;
        voice.stream.playState.store(PLAY_IDLE, std::memory_order_release);
    }
}

}  // namespace

void soundConstruct(SoundSystem *sound) {
    sound->frame = 0;
    sound->selected = 0;
    sound->audibleMask = 63;
    sound->mainLeft = sound->mainRight = 0;
    for (u32 v = 0; v < kPsgRecords; ++v) {
        PsgVoice &voice = sound->voices[v];
        voice.buffer.handle = 0;
        voice.owner = sound;
        voice.index = v;
        voice.blockInUse = 0;
        voice.stream.voiceIndex = v;
        voice.stream.interpMode.store(0);
        voice.stream.interpLevel.store(0);
        voice.stream.interpMask.store(0);
        voice.stream.playState.store(PLAY_IDLE);
        voice.stream.render.seed = kNoiseSeed;
        psgVoiceReset(&voice, 0);
    }
    sound->selectedVoice = &sound->voices[0];
    std::memset(sound->cache.buckets, 0, sizeof sound->cache.buckets);
    sound->cache.lruHead = sound->cache.lruTail = nullptr;
    mixerReset(&sound->mixer);
    for (u32 v = 0; v < kPsgVoices; ++v) {
        sound->mixer.streams[v].voiceIndex = v;
        sound->mixer.streams[v].render.seed = kNoiseSeed;
    }
    gNoise.bits.store(1);
    gNoise.percent.store(75);
    gNoise.lowpass.store(0);
    gNoise.shift.store(31);
    gNoise.multiplier.store(192);
    gNoise.offset.store(96);
    gNoise.mask.store(0x8000);
    gSmoothing.store(4);
}

// Returns 0 on success, also when the host has no sound output, and -1 when a block, a buffer or
// the start of playback fails. soundConstruct has to come first, since the settings and the blocks
// are written over its defaults.
int soundInit(SoundSystem *sound) {
    soundConstruct(sound);
    SoundSettings set = readSettings();
    hostBuildGainTable(sound->gains, kGainEntries, -1.5f);
    gSmoothing.store(static_cast<u32>(std::clamp(set.smoothing, 0, 32)));
    psgSetChannelMask(sound, set.channels);
    PcmMixer &m = sound->mixer;
    // A mix or render pair is two i32, 8 bytes; an output pair is packed into one u32, 4 bytes.
    m.mix = static_cast<i32 *>(hostAllocLarge(kMixPairs * 8));
    m.output = static_cast<u32 *>(hostAllocLarge(kMixPairs * 4));
    m.render = static_cast<i32 *>(hostAllocLarge(kMixPairs * 8));
    if (!m.mix || !m.output || !m.render) {
        freeBlocks(&m);
        return -1;
    }
    setFormat(&m.format, kLevelRate, kLevelPairs);
    for (VoiceStream &s : m.streams) s.playState.store(PLAY_ON, std::memory_order_release);
    sound->selected = 0;
    sound->mainLeft = sound->mainRight = 0;
    sound->frame = 0;
    waveCacheClear(&sound->cache);
    for (PsgVoice &v : sound->voices) psgVoiceReset(&v, 0);
    // No buffer runs yet: the resets take effect now, not at the first fill.
    for (PsgVoice &v : sound->voices) psgStreamTakeReset(&v.stream);
    for (VoiceStream &s : m.streams) psgStreamTakeReset(&s);
    sound->selectedVoice = &sound->voices[0];
    // Without sound output the machine still runs and the meter still measures.
    if (!hostSoundAvailable()) return 0;

    logLine("\n[PSG INIT]");
    for (u32 v = 0; v < kPsgVoices; ++v) {
        PsgVoice &voice = sound->voices[v];
        if (!voice.buffer.create(nullptr, 0)) {
            logLine("allocating sound buffer (%i)... error!", static_cast<int>(v));
            stopVoices(sound);
            return -1;
        }
        // The callback and the play state are both in place before start, because the host may ask
        // for samples from then on.
        voice.buffer.setCallback(psgStreamFill, &voice.stream);
    }
    logLine("allocating sound buffers(6)... OK");
    bool started = hostSoundReady() == 1;
    for (u32 v = 0; started && v < kPsgVoices; ++v) {
        PsgVoice &voice = sound->voices[v];
        voice.stream.playState.store(PLAY_ON, std::memory_order_release);
        if (voice.buffer.start() != 1) started = false;
    }
    if (!started) {
        stopVoices(sound);
        return -1;
    }
    soundSetVolume(sound, set.volume * 3);
    // The stored levels are halved, so 2 and 3 both become 1. Modes 0 and 1 have a fixed level,
    // and an unknown mode keeps what soundConstruct set.
    switch (set.mode) {
    case 0: psgSetInterpolation(sound, 0, 0); break;
    case 1: psgSetInterpolation(sound, 1, 1); break;
    case 2: psgSetInterpolation(sound, 2, set.linear / 2); break;
    case 3: psgSetInterpolation(sound, 3, set.cubic / 2); break;
    default: break;
    }
    // The default settings 0, 4 and 0 become 1 bit, 4 * 5 + 55 = 75 percent and lowpass 0.
    psgSetNoiseSettings(sound, set.noiseLevel + 1, set.noiseVolume * 5 + 55, set.noiseFilter / 2);
    return 0;
}

// The log player and recorder steps run on every frame; skip leaves out only the posting and the
// mixer.
void soundFrame(SoundSystem *sound, int skip) {
    ++sound->frame;
    psgLogPlayerTick(&sound->player);
    psgLogPlayTick(sound);
    if (sound->recorder.recording) psgLogRecordFrame(sound);
    if (!skip) {
        const u32 main[2] = {sound->mainLeft, sound->mainRight};
        // A voice outside audibleMask is still posted, with null in place of the main volumes.
        // mixerRun gets the volumes for all voices, so the meter also measures a muted one.
        for (u32 v = 0; v < kPsgVoices; ++v)
            psgPostVoiceCommand(&sound->voices[v], nullptr, (sound->audibleMask >> v) & 1 ? main : nullptr);
        mixerRun(sound, main);
    }
    // Done after the posts, which are handed these same voice records, and on skipped frames too,
    // so that each frame starts counting afresh.
    for (u32 v = 0; v < kPsgVoices; ++v) {
        sound->voices[v].regs.ddaCount = 0;
        sound->voices[v].regs.ddaPosition = 1;
    }
}

// The host buffers stop first: once stop returns no callback reads the streams.
void soundShutdown(SoundSystem *sound) {
    stopVoices(sound);
    psgLogPlayerClose(&sound->player);
    psgLogPlayerClose(&sound->ownPlayer);
    psgLogRecordClose(sound);
    PcmMixer &m = sound->mixer;
    if (m.streamOpen) mixerCloseStream(&m);
    for (VoiceStream &s : m.streams) s.playState.store(PLAY_IDLE, std::memory_order_release);
    std::memset(m.levels, 0, sizeof m.levels);
    freeBlocks(&m);
}

// Reaches the host buffers' streams only; the mixer's own streams are set by
// mixerSetInterpolation.
void psgSetInterpolation(SoundSystem *sound, i32 mode, i32 level) {
    for (PsgVoice &v : sound->voices) streamInterpolation(&v.stream, mode, level);
}

void psgSetNoiseSettings(SoundSystem *, i32 bits, i32 percent, i32 lowpass) {
    // -1 keeps a setting. The four values below are derived again on each call, from the stored
    // settings and not from the arguments, so a call that changes one setting still gives a
    // matching set.
    if (bits != -1) gNoise.bits.store(static_cast<u32>(std::clamp(bits, 1, 5)));
    if (percent != -1) gNoise.percent.store(static_cast<u32>(std::clamp(percent, 50, 100)));
    if (lowpass != -1) gNoise.lowpass.store(static_cast<u32>(std::clamp(lowpass, 0, 4)));
    // Indexed by the bit count: the highest number that many bits hold, with entry 0 there only to
    // fill the index.
    static const u32 kSpan[6] = {1, 1, 3, 7, 15, 31};
    u32 b = gNoise.bits.load(), d = kSpan[b];
    // With 2 bits and 75 percent, d is 3, so the multiplier is 85 * 75 / 100 = 63 and the offset
    // (3 * 63 + 1) >> 1 = 95, half of the largest product, rounded up.
    u32 multiplier = (255 / d) * gNoise.percent.load() / 100;
    gNoise.shift.store(32 - b, std::memory_order_relaxed);
    gNoise.multiplier.store(multiplier, std::memory_order_relaxed);
    gNoise.offset.store((d * multiplier + 1) >> 1, std::memory_order_relaxed);
    gNoise.mask.store(maskOfLevel(gNoise.lowpass.load()), std::memory_order_relaxed);
}

void psgSetChannelMask(SoundSystem *sound, u32 mask) { sound->audibleMask = mask & 63; }

void soundSetVolume(SoundSystem *sound, int volume) {
    for (u32 v = 0; v < kPsgVoices; ++v)
        if (sound->voices[v].buffer.handle) sound->voices[v].buffer.setVolume(volume, 0);
}

i32 soundVoiceLevel(SoundSystem *sound, u32 voice) { return voice < kPsgVoices ? sound->mixer.levels[voice] : 0; }

// Returns 0 for an index above 3. An accepted source replaces the one in its slot, and its gain is
// taken from the voices' share in mixerRun.
int soundAddSource(SoundSystem *sound, u32 index, u32 gain, MixSourceFn callback, void *context) {
    if (index > 3) return 0;
    MixSource &s = sound->mixer.sources[index];
    s.gain = s.gain2 = gain;
    s.context = context;
    s.callback = callback;
    return 1;
}

// An open stream is closed first, so there is one at a time. 735 is 44100 / 60, one video frame of
// pairs. streamOpen is set only once the host has accepted the stream.
int mixerOpenStream(PcmMixer *m, const char *name) {
    mixerCloseStream(m);
    setFormat(&m->format, 44100, 735);
    if (!hostOpenPcmStream(name, &m->format)) return 0;
    m->streamOpen = 1;
    return 1;
}

// Does nothing when no stream is open. The format stays, so the meter goes on with the stream's
// block size.
void mixerCloseStream(PcmMixer *m) {
    if (!m->streamOpen) return;
    m->streamOpen = 0;
    hostClosePcmStream();
}

// A rate whose frame would not fit the mixer's blocks is clamped to them.
void mixerSetFormat(PcmMixer *m, u32 rate) {
    // 1024 * 60 = 61440 is the highest rate kept. Below it the division drops the remainder: 32000
    // gives 533 pairs a frame.
    rate = std::min<u32>(rate, kMixPairs * 60);
    setFormat(&m->format, rate, rate / 60);
}

void mixerSetInterpolation(PcmMixer *m, i32 mode, i32 level) {
    for (VoiceStream &s : m->streams) streamInterpolation(&s, mode, level);
}

// Renders each voice into one shared block, takes its level from it and adds it to the mix before
// the next voice overwrites it. Without an open stream only the levels are made.
void mixerRun(SoundSystem *sound, const u32 *main) {
    PcmMixer &m = sound->mixer;
    if (!m.streamOpen && !m.levelsOn) return;
    if (!m.render) return;
    const u32 n = std::min<u32>(m.format.framesPerVideo, kMixPairs);
    const bool mixing = m.streamOpen && m.mix && m.output;
    i32 voiceGain = 0;
    if (mixing) {
        // The sources' gains come off a whole of 0x10000 and the six voices share the rest
        // equally. With no source each voice gets 65536 / 6 = 10922, and six full-scale voices
        // then still fit in an i32.
        i32 total = 0x10000;
        for (const MixSource &s : m.sources) total -= static_cast<i32>(s.gain);
        voiceGain = total / 6;
        std::memset(m.mix, 0, n * 8);
    }
    SoundFillInfo info{};
    info.sampleRate = m.format.sampleRate;
    info.frameCount = n;
    for (u32 k = 0; k < kPsgVoices; ++k) {
        psgPostVoiceCommand(&sound->voices[k], &m.streams[k], main);
        // A voice whose fill does not return 1 shows level 0 and adds nothing to the mix.
        if (psgStreamFill(&m.streams[k], m.render, nullptr, &info) != 1) {
            m.levels[k] = 0;
            continue;
        }
        i32 high = 0, low = 0;
        for (u32 i = 0; i < n; ++i) {
            // Each side is halved before the addition, as the sum of two full i32 samples could
            // overflow.
            i32 s = (m.render[2 * i] >> 1) + (m.render[2 * i + 1] >> 1);
            high = std::max(high, s);
            low = std::min(low, s);
        }
        // Both extremes start at 0, so a wave on one side of zero is measured from zero. Peaks of
        // 0x20000000 and -0x20000000 give 32 + 32 = 64; the highest possible level is 255.
        m.levels[k] = (high >> 24) - (low >> 24);
        // The sum is made in unsigned arithmetic, where going past the range wraps instead of
        // being undefined.
        if (mixing)
            for (u32 i = 0; i < 2 * n; ++i)
                m.mix[i] =
                    static_cast<i32>(static_cast<u32>(m.mix[i]) + static_cast<u32>((m.render[i] >> 16) * voiceGain));
    }
    if (!mixing) return;
    for (u32 i = 0; i < 4; ++i) {
        const MixSource &s = m.sources[i];
        if (s.gain && s.callback) s.callback(m.mix, n, &s, i, s.context);
    }
    // The upper 16 bits of each sum are the sample: the first of the pair goes into the low half
    // of the word, the second into the high half.
    for (u32 i = 0; i < n; ++i)
        m.output[i] = (static_cast<u32>(m.mix[2 * i]) >> 16) | (static_cast<u32>(m.mix[2 * i + 1]) & 0xFFFF0000u);
    hostWritePcmStream(m.output, n * 4);
}
