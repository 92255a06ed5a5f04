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

// Voices 0..count-1 playing a square wave (or a flat one, every sample 0)
// at a frequency register, full volume, with a main and a voice balance.
std::string voicesProgram(int count, bool flat, u32 frequency, u32 balance) {
    std::string text;
    char line[160];
    for (int v = 0; v < count; ++v) {
        std::snprintf(line, sizeof line,
                      "    movea %d, r0, r1\n    out.b r1, 0x100[r0]\n"
                      "    movea 0x%X, r0, r1\n    out.b r1, 0x102[r0]\n",
                      v, balance);
        text += line;
        text += "    movea 0x40, r0, r1\n    out.b r1, 0x108[r0]\n    out.b r0, 0x108[r0]\n";
        std::snprintf(line, sizeof line,
                      "    movea %d, r0, r2\n    movea 16, r0, r4\nhigh%d:\n    out.b r2, 0x10C[r0]\n"
                      "    add -1, r4\n    bne high%d\n",
                      flat ? 0 : 31, v, v);
        text += line;
        std::snprintf(line, sizeof line,
                      "    movea 16, r0, r4\nlow%d:\n    out.b r0, 0x10C[r0]\n    add -1, r4\n    bne low%d\n", v, v);
        text += line;
        std::snprintf(line, sizeof line,
                      "    movea %u, r0, r1\n    out.b r1, 0x104[r0]\n    movea %u, r0, r1\n    out.b r1, 0x106[r0]\n"
                      "    movea 0x%X, r0, r1\n    out.b r1, 0x10A[r0]\n",
                      frequency & 0xFF, frequency >> 8, balance);
        text += line;
        text += "    movea 0x9F, r0, r1\n    out.b r1, 0x108[r0]\n";
    }
    return text;
}

// PLAY AUDIO TRACK 2 to 3 through KING's SCSI registers; then idle.
const char kPlayTrack[] = R"(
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

const char kIdle[] = "idle:\n    br idle\n";

void put32(std::vector<u8> &s, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<u8>(v >> (8 * i));
}

// The track's right channel; its left channel is silent so the tone stands alone there.
int trackSample(size_t i) { return static_cast<int>((i * 7919) % 30001) - 15000; }

struct TrackPair {
    int left, right;
};
TrackPair toneTrack(size_t i) { return {0, trackSample(i)}; }

constexpr unsigned kTrackSectors = 300;

