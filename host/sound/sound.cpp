// Sound slots: buffers pulled by one host audio thread, mixed to 16-bit stereo
// 44100 Hz and handed to the sink (dropped, or appended to a WAV file).
//
// The audio thread plays up to the host clock: in real time it keeps pace with
// the wall clock; on the virtual clock it plays exactly the time that hostSleep
// advanced, and hostSleep returns only once that time has been played, so a
// recorded WAV is the same on every run. The sample count of a time is rounded
// to the nearest sample, so a frame of 1/60 s is always 735 pairs, never 734.
//
// What the core leaves to the host, fixed here:
// - output rate 44100 Hz; a pull asks each buffer for 735 pairs (one 60 Hz
//   frame; on the virtual clock the time advanced, frame by frame in headless
//   runs), so the voice and ADPCM streams, which hand over one snapshot or
//   block per frame, are asked once per frame;
// - mixing format of a buffer created without a SoundFormat: pairs of i32,
//   full scale at 1 << 31 (a 16-bit sample shifted up by 16); buffers with a
//   format must be 16-bit stereo at 44100 Hz (the CD-audio player's);
// - volumes 0..93 scale linearly, 93 being unity (the core passes setting x 3);
// - the sum goes through the output stage (sound/output_stage.h): headroom for
//   every source at once and the AC-coupled output, the same for the WAV sink
//   and the audio device;
// - the gain table of hostBuildGainTable: entry i = step x i dB as a factor,
//   0 dB = 0x1000000, rounded to the nearest integer.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "host_groups.h"
#include "sound/output_stage.h"
#include "sound/wav_file.h"

using namespace linuxhost;

namespace {

constexpr u32 kRate = 44100;
constexpr u32 kBlock = 735;  // sample frames per pull: one frame at 60 Hz
constexpr int kMaxBuffers = 64;

struct Buffer {
    bool used = false;
    bool withFormat = false;
    bool playing = false;
    SoundFillProc fill = nullptr;
    void *context = nullptr;
    int volume = kFullVolume;
};

// Held by the audio thread for a whole pull and by every slot that changes a
// buffer: once hostStopSound returns, no callback of that buffer runs.
std::mutex gMixLock;
std::array<Buffer, kMaxBuffers> gBuffers;
std::atomic<int> gMaster{kFullVolume};
bool gAvailable = false;
LinuxSoundSink gSink = LinuxSoundSink::None;
OutputStage gStage;  // under gMixLock
WavFile gWav;
bool gWavDiscard = false;  // the run failed: its recording must not replace a file
bool gWavWritten = true;   // the last recording reached its file whole

std::mutex gPaceLock;
std::condition_variable gWake;    // the clock moved, or quit
std::condition_variable gCaught;  // frames were played
u64 gPlayed = 0;                  // under gPaceLock
std::atomic<u64> gPlayedSeen{0};
bool gQuit = false;
std::thread gAudio;
std::atomic<bool> gAudioRunning{false};

int clampVolume(int v) { return std::clamp(v, 0, kFullVolume); }

u64 framesDue() { return (clockMicros() * kRate + 500000) / 1000000; }

// Mixes n (at most kBlock) frames of every playing buffer into out.
void mixInto(i16 *out, u32 n) {
    static i64 mix[kBlock * 2];
    static i32 wide[kBlock * 2];
    static i16 narrow[kBlock * 2];
    std::lock_guard<std::mutex> lock(gMixLock);
    std::memset(mix, 0, sizeof mix);
    for (Buffer &b : gBuffers) {
        if (!b.used || !b.playing || !b.fill) continue;
        SoundFillInfo info{};
        info.sampleRate = kRate;
        info.frameCount = n;
        if (!b.withFormat) {
            SoundRegions regions{{wide, nullptr}, {n * 8, 0}};
            if (b.fill(b.context, wide, &regions, &info) != 1) continue;
            for (u32 i = 0; i < n * 2; ++i) mix[i] += static_cast<i64>(wide[i]) * b.volume;
        } else {
            std::memset(narrow, 0, n * 4);
            SoundRegions regions{{narrow, nullptr}, {n * 4, 0}};
            b.fill(b.context, narrow, &regions, &info);
            for (u32 i = 0; i < n * 2; ++i) mix[i] += (static_cast<i64>(narrow[i]) << 16) * b.volume;
        }
    }
    gStage.run(mix, n, gMaster.load(), out);
}

void pull(u32 n) {
    static i16 out[kBlock * 2];
    mixInto(out, n);
    if (gSink == LinuxSoundSink::Wav) gWav.append(out, n);
}

void audioLoop() {
    clockMarkHostThread();
    bool virtualClock = clockIsVirtual();
    std::unique_lock<std::mutex> lock(gPaceLock);
    while (!gQuit) {
        u64 due = framesDue();
        // In real time only whole frames are pulled: the voice and ADPCM
        // streams hand over one snapshot or block per frame.
        if (gPlayed >= due || (!virtualClock && due - gPlayed < kBlock)) {
            if (virtualClock) gWake.wait(lock);
            else gWake.wait_for(lock, std::chrono::milliseconds(2));
            continue;
        }
        u32 n = static_cast<u32>(std::min<u64>(kBlock, due - gPlayed));
        lock.unlock();
        pull(n);
        lock.lock();
        gPlayed += n;
        gPlayedSeen.store(gPlayed);
        gCaught.notify_all();
    }
}

Buffer *bufferOf(u32 handle) {
    if (handle == 0 || handle > kMaxBuffers || !gBuffers[handle - 1].used) return nullptr;
    return &gBuffers[handle - 1];
}

int soundAvailable() { return gAvailable ? 1 : 0; }
int soundReady() { return gAvailable ? 1 : 0; }
int getVolume() { return gMaster.load(); }
void setVolume(int volume) { gMaster.store(clampVolume(volume)); }

// Entry i is the gain of i * step dB as a fixed-point factor, 0 dB = 0x1000000.
void buildGainTable(u32 *table, int count, float step) {
    if (!table) return;
    for (int i = 0; i < count; ++i) {
        double gain = std::pow(10.0, static_cast<double>(i) * static_cast<double>(step) / 20.0) * 16777216.0;
        table[i] = gain >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<u32>(std::llround(gain));
    }
}

// Only the layout the core builds is played: 16-bit stereo at the output rate.
u32 createBuffer(const SoundFormat *format, int /*option*/) {
    if (!gAvailable) return 0;
    if (format && (format->channels != 2 || format->bitsPerSample != 16 || format->sampleRate != kRate)) return 0;
    std::lock_guard<std::mutex> lock(gMixLock);
    for (int i = 0; i < kMaxBuffers; ++i) {
        if (gBuffers[i].used) continue;
        gBuffers[i] = Buffer{};
        gBuffers[i].used = true;
        gBuffers[i].withFormat = format != nullptr;
        return static_cast<u32>(i + 1);
    }
    return 0;
}

// Called from inside a fill callback, so it takes no lock.
void silence(u32, SoundRegions *regions) {
    if (!regions) return;
    for (int i = 0; i < 2; ++i)
        if (regions->piece[i]) std::memset(regions->piece[i], 0, regions->bytes[i]);
}

void setCallback(u32 handle, SoundFillProc fill, void *context) {
    std::lock_guard<std::mutex> lock(gMixLock);
    if (Buffer *b = bufferOf(handle)) {
        b->fill = fill;
        b->context = context;
    }
}

void setBufferVolume(u32 handle, int volume, int) {
    std::lock_guard<std::mutex> lock(gMixLock);
    if (Buffer *b = bufferOf(handle)) b->volume = clampVolume(volume);
}

int startSound(u32 handle) {
    std::lock_guard<std::mutex> lock(gMixLock);
    Buffer *b = bufferOf(handle);
    if (!b) return 0;
    b->playing = true;
    return 1;
}

void stopSound(u32 handle) {
    std::lock_guard<std::mutex> lock(gMixLock);
    if (Buffer *b = bufferOf(handle)) *b = Buffer{};
}

}  // namespace

