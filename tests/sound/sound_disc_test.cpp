// A generated disc whose boot program (assembled with v810as) plays a PSG
// tone and starts its CD-audio track through KING's drive, run by the
// headless driver into the WAV sink: the tone's frequency, the track's samples
// in order, and a pause that loses nothing.
#include <cmath>
#include <filesystem>

#include "cdrom/cdda_player.h"
#include "discimage/disc_image_writer.h"
#include "headless/headless_machine.h"
#include "king/king.h"
#include "machine/boot.h"
#include "machine/v810.h"
#include "sound_rig.h"
#include "support/boot_sector.h"
#include "v810as/v810as.h"

namespace {

constexpr u32 kLoad = 0x10000;

// Voice 0: a square wave at frequency register 254 (440 Hz) on the left only;
// then PLAY AUDIO TRACK 2 to 3 through KING's SCSI registers; then idle.
const char kProgram[] = R"(
    out.b r0, 0x100[r0]
    movea 0xF0, r0, r1
    out.b r1, 0x102[r0]
    movea 0x40, r0, r1
    out.b r1, 0x108[r0]
    out.b r0, 0x108[r0]
    movea 31, r0, r2
    movea 16, r0, r4
high:
    out.b r2, 0x10C[r0]
    add -1, r4
    bne high
    movea 16, r0, r4
low:
    out.b r0, 0x10C[r0]
    add -1, r4
    bne low
    movea 254, r0, r1
    out.b r1, 0x104[r0]
    out.b r0, 0x106[r0]
    movea 0xF0, r0, r1
    out.b r1, 0x10A[r0]
    movea 0x9F, r0, r1
    out.b r1, 0x108[r0]

    out.h r0, 0x600[r0]
    movea 0x81, r0, r2
    out.h r2, 0x604[r0]
    mov 1, r1
    out.h r1, 0x600[r0]
    mov 4, r2
    out.h r2, 0x604[r0]
    out.h r0, 0x604[r0]
    movhi hi(cdb), r0, r5
    movea lo(cdb), r5, r5
    mov 10, r6
byte:
    ld.b 0[r5], r2
    andi 0xFF, r2, r2
    out.h r0, 0x600[r0]
    out.h r2, 0x604[r0]
    mov 1, r1
    out.h r1, 0x600[r0]
    movea 0x10, r0, r2
    out.h r2, 0x604[r0]
    out.h r0, 0x604[r0]
    add 1, r5
    add -1, r6
    bne byte
idle:
    br idle
cdb:
    .byte 0x48, 0, 0, 0, 2, 0, 0, 3, 0, 0
)";

void put32(std::vector<u8> &s, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<u8>(v >> (8 * i));
}

// The track's right channel; its left channel is silent so the tone stands alone there.
int trackSample(size_t i) { return static_cast<int>((i * 7919) % 30001) - 15000; }

constexpr unsigned kTrackSectors = 300;

std::string makeDisc(const std::string &folder) {
    v810as::Result program = v810as::assemble(kProgram, kLoad);
    EXPECT_TRUE(program.ok) << program.error;
    std::vector<u8> header(2048, 0);
    std::memcpy(header.data(), "boot header", 11);
    put32(header, 0x20, 4);
    put32(header, 0x24, 1);
    put32(header, 0x28, kLoad);
    put32(header, 0x2C, kLoad);
    std::vector<u8> audio(kTrackSectors * 2352);
    for (size_t i = 0; i < audio.size() / 4; ++i) {
        int r = trackSample(i);
        audio[4 * i + 2] = static_cast<u8>(r);
        audio[4 * i + 3] = static_cast<u8>(r >> 8);
    }
    discimage::Disc disc;
    int boot = disc.addTrack(discimage::Mode::Mode1_2048, 40);
    disc.addTrack(discimage::Mode::Audio, kTrackSectors, 0, audio);
    int start = disc.trackStart(boot);
    disc.setSector(start, identificationSector());
    disc.setSector(start + 1, header);
    program.bytes.resize(2048);
    disc.setSector(start + 4, program.bytes);
    return discimage::writeCue(disc, folder, "tone");
}

