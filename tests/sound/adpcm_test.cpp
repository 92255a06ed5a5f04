// KING's ADPCM channels and the sound chip's ADPCM side, in a machine after
// power-on: decoder, fetch with end and hold or loop, ticks and ramps, the
// 737-pair blocks and their queue, and the "ADPCM" chunk.
#include <cmath>
#include <fstream>

#include "cdrom/cdda_player.h"
#include "config/config_store.h"
#include "core/chunk_file.h"
#include "core/speed_paths.h"
#include "core/state_walk.h"
#include "king/king_internal.h"
#include "machine/machine.h"
#include "sound_rig.h"
#include "video/vdc.h"

namespace {

class Adpcm : public ::testing::Test {
protected:
    TestHost host;
    void SetUp() override {
        gConfigStore.construct();
        gConfigStore->init(0, nullptr);
        ASSERT_EQ(soundInit(&gSound), 0);
        ASSERT_EQ(machineFresh(&gMachine), 1);
    }
    void TearDown() override {
        machineShutdown(&gMachine);
        soundShutdown(&gSound);
        gConfigStore.destroy();
    }
    static KingAdpcmChannel &ch(u32 c) { return gKing.adpcm[c]; }
    static void reg(u32 r, u32 v) { kingWriteRegister16(gKing, r, v); }
    static void kram(u32 half, u16 v) {
        gKing.kram[half * 2] = static_cast<u8>(v);
        gKing.kram[half * 2 + 1] = static_cast<u8>(v >> 8);
    }
    // Channel 0 started at `offset` (in units of 256 half-words), unit volume, no fade.
    static void start(u32 offset, u32 end, u32 control) {
        reg(0x58, offset);
        reg(0x59, end);
        reg(0x51, control);
        reg(0x50, 1);
        ch(0).volumeLeft = ch(0).volumeRight = 1;
        ch(0).fadeStep = ch(0).fadeLevel = 0;
    }
};

// Nibbles 7, 7, 8, 0, 15 from value 0 and step index 0, worked by hand:
// 16*30>>4 = 30; 34*30>>4 = 63; 73*-2>>4 = -10; 66*2>>4 = 8; 60*-30>>4 = -113.
TEST_F(Adpcm, NibblesDecodeToTheHandWorkedValues) {
    struct Step {
        u32 nibble;
        i32 value;
        u32 index;
    } steps[] = {{7, 30, 8}, {7, 93, 16}, {8, 83, 15}, {0, 91, 14}, {15, -22, 22}};
    kingAdpcmDecoderReset(gKing, 0);
    ch(0).volumeLeft = 0x10000;
    ch(0).volumeRight = 0x20000;
    for (const Step &s : steps) {
        adpcmDecodeNibble(gKing, 0, s.nibble);
        EXPECT_EQ(ch(0).value, s.value) << "nibble " << s.nibble;
        EXPECT_EQ(ch(0).lastValue, s.value);
        EXPECT_EQ(ch(0).stepIndex, s.index);
    }
    EXPECT_EQ(ch(0).ringPosition, 5u) << "rate 0: one pair per nibble";
    EXPECT_EQ(ch(0).ring[4][0], -22 * 0x10000);
    EXPECT_EQ(ch(0).ring[4][1], -22 * 0x20000);
    // The value clamps at 2047 and the step index at 48.
    for (int i = 0; i < 40; ++i) adpcmDecodeNibble(gKing, 0, 7);
    EXPECT_EQ(ch(0).value, 2047);
    EXPECT_EQ(ch(0).stepIndex, 48u);
}

// Nibble 7 from value 0 at every step index: the step sizes grow by a tenth
// from 16, rounded down, and the index moves up by 8.
TEST_F(Adpcm, EveryStepIndexDecodesItsStepSize) {
    for (u32 index = 0; index <= 48; ++index) {
        kingAdpcmDecoderReset(gKing, 0);
        ch(0).stepIndex = index;
        adpcmDecodeNibble(gKing, 0, 7);
        const i32 step = static_cast<i32>(std::floor(16 * std::pow(1.1, index)));
        EXPECT_EQ(ch(0).value, std::min(step * 30 >> 4, 2047)) << "index " << index << ", step " << step;
        EXPECT_EQ(ch(0).stepIndex, std::min(index + 8, 48u)) << "index " << index;
    }
}

// The 256-bit resampler gives the plain loop's pairs exactly, for every
// stride's input count, on noise that reaches both ends of the 16-bit range.
TEST(AdpcmResample, WidePathMatchesThePlainLoop) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no 256-bit path on this processor";
    u32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        return static_cast<i16>(seed >> 16);
    };
    for (u32 m : {737u, 526u, 263u, 131u, 65u, 1u}) {
        std::vector<i16> left(m + 16), right(m + 16);
        for (u32 i = 0; i < m + 16; ++i) {
            left[i] = i % 7 == 0 ? -32768 : i % 11 == 0 ? 32767 : next();
            right[i] = i % 5 == 0 ? -32768 : next();
        }
        static i32 plain[737][2], wide[737][2];
        kingAdpcmResample(left.data(), right.data(), m, plain, false);
        kingAdpcmResample(left.data(), right.data(), m, wide, true);
        for (u32 k = 0; k < 737; ++k) {
            ASSERT_EQ(wide[k][0], plain[k][0]) << "m " << m << ", pair " << k;
            ASSERT_EQ(wide[k][1], plain[k][1]) << "m " << m << ", pair " << k;
        }
    }
}