bool linuxhost::soundStart(const LinuxHostOptions &options) {
    soundStop();
    gSink = options.sound;
    gAvailable = gSink != LinuxSoundSink::None;
    gMaster.store(clampVolume(options.systemVolume));
    gPlayedSeen.store(0);
    gWavDiscard = false;
    gWavWritten = true;
    if (gSink == LinuxSoundSink::Wav && !gWav.open(options.wavPath)) {
        gSink = LinuxSoundSink::None;
        gAvailable = false;
        return false;
    }
    if (!gAvailable || gSink == LinuxSoundSink::Device) return true;
    {
        std::lock_guard<std::mutex> lock(gPaceLock);
        gQuit = false;
        gPlayed = 0;
        gPlayedSeen.store(0);
    }
    gAudio = std::thread(audioLoop);
    gAudioRunning = true;
    return true;
}

void linuxhost::soundCatchUp() {
    if (!gAudioRunning) return;
    std::unique_lock<std::mutex> lock(gPaceLock);
    gWake.notify_all();
    gCaught.wait(lock, [] { return gQuit || gPlayed >= framesDue(); });
}

void linuxhost::soundStop() {
    if (gAudioRunning) {
        {
            std::lock_guard<std::mutex> lock(gPaceLock);
            gQuit = true;
            gWake.notify_all();
            gCaught.notify_all();
        }
        gAudio.join();
        gAudioRunning = false;
    }
    {
        std::lock_guard<std::mutex> lock(gMixLock);
        for (Buffer &b : gBuffers) b = Buffer{};
        gStage.reset();
    }
    if (gWav.isOpen()) gWavWritten = gWav.close(!gWavDiscard) && !gWavDiscard;
    gWavDiscard = false;
    gAvailable = false;
    gSink = LinuxSoundSink::None;
}

void linuxHostSoundPull(i16 *out, u32 frames) {
    if (!out) return;
    if (gSink != LinuxSoundSink::Device) {
        std::memset(out, 0, static_cast<size_t>(frames) * 4);
        return;
    }
    for (u32 done = 0; done < frames;) {
        u32 n = std::min(kBlock, frames - done);
        mixInto(out + done * 2, n);
        done += n;
    }
    gPlayedSeen.fetch_add(frames);
}

u64 linuxHostSoundFramesPlayed() { return gPlayedSeen.load(); }

void linuxHostDiscardWav() { gWavDiscard = true; }
bool linuxHostWavWritten() { return gWavWritten; }

int linuxHostOpenSoundBuffers() {
    std::lock_guard<std::mutex> lock(gMixLock);
    return static_cast<int>(std::count_if(gBuffers.begin(), gBuffers.end(), [](const Buffer &b) { return b.used; }));
}

void linuxhost::soundFill(HostServices &table) {
    table.hostSoundAvailable = soundAvailable;
    table.hostSoundReady = soundReady;
    table.hostGetVolume = getVolume;
    table.hostSetVolume = setVolume;
    table.hostBuildGainTable = buildGainTable;
    table.hostCreateSoundBuffer = createBuffer;
    table.hostSoundSilence = silence;
    table.hostSetSoundCallback = setCallback;
    table.hostSetSoundVolume = setBufferVolume;
    table.hostStartSound = startSound;
    table.hostStopSound = stopSound;
}