// Runs frames with the player's ring refilled before each: the worker reads
// on its own thread, and the audio thread on the virtual clock plays on
// whether the ring was refilled or not.
void runFedFrames(HeadlessMachine &machine, int count) {
    std::string error;
    for (int f = 0; f < count; ++f) {
        if (gCddaPlayer.worker && hostThreadBusy(gCddaPlayer.worker) == 1) hostThreadWait(gCddaPlayer.worker);
        ASSERT_TRUE(machine.runFrame(&error)) << error;
    }
}

TEST(SoundDisc, ToneAndCdTrackReachTheWavAndAPauseLosesNothing) {
    TestHost scratch;  // only for its temporary folder and the CRC table
    std::string folder = scratch.baseDir() + "disc/";
    std::filesystem::create_directories(folder);
    std::string cue = makeDisc(folder);
    std::string wav = folder + "out.wav";

    {
        HeadlessMachine machine;
        HeadlessConfig config;
        config.disc = cue;
        config.wavPath = wav;
        std::string error;
        ASSERT_TRUE(machine.start(config, &error)) << error;
        runFedFrames(machine, 60);
        std::string lines;
        for (const std::string &l : machine.log()) lines += l + "\n";
        ASSERT_EQ(gCddaPlayer.playing.load(), 1) << "the game's PLAY AUDIO started the player\n"
                                                 << lines << "pc " << gCpu.pc;
        // As the emulator view pauses and resumes.
        gCddaPlayer.pause();
        soundPauseAll(&gSound);
        kingAdpcmPause(gKing);
        runFedFrames(machine, 20);
        gCddaPlayer.prefetch();
        gCddaPlayer.resume();
        kingAdpcmResume(gKing);
        soundResumeAll(&gSound);
        runFedFrames(machine, 60);
        machine.stop();
    }
    std::vector<Pair> p = readWavPairs(wav);
    ASSERT_EQ(p.size(), 140u * 735);

    // The tone: rising zero crossings of the left channel over the first second.
    std::vector<size_t> up;
    for (size_t i = 736; i < 60 * 735; ++i)
        if (p[i - 1].left < 0 && p[i].left >= 0) up.push_back(i);
    ASSERT_GE(up.size(), 50u);
    double hz = 44100.0 * static_cast<double>(up.size() - 1) / static_cast<double>(up.back() - up.front());
    EXPECT_NEAR(hz, 3579561.5 / (32.0 * 254), 3579561.5 / (32.0 * 254) * 0.01);

    // The track: its samples in order from where the play began, silence over
    // the 20 paused frames, then on from the very next sample.
    std::vector<Pair> levels = sourceLevels(p);
    size_t k0 = 0;
    while (k0 < 60 * 735 && std::abs(levels[k0].right - trackSample(0)) > kLevelSlack) ++k0;
    ASSERT_LT(k0, 5u * 735) << "the play starts in the first frames";
    size_t j = 0;
    for (size_t k = k0; k < p.size(); ++k) {
        bool paused = k >= 60 * 735 && k < 80 * 735;
        int want = paused ? 0 : trackSample(j++);
        ASSERT_NEAR(levels[k].right, want, kLevelSlack) << "pair " << k << (paused ? " (paused)" : "");
    }
}

// The front end itself: pcfx-headless on the same disc writes a sounding WAV
// of exactly 735 pairs for each frame run (101 frames: not a multiple of 3).
TEST(SoundDisc, HeadlessProgramWritesTheWav) {
    TestHost scratch;
    std::string folder = scratch.baseDir() + "disc/";
    std::filesystem::create_directories(folder);
    std::string cue = makeDisc(folder), wav = folder + "cli.wav";
    std::string command = std::string(PCFX_BINARY_DIR "/host/pcfx-headless ") + cue + " --frames 101 --wav " + wav +
                          " > " + folder + "out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<Pair> p = readWavPairs(wav);
    EXPECT_EQ(p.size(), 101u * 735);
    int peakLeft = 0, peakRight = 0;
    for (const Pair &x : p) {
        peakLeft = std::max(peakLeft, std::abs(x.left));
        peakRight = std::max(peakRight, std::abs(x.right));
    }
    // A full-scale source peaks at a ninth of the 16-bit range.
    EXPECT_GT(peakLeft, 32640 / 9 * 9 / 10) << "the tone at full volume";
    EXPECT_GT(peakRight, 15000 / 9 * 9 / 10) << "the CD track at 15000";
    std::printf("pcfx-headless --frames 101: %zu pairs, peaks %d / %d\n", p.size(), peakLeft, peakRight);
}

}  // namespace
