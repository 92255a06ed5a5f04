// Sound buffers pulled by the audio thread, mixed, and recorded by the WAV sink.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "core/host.h"
#include "support/output_stage_model.h"
#include "support/test_host.h"

namespace {

constexpr u32 kRate = 44100;

struct Source {
    i32 left = 0, right = 0;  // mixing-format buffers: full scale at 1 << 31
    int result = 1;
    bool silent = false;  // 16-bit buffers: hand the regions to hostSoundSilence
    u32 handle = 0;
    std::atomic<long> calls{0};
    std::atomic<u64> frames{0};
    std::atomic<u32> largestRequest{0};
    std::thread::id caller = std::this_thread::get_id();  // the test's own thread
    std::atomic<long> callsOnCaller{0};
};

int fillMixing(void *context, void *samples, SoundRegions *, const SoundFillInfo *info) {
    auto *s = static_cast<Source *>(context);
    s->calls.fetch_add(1);
    if (std::this_thread::get_id() == s->caller) s->callsOnCaller.fetch_add(1);
    s->frames.fetch_add(info->frameCount);
    if (info->frameCount > s->largestRequest.load()) s->largestRequest.store(info->frameCount);
    EXPECT_EQ(info->sampleRate, kRate);
    auto *out = static_cast<i32 *>(samples);
    for (u32 i = 0; i < info->frameCount; ++i) {
        out[2 * i] = s->left;
        out[2 * i + 1] = s->right;
    }
    return s->result;
}

int fill16(void *context, void *, SoundRegions *regions, const SoundFillInfo *) {
    auto *s = static_cast<Source *>(context);
    s->calls.fetch_add(1);
    if (std::this_thread::get_id() == s->caller) s->callsOnCaller.fetch_add(1);
    if (s->silent) {
        hostSoundSilence(s->handle, regions);
        return 1;
    }
    for (int p = 0; p < 2; ++p) {
        auto *out = static_cast<i16 *>(regions->piece[p]);
        for (u32 i = 0; out && i < regions->bytes[p] / 4; ++i) {
            out[2 * i] = static_cast<i16>(s->left);
            out[2 * i + 1] = static_cast<i16>(s->right);
        }
    }
    return 1;
}

const SoundFormat kCdFormat = {4, 2, 44100, 16, 2, 4, 60, 735, 4, 44100, 1};

u32 word(const std::string &b, std::size_t at) {
    return static_cast<u8>(b[at]) | static_cast<u8>(b[at + 1]) << 8 | static_cast<u8>(b[at + 2]) << 16 |
           static_cast<u32>(static_cast<u8>(b[at + 3])) << 24;
}

struct Frame {
    i16 left, right;
};

std::vector<Frame> readWav(const std::string &path, std::string *header) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    *header = bytes.substr(0, 44);
    std::vector<Frame> frames((bytes.size() - 44) / 4);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        auto at = 44 + 4 * i;
        frames[i].left = static_cast<i16>(static_cast<u8>(bytes[at]) | static_cast<u8>(bytes[at + 1]) << 8);
        frames[i].right = static_cast<i16>(static_cast<u8>(bytes[at + 2]) | static_cast<u8>(bytes[at + 3]) << 8);
    }
    return frames;
}

// Stretches of constant source levels, one after the other from the start of the file.
struct Stretch {
    double left, right;
};

// Each frame is what the output stage makes of the stretch's levels, to within rounding.
void expectStretches(const std::vector<Frame> &frames, std::size_t length, std::initializer_list<Stretch> stretches) {
    OutputStageModel left, right;
    std::size_t i = 0;
    for (const Stretch &s : stretches) {
        for (std::size_t end = i + length; i < end; ++i) {
            ASSERT_NEAR(frames[i].left, left.pass(s.left), 1) << "frame " << i;
            ASSERT_NEAR(frames[i].right, right.pass(s.right), 1) << "frame " << i;
        }
    }
    EXPECT_EQ(i, frames.size());
}

}  // namespace

