// The PSG: ports and registers, DDA sampling, the command ring and its
// fills, the wave cache, the settings and the level meter, driven directly.
#include <set>

#include "core/chunk_file.h"
#include "sound_rig.h"

namespace {

const u8 kSquare[32] = {31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31,
                        0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};

PsgRegisters &regs(u32 v) { return gSound.voices[v].regs; }

class Psg : public ::testing::Test {
protected:
    SoundRig rig;  // no sound output: the streams are filled by the tests
    void SetUp() override {
        for (PsgVoice &v : gSound.voices) v.stream.playState.store(PLAY_ON);
    }
    void post(u32 v) {
        const u32 main[2] = {gSound.mainLeft, gSound.mainRight};
        psgPostVoiceCommand(&gSound.voices[v], nullptr, main);
    }
};

TEST_F(Psg, PortWritesReachTheSelectedVoice) {
    SoundRig::port(0x100, 2);
    SoundRig::port(0x10E, 0x9F);
    EXPECT_EQ(regs(2).noise, 0u) << "noise exists only on voices 4 and 5";
    SoundRig::port(0x100, 4);
    SoundRig::port(0x10E, 0xFF);
    EXPECT_EQ(regs(4).noise, 0x9Fu);

    SoundRig::port(0x100, 1);
    SoundRig::port(0x108, 0x00);
    SoundRig::port(0x10C, 3);
    SoundRig::port(0x10C, 0x25);
    EXPECT_EQ(regs(1).wave[0], 3);
    EXPECT_EQ(regs(1).wave[1], 5) << "5 bits kept";
    SoundRig::port(0x108, 0xC0);
    EXPECT_EQ(regs(1).waveIndex, 2u) << "DDA mode keeps the write index";
    SoundRig::port(0x108, 0x80);
    SoundRig::port(0x10C, 9);
    EXPECT_EQ(regs(1).wave[2], 0) << "a voice that is on takes no wave data";
    SoundRig::port(0x108, 0x40);
    EXPECT_EQ(regs(1).waveIndex, 0u);

    psgPortWrite16(0x104, 0x77);
    EXPECT_EQ(regs(1).frequency, 0u) << "16-bit writes to voice registers are dropped";
    SoundRig::port(0x104, 0x34);
    SoundRig::port(0x106, 0xF2);
    EXPECT_EQ(regs(1).frequency, 0x234u);
    SoundRig::port(0x106, 0xFA);
    EXPECT_EQ(regs(1).frequency, 0xA34u) << "the high register keeps four bits";
    SoundRig::port(0x10A, 0x5C);
    EXPECT_EQ(regs(1).balanceLeft, 5u);
    EXPECT_EQ(regs(1).balanceRight, 12u);

    SoundRig::port(0x100, 7);
    SoundRig::port(0x108, 0x9F);
    EXPECT_EQ(regs(7).control, 0x9Fu) << "voices 6 and 7 keep registers that never sound";
    SoundRig::port(0x102, 0xA3);
    EXPECT_EQ(gSound.mainLeft, 10u);
    EXPECT_EQ(gSound.mainRight, 3u);
}

// DDA samples go into the FIFO with the voice's gain; a level byte of 32 or
// more is kept but sounds as its low five bits.
TEST_F(Psg, DdaSamplesFillTheFifo) {
    SoundRig::port(0x100, 0);
    SoundRig::port(0x102, 0xFF);
    SoundRig::port(0x10A, 0xFF);
    SoundRig::port(0x108, 0xDF);  // DDA, volume 31
    regs(0).fifo[0][0] = 77;      // pair 0 belongs to the previous frame
    SoundRig::port(0x10C, 40);
    psgSampleDda(&gSound);
    SoundRig::port(0x10C, 31);
    psgSampleDda(&gSound);
    EXPECT_EQ(regs(0).ddaLevel, 31u);
    EXPECT_EQ(regs(0).ddaCount, 2u);
    EXPECT_EQ(regs(0).fifo[0][0], 77);
    EXPECT_EQ(regs(0).fifo[1][0], (8 * 8 - 128) * 0x1000000) << "40 & 0x1F = 8";
    EXPECT_EQ(regs(0).fifo[2][1], (31 * 8 - 128) * 0x1000000);
    EXPECT_EQ(regs(0).ddaPosition, 3u);

    // The frame step posts the samples, then starts the next frame at pair 1.
    gSound.voices[0].stream.playState.store(PLAY_ON);
    gSound.mixer.levelsOn = 0;
    soundFrame(&gSound, 0);
    EXPECT_EQ(regs(0).ddaCount, 0u);
    EXPECT_EQ(regs(0).ddaPosition, 1u);
    int r = 0;
    std::vector<i32> out = fillStream(&gSound.voices[0].stream, 4, 44100, &r);
    EXPECT_EQ(r, 1);
    std::set<i32> values(out.begin(), out.end());
    EXPECT_TRUE(values.count((31 * 8 - 128) * 0x1000000 >> 16 << 16) || values.count((31 * 8 - 128) * 0x1000000))
        << "the fill plays the frame's samples";
}

TEST_F(Psg, RingRepeatsTheCurrentSoundAndRefusesEmptyFills) {
    gSmoothing.store(0);  // no fades: each fill shows the plain render
    SoundRig::waveVoice(0, kSquare, 254);
    psgSetInterpolation(&gSound, 0, 0);
    post(0);
    int r = 0;
    fillStream(&gSound.voices[0].stream, 0, 44100, &r);
    EXPECT_EQ(r, 2) << "a fill of 0 pairs";
    std::vector<i32> first = fillStream(&gSound.voices[0].stream, 100, 44100, &r);
    EXPECT_EQ(r, 1);
    // Nothing new posted: the voice keeps sounding where it was.
    std::vector<i32> second = fillStream(&gSound.voices[0].stream, 100, 44100, &r);
    EXPECT_EQ(r, 1);
    std::vector<i32> both = fillStream(&gSound.voices[1].stream, 1, 44100, &r);
    std::set<i32> levels(second.begin(), second.end());
    EXPECT_EQ(levels.size(), 2u) << "a square wave has two levels";
    EXPECT_NE(first, second) << "the position moved on";

    // Frequencies 0 and 1 silence a wave voice.
    for (u32 f : {0u, 1u}) {
        SoundRig::port(0x104, f);
        SoundRig::port(0x106, 0);
        post(0);
        std::vector<i32> out = fillStream(&gSound.voices[0].stream, 50, 44100, &r);
        EXPECT_EQ(std::set<i32>(out.begin(), out.end()), std::set<i32>{0}) << "frequency " << f;
    }
}

TEST_F(Psg, MutedVoiceFadesOutOnceThenStaysSilent) {
    SoundRig::waveVoice(0, kSquare, 254);
    post(0);
    fillStream(&gSound.voices[0].stream, 400);
    psgPostVoiceCommand(&gSound.voices[0], nullptr, nullptr);  // outside the audible mask
    std::vector<i32> fade = fillStream(&gSound.voices[0].stream, 400);
    EXPECT_NE(fade[2 * 10], 0) << "the old sound fades";
    for (u32 k = 100; k < 400; ++k) ASSERT_EQ(fade[2 * k], 0) << "faded out by pair " << k;
    psgPostVoiceCommand(&gSound.voices[0], nullptr, nullptr);
    std::vector<i32> quiet = fillStream(&gSound.voices[0].stream, 400);
    EXPECT_EQ(std::set<i32>(quiet.begin(), quiet.end()), std::set<i32>{0});
}

// The same wave on two voices is one cache entry; a 257th wave recycles the
// least recently used entry, but never one a stream still plays.
TEST_F(Psg, WaveCacheSharesAndRecycles) {
    SoundRig::waveVoice(0, kSquare, 300);
    SoundRig::waveVoice(1, kSquare, 400);
    post(0);
    post(1);
    const WaveEntry *a = gSound.voices[0].stream.lastEntry;
    EXPECT_EQ(a, gSound.voices[1].stream.lastEntry);
    EXPECT_EQ(a->useCount, 2u);

    u8 wave[32] = {};
    const WaveEntry *firstOther = nullptr;
    for (int i = 0; i < 256; ++i) {
        wave[0] = static_cast<u8>(i & 31);
        wave[1] = static_cast<u8>(i >> 5);
        wave[2] = 1;
        const WaveEntry *e = waveCacheLookup(&gSound, wave);
        if (i == 0) firstOther = e;
    }
    std::set<const WaveEntry *> entries;
    for (const WaveEntry &e : gSound.cache.entries) entries.insert(&e);
    EXPECT_EQ(entries.count(a), 1u);
    EXPECT_EQ(std::memcmp(a->raw, kSquare, 32), 0) << "the square wave is pinned by voices 0 and 1";
    wave[0] = 0;
    wave[1] = 0;
    EXPECT_NE(waveCacheLookup(&gSound, wave), firstOther) << "the first of the 256 was recycled";
}

TEST(PsgSettings, InterpolationAndNoiseFollowTheirRules) {
    SoundRig rig;
    struct Case {
        i32 mode, level;
        u32 wantMode, wantLevel, wantMask;
    } cases[] = {
        {2, 9 / 2, 2, 4, 0xF000}, {2, 1 / 2, 2, 0, 0},   {1, 1, 1, 1, 0x8000},
        {-1, 3, 1, 3, 0xE000},    {7, -1, 3, 3, 0xE000}, {-5, -5, 3, 4, 0xF000},
    };
    for (const Case &c : cases) {
        psgSetInterpolation(&gSound, c.mode, c.level);
        const VoiceStream &s = gSound.voices[3].stream;
        EXPECT_EQ(s.interpMode.load(), c.wantMode) << c.mode << "," << c.level;
        EXPECT_EQ(s.interpLevel.load(), c.wantLevel) << c.mode << "," << c.level;
        EXPECT_EQ(s.interpMask.load(), c.wantMask) << c.mode << "," << c.level;
    }
    struct Noise {
        i32 bits, percent, lowpass;
        u32 multiplier, offset, mask;
    } noises[] = {
        {0 + 1, 5 * 5 + 55, 1 / 2, 204, 102, 0},
        {4 + 1, 0 * 5 + 55, 0, 4, 62, 0},
        {9, 200, 9, 8, 124, 0xF000},
    };
    for (const Noise &n : noises) {
        psgSetNoiseSettings(&gSound, n.bits, n.percent, n.lowpass);
        EXPECT_EQ(gNoise.multiplier.load(), n.multiplier) << n.bits;
        EXPECT_EQ(gNoise.offset.load(), n.offset) << n.bits;
        EXPECT_EQ(gNoise.mask.load(), n.mask) << n.bits;
    }
}

// The meter measures every voice, audible or not; a skipped frame posts
// nothing but still counts and still starts the next frame's DDA samples.
TEST_F(Psg, LevelsAndSkippedFrames) {
    SoundRig::waveVoice(2, kSquare, 254);
    psgSetChannelMask(&gSound, 63 & ~4u);
    soundFrame(&gSound, 0);
    EXPECT_GT(soundVoiceLevel(&gSound, 2), 0) << "outside the mask, still measured";
    EXPECT_EQ(soundVoiceLevel(&gSound, 0), 0);
    int r = 0;
    std::vector<i32> heard = fillStream(&gSound.voices[2].stream, 200, 44100, &r);
    EXPECT_EQ(std::set<i32>(heard.begin(), heard.end()), std::set<i32>{0}) << "but silent on its own stream";

    u32 frame = gSound.frame, write = gSound.voices[2].stream.writeIndex.load();
    regs(0).ddaCount = 9;
    soundFrame(&gSound, 1);
    EXPECT_EQ(gSound.frame, frame + 1);
    EXPECT_EQ(gSound.voices[2].stream.writeIndex.load(), write) << "nothing posted";
    EXPECT_EQ(regs(0).ddaCount, 0u);
}

// The "PSG" chunk round-trips; a short or impossible one is refused and the
// voices stay as they were.
TEST_F(Psg, StateChunkRoundTripsAndDamagedChunksAreRefused) {
    SoundRig::waveVoice(3, kSquare, 0x123);
    SoundRig::port(0x100, 5);
    SoundRig::port(0x10E, 0x85);
    std::string path = rig.host->corePath("psg.st");
    ChunkFile out;
    ASSERT_TRUE(out.open(path.c_str(), 1, CHUNK_KIND_PCFX));
    psgSaveState(&gSound, &out);
    ASSERT_TRUE(out.close());
    PsgRegisters saved3 = regs(3);

    auto load = [](const std::string &file) {
        return loadChunk(file, [](ChunkFile *f, const char *tag, u32 version, u32 flags) {
            return psgLoadState(&gSound, f, tag, version, flags);
        });
    };
    psgReset(&gSound, 0);
    EXPECT_EQ(load(path), CHUNK_OK);
    EXPECT_EQ(std::memcmp(&regs(3), &saved3, sizeof saved3), 0);
    EXPECT_EQ(regs(5).noise, 0x85u);
    EXPECT_EQ(gSound.selected, 5u);
    EXPECT_EQ(gSound.selectedVoice, &gSound.voices[5]);

    std::string bytes;
    {
        std::ifstream f(rig.host->posixPath("psg.st"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    auto damaged = [&](const std::string &name, std::string content) {
        std::ofstream(rig.host->posixPath(name), std::ios::binary) << content;
        return rig.host->corePath(name);
    };
    // The frequency word of voice 0 sits after the 4 head words of the payload.
    std::string bad = bytes;
    size_t payload = bytes.size() - (4 + 6 * (8 + 8 + 3 + 256)) * 4;
    bad[payload + 16 + 1] = static_cast<char>(0x70);  // frequency 0x7000: no such register
    SoundRig::port(0x100, 1);
    for (const std::string &file : {damaged("short.st", bytes.substr(0, bytes.size() - 100)), damaged("bad.st", bad)}) {
        PsgRegisters before = regs(3);
        EXPECT_NE(load(file), CHUNK_OK) << file;
        EXPECT_EQ(std::memcmp(&regs(3), &before, sizeof before), 0) << file;
        EXPECT_EQ(gSound.selected, 1u) << file;
    }
}

}  // namespace