std::string makeDisc(const std::string &folder, const std::string &text, TrackPair (*track)(size_t)) {
    v810as::Result program = v810as::assemble(text.c_str(), kLoad);
    EXPECT_TRUE(program.ok) << program.error;
    std::vector<u8> header(2048, 0);
    std::memcpy(header.data(), "boot header", 11);
    put32(header, 0x20, 4);
    put32(header, 0x24, 1);
    put32(header, 0x28, kLoad);
    put32(header, 0x2C, kLoad);
    std::vector<u8> audio(kTrackSectors * 2352);
    for (size_t i = 0; i < audio.size() / 4; ++i) {
        TrackPair t = track(i);
        for (int side = 0; side < 2; ++side) {
            int v = side ? t.right : t.left;
            audio[4 * i + 2 * side] = static_cast<u8>(v);
            audio[4 * i + 2 * side + 1] = static_cast<u8>(v >> 8);
        }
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

// Voice 0 at frequency register 254 (440 Hz) on the left only, then the track.
std::string makeDisc(const std::string &folder) {
    return makeDisc(folder, voicesProgram(1, false, 254, 0xF0) + kPlayTrack, toneTrack);
}

// Runs frames with the player's ring refilled after each, so before the next:
// the worker reads on its own thread, and the audio thread on the virtual clock
// plays on whether the ring was refilled or not. The player is looked at only
// after a frame, once the core thread has handed the machine back.
void runFedFrames(HeadlessMachine &machine, int count) {
    std::string error;
    for (int f = 0; f < count; ++f) {
        ASSERT_TRUE(machine.runFrame(&error)) << error;
        if (gCddaPlayer.worker && hostThreadBusy(gCddaPlayer.worker) == 1) hostThreadWait(gCddaPlayer.worker);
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

// A full-scale square wave on both channels, 441 Hz.
TrackPair loudTrack(size_t i) {
    int v = (i / 50) & 1 ? 32767 : -32767;
    return {v, v};
}
TrackPair silentTrack(size_t) { return {0, 0}; }

// A run of a disc into the WAV sink: its pairs and the last presented screen.
struct Recording {
    std::vector<Pair> pairs;
    std::vector<u32> screen;  // colour words, red in the low byte
    int width = 0, height = 0;
    u32 at(int x, int y) const { return screen[static_cast<size_t>(y) * width + x]; }
};

Recording recordDisc(const std::string &cue, const std::string &wav, int frames, std::vector<std::string> overrides = {}) {
    Recording r;
    {
        HeadlessMachine machine;
        HeadlessConfig config;
        config.disc = cue;
        config.wavPath = wav;
        config.overrides = std::move(overrides);
        std::string error;
        EXPECT_TRUE(machine.start(config, &error)) << error;
        runFedFrames(machine, frames);
        HeadlessFrame f = machine.frame();
        r.width = f.width;
        r.height = f.height;
        for (int y = 0; y < f.height; ++y)
            r.screen.insert(r.screen.end(), f.pixels + y * f.pitch, f.pixels + y * f.pitch + f.width);
        machine.stop();
    }
    r.pairs = readWavPairs(wav);
    return r;
}

// Voices at full volume, alone, together, with a flat wave and against CD
// audio at full volume: the mix has room for all of them, keeps their levels,
// and lets no constant level through. One unit is a full-scale voice.
TEST(SoundDisc, FullVolumeSourcesFitTheMixAndAConstantLevelDecays) {
    const double unit = 32640.0 / 9;  // half the swing of a square wave between samples 0 and 31
    const double cdUnit = 32767.0 / 9;
    const double kToneHz = 3579545.0 / 285 / 32;  // 392.5
    struct Case {
        const char *name;
        int voices;
        bool flat;
        u32 balance;  // main and voice balance
        bool cd;
        double leftSwing, rightSwing;  // expected half swings
        double rightHz;                // the tone of the right channel
    } cases[] = {
        {"one voice", 1, false, 0xFF, false, unit, unit, kToneHz},
        {"two voices", 2, false, 0xFF, false, 2 * unit, 2 * unit, kToneHz},
        {"six voices", 6, false, 0xFF, false, 6 * unit, 6 * unit, kToneHz},
        {"a flat wave", 1, true, 0xFF, false, 0, 0, 0},
        {"CD audio and a voice on the left", 1, false, 0xF0, true, unit + cdUnit, cdUnit, 441},
    };
    TestHost scratch;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = scratch.baseDir() + "mix/";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string text = voicesProgram(c.voices, c.flat, 285, c.balance) + (c.cd ? kPlayTrack : kIdle);
        std::string cue = makeDisc(folder, text, c.cd ? loudTrack : silentTrack);
        std::vector<Pair> p = recordDisc(cue, folder + "mix.wav", 100).pairs;
        ASSERT_EQ(p.size(), 100u * 735);

        size_t start = 0;  // the first pair that sounds
        while (start < p.size() && std::abs(p[start].left) < 100) ++start;
        ASSERT_LT(start, 10u * 735);
        const size_t second = start + 44100;
        size_t clamped = 0, up = 0;
        int low[2] = {0, 0}, high[2] = {0, 0};
        double offset = 0;  // the mean over the half second from one second on
        for (size_t i = start; i < p.size(); ++i) {
            for (int side = 0; side < 2; ++side) {
                int v = side ? p[i].right : p[i].left;
                clamped += v == -32768 || v == 32767;
                if (i < second) continue;
                low[side] = std::min(low[side], v);
                high[side] = std::max(high[side], v);
            }
            if (i > start && i <= second) up += p[i - 1].right < 0 && p[i].right >= 0;
            if (i >= second && i < second + 22050) offset += p[i].left / 22050.0;
        }
        std::printf(
            "%s: clamped %zu of %zu samples, offset after one second %.2f, %zu rising crossings a second, "
            "half swings %d / %d\n",
            c.name, clamped, 2 * (p.size() - start), offset, up, (high[0] - low[0]) / 2, (high[1] - low[1]) / 2);
        EXPECT_EQ(clamped, 0u);
        EXPECT_NEAR(offset, 0, 0.01 * std::max(unit, c.leftSwing)) << "the coupling removes the constant level";
        if (c.flat) {
            int first = 0;
            for (size_t i = start; i < start + 735; ++i) first = std::min(first, p[i].left);
            EXPECT_LT(first, -unit * 0.8) << "a constant level, at most a ninth of full scale, at the start";
            for (size_t i = start + 44100 / 4; i < p.size(); ++i)
                ASSERT_LE(std::abs(p[i].left), 1) << "silent a quarter second on, pair " << i;
            continue;
        }
        EXPECT_NEAR(static_cast<double>(up), c.rightHz, 2.0) << "rising crossings in a second";
        // The coupling's droop lifts the edges of a square wave by a few percent.
        EXPECT_NEAR((high[0] - low[0]) / 2.0, c.leftSwing * 1.03, c.leftSwing * 0.04);
        EXPECT_NEAR((high[1] - low[1]) / 2.0, c.rightSwing * 1.03, c.rightSwing * 0.04);
    }
}

// The level meter on the presented screen while two voices play at full
// volume: bars for voices 0 and 1 at the bottom-right corner, red at the top
// and green at the bottom, none for the four silent voices.
TEST(SoundDisc, LevelMeterShowsThePlayingVoices) {
    TestHost scratch;
    std::string folder = scratch.baseDir() + "meter/";
    std::filesystem::create_directories(folder);
    std::string cue = makeDisc(folder, voicesProgram(2, false, 285, 0xFF) + kIdle, silentTrack);
    Recording r = recordDisc(cue, folder + "meter.wav", 30, {"[misc]psg_vu_meter=1"});
    ASSERT_GT(r.width, 64);
    ASSERT_GT(r.height, 64);
    int peak = 0;
    for (const Pair &p : r.pairs) peak = std::max(peak, std::abs(p.left));
    EXPECT_GT(peak, 2 * 32640 / 9) << "the voices play";
    auto red = [](u32 c) { return static_cast<int>(c & 0xFF); };
    auto green = [](u32 c) { return static_cast<int>(c >> 8 & 0xFF); };
    // A full-scale voice on both sides measures 255: a bar of 62 rows.
    for (int voice = 0; voice < 6; ++voice) {
        SCOPED_TRACE(voice);
        const int x = r.width - 53 + 8 * voice;  // the middle of the bar's six columns
        const u32 top = r.at(x, r.height - 56), bottom = r.at(x, r.height - 2);
        if (voice < 2) {
            EXPECT_GT(red(top), 200) << std::hex << top;
            EXPECT_LT(green(top), 120) << std::hex << top;
            EXPECT_GT(green(bottom), 200) << std::hex << bottom;
            EXPECT_LT(red(bottom), 120) << std::hex << bottom;
            EXPECT_EQ(r.at(x - 4, r.height - 30) & 0xFFFFFF, 0u) << "the black frame beside the bar";
        } else {
            EXPECT_EQ(top & 0xFFFFFF, r.at(r.width - 70, r.height - 56) & 0xFFFFFF) << "the screen behind, no bar";
            EXPECT_EQ(bottom & 0xFFFFFF, r.at(r.width - 70, r.height - 2) & 0xFFFFFF) << "the screen behind, no bar";
        }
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