// Each stretch of virtual time is played exactly once, so the file can be checked
// sample by sample: 50 ms = 2205 frames.
TEST(Sound, WavSinkRecordsTheMixOfStartedBuffers) {
    TestHostOptions options;
    options.sound = LinuxSoundSink::Wav;
    TestHost host(options);
    ASSERT_TRUE(hostSoundAvailable());
    EXPECT_EQ(hostSoundReady(), 1);

    Source voice;
    voice.left = 1000 << 16;
    voice.right = -2000 << 16;
    u32 a = hostCreateSoundBuffer(nullptr, 0);
    ASSERT_NE(a, 0u);
    hostSetSoundCallback(a, fillMixing, &voice);
    hostSleep(50);  // created but not started: silence
    ASSERT_EQ(hostStartSound(a), 1);
    hostSleep(50);

    Source cd;
    cd.left = 100;
    cd.right = 200;
    u32 b = hostCreateSoundBuffer(&kCdFormat, 0);
    ASSERT_NE(b, 0u);
    cd.handle = b;
    hostSetSoundCallback(b, fill16, &cd);
    hostSetSoundVolume(b, 93, 1);
    ASSERT_EQ(hostStartSound(b), 1);
    hostSleep(50);

    hostStopSound(a);
    long callsAtStop = voice.calls.load();
    hostSetSoundVolume(b, 31, 1);  // a third
    hostSleep(50);
    EXPECT_EQ(voice.calls.load(), callsAtStop);  // no callback after stop returned

    cd.silent = true;
    hostSleep(50);

    cd.silent = false;
    cd.left = 30000;
    cd.right = -30000;
    hostSetSoundVolume(b, 93, 1);
    // Ten loud buffers and the CD one: more than the nine sources the
    // headroom is made for, so the output is clipped, not wrapped.
    Source loud;
    loud.left = 30000 << 16;
    loud.right = -30000 << 16;
    for (int k = 0; k < 10; ++k) {
        u32 c = hostCreateSoundBuffer(nullptr, 0);
        hostSetSoundCallback(c, fillMixing, &loud);
        hostStartSound(c);
    }
    hostSleep(50);

    loud.result = 2;  // "nothing written": its samples are not mixed
    cd.left = cd.right = 7;
    hostSetVolume(93);
    hostSleep(50);
    hostSetVolume(0);
    hostSleep(50);

    EXPECT_EQ(linuxHostSoundFramesPlayed(), 8u * 2205);
    EXPECT_LE(voice.largestRequest.load(), 2205u);
    EXPECT_EQ(voice.frames.load(), 2u * 2205);
    // The host's audio thread pulls the fills, never the caller of the slots.
    EXPECT_GT(cd.calls.load(), 0);
    EXPECT_EQ(voice.callsOnCaller.load() + cd.callsOnCaller.load() + loud.callsOnCaller.load(), 0);
    linuxHostShutdown();  // closes the WAV file

    std::string header;
    std::vector<Frame> f = readWav(host.wavPath(), &header);
    ASSERT_EQ(f.size(), 8u * 2205);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(word(header, 24), kRate);
    EXPECT_EQ(word(header, 28), kRate * 4);
    EXPECT_EQ(word(header, 34) & 0xFFFF, 16u);
    EXPECT_EQ(word(header, 40), f.size() * 4);
    EXPECT_EQ(word(header, 4), 36 + f.size() * 4);
    expectStretches(
        f, 2205,
        {{0, 0}, {1000, -2000}, {1100, -1800}, {100 / 3.0, 200 / 3.0}, {0, 0}, {330000, -330000}, {7, 7}, {0, 0}});
    // The clipped stretch starts at the limits and leaves them as the coupling settles.
    EXPECT_EQ(f[5 * 2205].left, 32767);
    EXPECT_EQ(f[5 * 2205].right, -32768);
}

TEST(Sound, FormatsOtherThanTheOutputAreRefused) {
    TestHost host;
    SoundFormat mono = kCdFormat;
    mono.channels = 1;
    SoundFormat rate = kCdFormat;
    rate.sampleRate = 22050;
    EXPECT_EQ(hostCreateSoundBuffer(&mono, 0), 0u);
    EXPECT_EQ(hostCreateSoundBuffer(&rate, 0), 0u);
    EXPECT_EQ(hostStartSound(0), 0);
    EXPECT_EQ(hostStartSound(64), 0);
    hostStopSound(999);  // unknown handles are ignored
}

