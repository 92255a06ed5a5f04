// Shared pieces of the sound tests: the sound system on a test host (no
// output, or the real audio thread into the WAV sink), frames on the virtual
// clock, the WAV read back, and direct fills of a stream.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/chunk_file.h"
#include "core/host.h"
#include "linux_host.h"
#include "sound/sound.h"
#include "support/output_stage_model.h"
#include "support/test_host.h"

struct Pair {
    int left, right;
};

inline std::vector<Pair> readWavPairs(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string b = s.str();
    std::vector<Pair> out;
    for (size_t at = 44; at + 4 <= b.size(); at += 4) {
        auto half = [&](size_t i) {
            return static_cast<int>(static_cast<int16_t>(static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1])
                                                                                          << 8));
        };
        out.push_back({half(at), half(at + 2)});
    }
    return out;
}

// The source levels a recording came from, the host's output stage undone
// (to within a few units: the recording is rounded to 16 bits).
inline std::vector<Pair> sourceLevels(const std::vector<Pair> &recorded) {
    OutputStageModel left, right;
    std::vector<Pair> out;
    out.reserve(recorded.size());
    for (const Pair &p : recorded)
        out.push_back({static_cast<int>(std::lround(left.undo(p.left))),
                       static_cast<int>(std::lround(right.undo(p.right)))});
    return out;
}
constexpr int kLevelSlack = 12;  // what the rounding to 16 bits leaves of a level undone

// The 8-bit expansion of a 5-bit wave sample, as the chip plays it.
inline int expand8(int b) { return static_cast<int8_t>(static_cast<uint8_t>(((b << 3) | (b >> 2)) ^ 0x80)); }

class SoundRig {
public:
    std::unique_ptr<TestHost> host;
    long frames = 0;

    explicit SoundRig(LinuxSoundSink sink = LinuxSoundSink::None, bool virtualClock = true) {
        TestHostOptions options;
        options.sound = sink;
        options.virtualClock = virtualClock;
        host = std::make_unique<TestHost>(options);
        EXPECT_EQ(soundInit(&gSound), 0);
    }
    ~SoundRig() {
        if (host) soundShutdown(&gSound);
    }

    // Writes through the chip's page as a game would.
    static void port(u32 p, u32 v) { psgPortWrite(p, v); }

    // Voice v playing a wave: on, full volume and balance, main balance full.
    static void waveVoice(u32 v, const u8 wave[32], u32 frequency) {
        port(0x100, v);
        port(0x102, 0xFF);
        port(0x108, 0x40);
        port(0x108, 0x00);
        for (int i = 0; i < 32; ++i) port(0x10C, wave[i]);
        port(0x104, frequency & 0xFF);
        port(0x106, frequency >> 8);
        port(0x10A, 0xFF);
        port(0x108, 0x9F);
    }

    // One emulated frame: the sound step, then 1/60 s of the virtual clock.
    void frame(int skip = 0) {
        soundFrame(&gSound, skip);
        ++frames;
        linuxHostAdvanceClock(static_cast<u64>(frames) * 1000000 / 60 - static_cast<u64>(frames - 1) * 1000000 / 60);
    }

    // Ends the run and reads what the sink recorded.
    std::vector<Pair> finish() {
        soundShutdown(&gSound);
        std::string path = host->wavPath();
        linuxHostShutdown();
        std::vector<Pair> pairs = readWavPairs(path);
        host.reset();
        return pairs;
    }
};

// Renders n pairs of a stream on the calling thread; the fill's result in *result.
inline std::vector<i32> fillStream(VoiceStream *s, u32 n, u32 rate = 44100, int *result = nullptr) {
    std::vector<i32> out(2 * n + 2, 0x5A5A5A5A);
    SoundFillInfo info{};
    info.sampleRate = rate;
    info.frameCount = n;
    int r = psgStreamFill(s, out.data(), nullptr, &info);
    if (result) *result = r;
    out.resize(2 * n);
    return out;
}

// Opens a state file of one chunk and hands the chunk to a unit's loader; its status, or -100 when unreadable.
template <typename Loader>
int loadChunk(const std::string &corePath, Loader loader) {
    ChunkFile in;
    if (!in.open(corePath.c_str(), 0, CHUNK_KIND_PCFX)) return -100;
    char tag[9];
    u32 version = 0, flags = 0;
    if (in.readHeader(tag, &version, &flags) != 1) return -101;
    int status = loader(&in, tag, version, flags);
    in.close();
    return status;
}