// End = start: the four nibbles of that half-word, the end status, then the
// last value held (no loop) or the same half-word again (loop).
TEST_F(Adpcm, EndEqualToStartPlaysFourNibblesThenHoldsOrLoops) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "hold");
        ASSERT_EQ(machineReset(&gMachine, 0), 1);
        kram(0x300, 0x0877);
        start(3, 0x300, loop ? 1 : 0);
        for (int i = 0; i < 4; ++i) kingAdpcmTick(gKing, 1);
        EXPECT_EQ(ch(0).ring[3][0], 91);
        EXPECT_EQ(kingReadRegister16(gKing, 0x53) & 1, 1u) << "end status";
        kingAdpcmTick(gKing, 1);
        if (!loop) {
            EXPECT_EQ(ch(0).active, 0u);
            EXPECT_EQ(ch(0).ring[4][0], 91) << "holds the last value";
            kingAdpcmTick(gKing, 1);
            EXPECT_EQ(ch(0).ring[5][0], 91);
        } else {
            EXPECT_EQ(ch(0).active, 1u);
            EXPECT_EQ(ch(0).currentAddress, 0x300u);
            EXPECT_EQ(ch(0).ring[4][0], 91 + ((60 * 30) >> 4)) << "decoding goes on from the start (step 14 is 60)";
            EXPECT_EQ(kingReadRegister16(gKing, 0x53) & 1, 1u) << "the end again";
        }
    }
}

// Rate 3 ticks every fourth line with eight pairs a tick: about 526 pairs a frame.
TEST_F(Adpcm, TicksFollowTheRateAndRampsTakeSixtyFourLines) {
    for (u32 rate : {0u, 3u}) {
        ASSERT_EQ(machineReset(&gMachine, 0), 1);
        kram(0x100, 0x1111);
        start(1, 0x1FFFF, 0);
        reg(0x50, 1 | rate << 2);
        for (u32 line = 0; line < 263; ++line) kingAdpcmLineStep(gKing, line);
        EXPECT_NEAR(static_cast<double>(ch(0).frameCount), 526.0, 8.0) << "rate " << rate;
        EXPECT_EQ(ch(0).rateFlags, 1u << rate);
        EXPECT_EQ(ch(0).ring[0][0], ch(0).ring[(1u << rate) - 1][0]) << "each nibble repeated";
        kingAdpcmFrameEnd(gKing);
    }
    // 0x122 = 63 ramps channel 0 left to the top of the decibel table in 64 lines.
    ch(0).volumeLeft = 0;
    psgPortWrite(0x122, 63);
    EXPECT_TRUE(gKing.rampFlags & 1);
    for (u32 line = 0; line < 64; ++line) kingAdpcmLineStep(gKing, line);
    EXPECT_EQ(ch(0).volumeLeft, gAdpcmUnit.decibel[0]);
    EXPECT_FALSE(gKing.rampFlags & 1);
    psgPortWrite(0x122, 63);
    EXPECT_EQ(ch(0).rampStepLeft, 0);
    EXPECT_FALSE(gKing.rampFlags & 1) << "no ramp to where it is";
}

