// pcfx-bench host: the host layer's own hot paths.
//   host.state_write / host.state_read: a 2 MB state-sized block through the
//     compressed-block slots (what a game-state save and load pay).
//   host.sound_mix: sample frames per second through the audio thread with the
//     eight buffers a running game keeps (six voices, two ADPCM channels),
//     measured on the virtual clock, so it is the mixing cost without waiting.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "core/host.h"
#include "linux_host.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int fillVoice(void *context, void *samples, SoundRegions *, const SoundFillInfo *info) {
    auto *phase = static_cast<i32 *>(context);
    auto *out = static_cast<i32 *>(samples);
    for (u32 i = 0; i < info->frameCount; ++i) {
        *phase += 0x01000000;
        out[2 * i] = *phase;
        out[2 * i + 1] = -*phase;
    }
    return 1;
}

void runHost(double seconds) {
    char folder[] = "/tmp/pcfx-bench-XXXXXX";
    if (!mkdtemp(folder)) return;
    LinuxHostOptions options;
    options.baseDir = folder;
    options.virtualClock = true;
    options.sound = LinuxSoundSink::Null;
    HostServices table;
    if (!linuxHostBuild(options, &table)) return;
    hostInstall(&table);

    // A state block: RAM-like data, partly repetitive, partly noisy.
    std::vector<u8> block(2u << 20);
    u32 seed = 1;
    for (std::size_t i = 0; i < block.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        block[i] = (i & 0x3FFF) < 0x2000 ? static_cast<u8>(i >> 6) : static_cast<u8>(seed >> 24);
    }
    std::string path = std::string(hostBaseDir()) + "bench.sav";
    double mb = static_cast<double>(block.size()) / (1 << 20);

    int writes = 0;
    auto start = Clock::now();
    while (since(start) < seconds / 3) {
        u32 f = hostFileOpen(path.c_str(), "wb");
        u32 stored = 0;
        hostFileWriteCompressed(f, block.data(), static_cast<u32>(block.size()), &stored);
        hostFileClose(f);
        ++writes;
    }
    benchPrint("host.state_write", writes * mb / since(start), "MB/s");

    std::vector<u8> back(block.size());
    int reads = 0;
    start = Clock::now();
    while (since(start) < seconds / 3) {
        u32 f = hostFileOpen(path.c_str(), "rb");
        hostFileReadCompressed(f, back.data(), static_cast<u32>(back.size()), 0);
        hostFileClose(f);
        ++reads;
    }
    benchPrint("host.state_read", reads * mb / since(start), "MB/s");

    i32 phases[8] = {};
    for (i32 &phase : phases) {
        u32 buffer = hostCreateSoundBuffer(nullptr, 0);
        hostSetSoundCallback(buffer, fillVoice, &phase);
        hostStartSound(buffer);
    }
    u64 before = linuxHostSoundFramesPlayed();
    start = Clock::now();
    while (since(start) < seconds / 3) hostSleep(100);
    double frames = static_cast<double>(linuxHostSoundFramesPlayed() - before);
    benchPrint("host.sound_mix", frames / since(start) / 1e6, "Mframes/s");

    linuxHostShutdown();
    hostInstall(nullptr);
    std::remove((std::string(linuxHostBaseDirPosix()) + "bench.sav").c_str());
    std::remove(folder);
}

}  // namespace

PCFX_BENCH_GROUP(host, "host", runHost);