TEST(Sound, NoSinkMeansNoSound) {
    TestHostOptions options;
    options.sound = LinuxSoundSink::None;
    TestHost host(options);
    EXPECT_FALSE(hostSoundAvailable());
    EXPECT_NE(hostSoundReady(), 1);
    EXPECT_EQ(hostCreateSoundBuffer(nullptr, 0), 0u);
    hostSleep(10);  // no audio thread to wait for
}

// The core leaves the voice buffers open at exit; the host stops them.
TEST(Sound, ShutdownStopsBuffersStillOpen) {
    TestHost host;
    Source voice;
    u32 a = hostCreateSoundBuffer(nullptr, 0);
    hostSetSoundCallback(a, fillMixing, &voice);
    hostStartSound(a);
    hostSleep(20);
    EXPECT_GT(voice.calls.load(), 0);
    EXPECT_EQ(linuxHostOpenSoundBuffers(), 1);
    linuxHostShutdown();
    EXPECT_EQ(linuxHostOpenSoundBuffers(), 0);
    long calls = voice.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(voice.calls.load(), calls);
}

TEST(Sound, VolumeAndGainTable) {
    TestHost host;
    EXPECT_EQ(hostGetVolume(), 93);
    hostSetVolume(60);
    EXPECT_EQ(hostGetVolume(), 60);
    hostSetVolume(500);
    EXPECT_EQ(hostGetVolume(), 93);

    u32 table[93];
    table[92] = 0xDEADBEEF;
    hostBuildGainTable(table, 92, -1.5f);
    EXPECT_EQ(table[92], 0xDEADBEEFu);  // count respected
    EXPECT_EQ(table[0], 0x1000000u);
    EXPECT_EQ(table[4], 8408526u);  // -6 dB: 0x1000000 * 10^-0.3 = 8408526.48
    EXPECT_EQ(table[40], 16777u);   // -60 dB
    for (int i = 1; i < 92; ++i) {
        EXPECT_LE(table[i], table[i - 1]);
        double want = 16777216.0 * std::pow(10.0, -1.5 * i / 20.0);
        EXPECT_NEAR(table[i], want, 0.5) << i;
    }
    hostBuildGainTable(nullptr, 92, -1.5f);
}

std::string slurpFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The recording takes its file's name only at the end of a run that kept it:
// a dropped run leaves the old file, a lost folder is reported, and a FIFO or
// a device as the WAV path is refused before anything is written.
TEST(Sound, WavFileIsReplacedOnlyByACompleteRecording) {
    TestHost host;
    std::string kept = host.posixPath("old.wav");
    { std::ofstream(kept, std::ios::binary) << "precious"; }
    linuxHostShutdown();
    LinuxHostOptions options;
    options.baseDir = host.baseDir();
    options.virtualClock = true;
    options.sound = LinuxSoundSink::Wav;
    options.wavPath = kept;
    HostServices table{};
    ASSERT_TRUE(linuxHostBuild(options, &table));
    linuxHostDiscardWav();
    linuxHostShutdown();
    EXPECT_TRUE(!linuxHostWavWritten());
    EXPECT_EQ(slurpFile(kept), "precious");
    EXPECT_FALSE(std::filesystem::exists(kept + ".TMP"));

    ASSERT_TRUE(linuxHostBuild(options, &table));
    linuxHostShutdown();
    EXPECT_TRUE(linuxHostWavWritten());
    EXPECT_EQ(slurpFile(kept).substr(0, 4), "RIFF");

    std::filesystem::create_directory(host.posixPath("gone"));
    options.wavPath = host.posixPath("gone/run.wav");
    ASSERT_TRUE(linuxHostBuild(options, &table));
    std::filesystem::remove_all(host.posixPath("gone"));
    linuxHostShutdown();
    EXPECT_FALSE(linuxHostWavWritten());

    ASSERT_EQ(::mkfifo(host.posixPath("pipe.wav").c_str(), 0600), 0);
    options.wavPath = host.posixPath("pipe.wav");
    EXPECT_FALSE(linuxHostBuild(options, &table));
    options.wavPath = "/dev/null";
    EXPECT_FALSE(linuxHostBuild(options, &table));
    EXPECT_TRUE(std::filesystem::exists("/dev/null"));
    // The test host's own table goes back in place for its destructor.
    options.sound = LinuxSoundSink::Null;
    ASSERT_TRUE(linuxHostBuild(options, &table));
}