TEST_F(Adpcm, ControlPortAndCdAttenuator) {
    ch(1).stepIndex = 20;
    ch(1).nibbleCounter = 2;
    psgPortWrite(0x120, 0x20);
    EXPECT_EQ(ch(1).stepIndex, 20u) << "a rising edge does nothing";
    psgPortWrite(0x120, 0x00);
    EXPECT_EQ(ch(1).stepIndex, 0u) << "the falling edge resets the decoder";
    EXPECT_EQ(ch(1).nibbleCounter, 4u);
    psgPortWrite16(0x12A, 0xFF00);
    EXPECT_EQ(gCddaPlayer.gain.load(), 0x400) << "attenuator 0: the quietest gain";
    psgPortWrite(0x12A, 63);
    EXPECT_EQ(gCddaPlayer.gain.load(), 0x10000);
}

// A frame's pairs come out as one block of 737 pairs, a frame late; after a
// reset the first two fills play nothing.
TEST_F(Adpcm, FramesBecome737PairBlocksAndTheQueueDrains) {
    void *out0 = kingAdpcmOutputContext(0);
    static i32 samples[526][2];
    for (int i = 0; i < 526; ++i) samples[i][0] = samples[i][1] = (i % 50) << 20;
    std::vector<i32> out(2 * 735);
    SoundFillInfo info{};
    info.sampleRate = 44100;
    info.frameCount = 735;
    // Power-on leaves the output state at resume requested; start it playing.
    kingAdpcmResume(gKing);
    EXPECT_EQ(kingAdpcmStreamFill(out0, out.data(), nullptr, &info), 2);
    EXPECT_EQ(kingAdpcmStreamFill(out0, out.data(), nullptr, &info), 2);
    u32 length = 0;
    kingAdpcmFrameOutput(samples, 526, 1, 0);
    kingAdpcmNewestBlock(0, &length);
    EXPECT_EQ(length, 0u) << "the first frame only fills the history";
    kingAdpcmFrameOutput(samples, 526, 1, 0);
    kingAdpcmNewestBlock(0, &length);
    EXPECT_EQ(length, 737u);
    EXPECT_EQ(kingAdpcmStreamFill(out0, out.data(), nullptr, &info), 1);
    bool sound = false;
    for (i32 v : out) sound = sound || v != 0;
    EXPECT_TRUE(sound);

    // Eight frames with no fill: the reader jumps to the newest block.
    for (int i = 0; i < 10; ++i) kingAdpcmFrameOutput(samples, 526, 1, 0);
    EXPECT_EQ(kingAdpcmStreamFill(out0, out.data(), nullptr, &info), 1);
    for (int i = 0; i < 3; ++i) kingAdpcmFrameOutput(samples, 526, 1, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(kingAdpcmStreamFill(out0, out.data(), nullptr, &info), 1);
}

TEST_F(Adpcm, StateChunkRefusesDamage) {
    psgPortWrite(0x120, 0x30);
    psgPortWrite(0x126, 17);
    psgPortWrite(0x12A, 40);
    std::string path = host.corePath("adpcm.st");
    ChunkFile out;
    ASSERT_TRUE(out.open(path.c_str(), 1, CHUNK_KIND_PCFX));
    adpcmUnitSaveState(&gAdpcmUnit, &out);
    ASSERT_TRUE(out.close());
    auto load = [](const std::string &file) {
        return loadChunk(file, [](ChunkFile *f, const char *tag, u32 version, u32 flags) {
            return adpcmUnitLoadState(&gAdpcmUnit, f, tag, version, flags);
        });
    };
    ASSERT_EQ(machineReset(&gMachine, 0), 1);
    EXPECT_EQ(load(path), CHUNK_OK);
    EXPECT_EQ(gAdpcmUnit.control, 0x30u);
    EXPECT_EQ(gAdpcmUnit.attenuators[1], 17u);
    EXPECT_EQ(gAdpcmUnit.attenuators[4], 40u);

    std::ifstream f(host.posixPath("adpcm.st"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    std::string bad = bytes;
    bad[bytes.size() - 4 * 7 + 1] = 1;  // control 0x130: no such byte
    std::ofstream(host.posixPath("short.st"), std::ios::binary) << bytes.substr(0, bytes.size() - 6);
    std::ofstream(host.posixPath("bad.st"), std::ios::binary) << bad;
    ASSERT_EQ(machineReset(&gMachine, 0), 1);
    for (const char *name : {"short.st", "bad.st"}) {
        EXPECT_NE(load(host.corePath(name)), CHUNK_OK) << name;
        EXPECT_EQ(gAdpcmUnit.control, 0u) << name;
        EXPECT_EQ(gAdpcmUnit.attenuators[4], 63u) << name;
    }
}

}  // namespace
// Both channels' frames made in one pass give each channel's blocks made alone.
TEST_F(Adpcm, BothChannelsAtOnceGiveWhatEachGivesAlone) {
    static i32 samples[2][576][2];
    std::vector<i32> blocks[2][2];  // [run][channel]
    std::vector<i32> out(2 * 735);
    SoundFillInfo info{};
    info.sampleRate = 44100;
    info.frameCount = 735;
    for (int run = 0; run < 2; ++run) {
        kingAdpcmReset(gKing, 0);
        // The reader carries out the reset: its queue then has room for the run.
        for (u32 c = 0; c < 2; ++c) kingAdpcmStreamFill(kingAdpcmOutputContext(c), out.data(), nullptr, &info);
        u32 seed = 7;
        for (int f = 0; f < 6; ++f) {
            for (auto &channel : samples)
                for (auto &pair : channel)
                    for (i32 &v : pair) {
                        seed = seed * 1103515245 + 12345;
                        v = static_cast<i32>(seed & 0xFFFF0000u) >> (f % 3);
                    }
            const u32 counts[2] = {526, 263}, flags[2] = {1, 2};
            if (run == 0) {
                const i32(*in[2])[2] = {samples[0], samples[1]};
                kingAdpcmFrameOutputs(in, counts, flags);
            } else {
                for (u32 c = 0; c < 2; ++c) kingAdpcmFrameOutput(samples[c], counts[c], flags[c], c);
            }
            for (u32 c = 0; f > 0 && c < 2; ++c) {  // the first frame only fills the history
                u32 length = 0;
                const i32(*b)[2] = kingAdpcmNewestBlock(c, &length);
                ASSERT_EQ(length, 737u);
                blocks[run][c].insert(blocks[run][c].end(), b[0], b[0] + 2 * length);
            }
        }
    }
    for (u32 c = 0; c < 2; ++c) EXPECT_EQ(blocks[0][c], blocks[1][c]) << "channel " << c;
}

namespace {

// The record's saved words through the state walk, and the rings as the walk leaves them.
struct WordsIo final : StateIo {
    std::vector<u8> data;
    int words(u32 *p, u32 n) override { return put(p, n * 4); }
    int bytes(u8 *p, u32 n) override { return put(p, n); }
    int halves(u8 *p, u32 n) override { return put(p, n * 2); }
    bool saving() const override { return true; }
    int status() const override { return 1; }
    int put(const void *p, u32 n) {
        data.insert(data.end(), static_cast<const u8 *>(p), static_cast<const u8 *>(p) + n);
        return 1;
    }
};

}  // namespace

// Quiet channels owe their zero pairs instead of stepping them. Idle frames,
// a save in the middle of one, a start mid-frame, a stop with its fade-out
// and idle frames again give the saved words, ring flags and blocks that
// stepping every pair gives.
TEST_F(Adpcm, QuietStretchesGiveWhatSteppingEveryPairGives) {
    struct Seen {
        std::vector<std::vector<u8>> saves;
        std::vector<u32> flags;
        std::vector<i32> blocks;
    } seen[2];
    auto lines = [](u32 from, u32 to) {
        for (u32 line = from; line < to; ++line) kingAdpcmLineStep(gKing, line);
    };
    for (int quiet = 0; quiet < 2; ++quiet) {
        gSpeedPaths.quietAdpcm = quiet != 0;
        ASSERT_EQ(machineReset(&gMachine, 0), 1);
        gKing.ddaPosition = 0;  // a reset keeps it
        // This test is the reader: it carries out the reset and drains a block a frame.
        std::vector<i32> out(2 * 735);
        SoundFillInfo info{};
        info.sampleRate = 44100;
        info.frameCount = 735;
        auto drain = [&] {
            for (u32 c = 0; c < 2; ++c) kingAdpcmStreamFill(kingAdpcmOutputContext(c), out.data(), nullptr, &info);
        };
        kingAdpcmResume(gKing);
        drain();
        for (u32 h = 0; h < 0x400; ++h) kram(0x300 + h, static_cast<u16>(0x9E37 * h + 0x1234));
        Seen &s = seen[quiet];
        auto save = [&] {
            WordsIo io;
            ASSERT_EQ(kingSaveStateTo(gKing, &io), 1);
            s.saves.push_back(io.data);
        };
        auto frameEnd = [&] {
            kingAdpcmSettle(gKing);  // the flags the frame end reads
            for (const KingAdpcmChannel &c : gKing.adpcm) s.flags.push_back(c.rateFlags);
            kingAdpcmFrameEnd(gKing);
            for (u32 c = 0; c < 2; ++c) {
                u32 length = 0;
                const i32(*b)[2] = kingAdpcmNewestBlock(c, &length);
                s.blocks.insert(s.blocks.end(), b[0], b[0] + 2 * length);
            }
            drain();
        };
        // Rounds of idle frames, a start mid-frame, two frames of play and a
        // stop mid-frame; the idle stretches end at every point of the history.
        for (int idle : {8, 3, 4, 5, 6, 7}) {
            for (int f = 0; f < idle; ++f) {
                lines(0, 100);
                if (f == 5) save();  // half-way through a quiet frame
                lines(100, 263);
                frameEnd();
            }
            lines(0, 130);
            start(3, 0x300 + 0x3FF, 0);
            reg(0x50, 1 | 1 << 2);  // rate 1: two pairs a nibble
            ch(0).volumeLeft = ch(0).volumeRight = 0x100;
            ch(0).fadeStep = 500;
            lines(130, 263);
            frameEnd();
            lines(0, 263);
            frameEnd();
            lines(0, 40);
            reg(0x50, 1 << 2);  // stopped: the fade-out, then quiet again
            lines(40, 263);
            frameEnd();
        }
        for (int f = 0; f < 2; ++f) {
            lines(0, 263);
            frameEnd();
        }
        save();
    }
    gSpeedPaths = SpeedPaths{};
    ASSERT_EQ(seen[0].saves.size(), seen[1].saves.size());
    for (size_t i = 0; i < seen[0].saves.size(); ++i) EXPECT_EQ(seen[0].saves[i], seen[1].saves[i]) << "save " << i;
    EXPECT_EQ(seen[0].flags, seen[1].flags);
    EXPECT_EQ(seen[0].blocks, seen[1].blocks);
    bool sound = false;
    for (i32 v : seen[1].blocks) sound = sound || v != 0;
    EXPECT_TRUE(sound) << "the channel played between the quiet stretches";
}
