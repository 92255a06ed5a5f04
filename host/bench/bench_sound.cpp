// Sound benchmark: the whole sound work of one emulated frame on one core —
// KING's 263 line steps (DDA sampling, ramps, both ADPCM channels ticking),
// the ADPCM frame output (resampler and low-pass), the sound frame step (six
// voice snapshots and the level meter), and the audio thread's fills of one
// frame at 44100 Hz: six voices, two ADPCM channels and CD audio. The host's
// output stage, run on the summed fills, has a line of its own.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "cdrom/cd_drive.h"
#include "cdrom/cdda_player.h"
#include "cdrom/disc_images.h"
#include "config/config_store.h"
#include "core/host.h"
#include "king/king.h"
#include "linux_host.h"
#include "machine/machine.h"
#include "sound/output_stage.h"
#include "sound/sound.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string writeAudioImage(const std::string &folder) {
    std::vector<char> audio(2352 * 9000);
    for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<char>(i * 7 + (i >> 9));
    std::ofstream bin(folder + "/audio.bin", std::ios::binary);
    bin.write(audio.data(), static_cast<std::streamsize>(audio.size()));
    std::ofstream cue(folder + "/audio.cue");
    cue << "FILE \"audio.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    return folder + "/audio.cue";
}

void setUpVoices() {
    u8 wave[32];
    for (u32 v = 0; v < 4; ++v) {
        for (u32 i = 0; i < 32; ++i) wave[i] = static_cast<u8>((i * (v + 3) + v) & 31);
        psgPortWrite(0x100, v);
        psgPortWrite(0x102, 0xFF);
        psgPortWrite(0x108, 0x40);
        psgPortWrite(0x108, 0x00);
        for (u8 b : wave) psgPortWrite(0x10C, b);
        psgPortWrite(0x104, 0x40 + 0x31 * v);
        psgPortWrite(0x106, 1);
        psgPortWrite(0x10A, 0xFF);
        psgPortWrite(0x108, 0x9F);
    }
    psgPortWrite(0x100, 4);  // noise
    psgPortWrite(0x10A, 0xDD);
    psgPortWrite(0x10E, 0x8A);
    psgPortWrite(0x108, 0x9C);
    psgPortWrite(0x100, 5);  // DDA samples, written per line below
    psgPortWrite(0x10A, 0xEE);
    psgPortWrite(0x108, 0xDF);
}

void setUpAdpcm(King &king) {
    for (u32 i = 0; i < 0x100000; ++i) king.kram[i] = static_cast<u8>(i * 13 + (i >> 11));
    kingAdpcmReset(king, 0);
    for (u32 c = 0; c < 2; ++c) {
        kingAdpcmSetStart(king, c ? 0x5C : 0x58, c * 0x40);
        king.regs[c ? 0x5D : 0x59] = 0x1FFFF;
        king.regs[c ? 0x52 : 0x51] = 1;  // loop
        king.adpcm[c].volumeLeft = king.adpcm[c].volumeRight = 0x80000;
    }
    kingAdpcmControl(king, 3);
    kingAdpcmResume(king);
}

// One emulated frame of sound, both sides.
void frame(King &king, std::vector<i32> &out, std::vector<u8> &cd, long n) {
    for (u32 line = 0; line < 263; ++line) {
        if ((line & 1) == 0) psgPortWrite(0x10C, static_cast<u32>(n + line) & 31);
        kingAdpcmLineStep(king, line);
    }
    kingAdpcmFrameEnd(king);
    soundFrame(&gSound, 0);
    SoundFillInfo info{};
    info.sampleRate = 44100;
    info.frameCount = 735;
    for (u32 v = 0; v < kPsgVoices; ++v) psgStreamFill(&gSound.voices[v].stream, out.data(), nullptr, &info);
    for (u32 c = 0; c < 2; ++c) kingAdpcmStreamFill(kingAdpcmOutputContext(c), out.data(), nullptr, &info);
    SoundRegions regions{{cd.data(), nullptr}, {735 * 4, 0}};
    CddaPlayer::fill(&gCddaPlayer, nullptr, &regions, &info);
}

double microsPerFrame(double seconds, King &king) {
    std::vector<i32> out(735 * 2);
    std::vector<u8> cd(735 * 4);
    long n = 0;
    for (; n < 30; ++n) frame(king, out, cd, n);  // past the start-up fades and the first blocks
    auto start = Clock::now();
    long frames = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 16; ++i, ++frames) frame(king, out, cd, n++);
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return elapsed * 1e6 / static_cast<double>(frames);
}

// The output stage on a frame of a mix that swings over the whole range.
double stageMicrosPerFrame(double seconds) {
    std::vector<i64> mix(735 * 2);
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = (static_cast<i64>((i * 40503) & 0xFFFF) - 32768) * linuxhost::kMixSources * linuxhost::kFullVolume << 16;
    std::vector<i16> out(735 * 2);
    linuxhost::OutputStage stage;
    auto start = Clock::now();
    long frames = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 64; ++i, ++frames) stage.run(mix.data(), 735, linuxhost::kFullVolume, out.data());
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return elapsed * 1e6 / static_cast<double>(frames);
}

void run(double seconds) {
    std::string folder =
        std::filesystem::temp_directory_path().string() + "/pcfx-bench-sound-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    LinuxHostOptions options;
    options.baseDir = folder;
    options.sound = LinuxSoundSink::None;  // the fills run here, on the benchmark's core
    options.logCapture = [](const char *) {};
    HostServices table;
    if (!linuxHostBuild(options, &table)) return;
    hostInstall(&table);
    std::string error;
    int drive = cdromAddImage(writeAudioImage(folder), &error);
    King &king = gKing;
    gConfigStore.construct();
    gConfigStore->init(0, nullptr);
    if (drive && soundInit(&gSound) == 0 && machineFresh(&gMachine) && gCdDrive.init() == 0 &&
        gCdDrive.loadDisc() == 0 && gCddaPlayer.play(0, 0, 0, 9000, 1) == 0) {
        setUpVoices();
        setUpAdpcm(king);
        benchPrint("sound.frame", microsPerFrame(seconds, king), "us");
        psgSetInterpolation(&gSound, 3, 4);
        benchPrint("sound.frame.cubic", microsPerFrame(seconds, king), "us");
        benchPrint("sound.output_stage", stageMicrosPerFrame(seconds / 4), "us");
    } else {
        std::fprintf(stderr, "pcfx-bench sound: the sound units cannot be set up\n");
    }
    machineShutdown(&gMachine);
    soundShutdown(&gSound);
    gCdDrive.shutdown();
    gCdDrive.select(0);
    gConfigStore.destroy();
    cdromRemoveAllDrives();
    linuxHostShutdown();
    hostInstall(nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace

PCFX_BENCH_GROUP(sound, "sound", run);
