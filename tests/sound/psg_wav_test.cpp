// Analytic checks of the voices through the real audio thread and the WAV
// sink: 735 pairs a frame, the exact samples of nearest mode, the period of a
// tone, repeatable noise, and fades that end on their targets.
#include <cmath>

#include "sound_rig.h"

namespace {

const u8 kSquare[32] = {31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31,
                        0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};

u8 kRamp[32];
const bool kRampMade = [] {
    for (int i = 0; i < 32; ++i) kRamp[i] = static_cast<u8>(i);
    return true;
}();

// The position step of frequency f at 44100 Hz: 3579561.5 / f wave samples a second.
u32 increment(u32 f) {
    return static_cast<u32>((static_cast<u64>(458183872u / 44100) << 16) / (static_cast<u64>(f) << 7));
}

// The sink's sample of an 8-bit expanded wave sample at 0 dB.
int atFullScale(int e8) { return e8 * 256; }

// Rising zero crossings of the left channel from pair `from` on.
std::vector<size_t> risingCrossings(const std::vector<Pair> &p, size_t from) {
    std::vector<size_t> at;
    for (size_t i = from + 1; i < p.size(); ++i)
        if (p[i - 1].left < 0 && p[i].left >= 0) at.push_back(i);
    return at;
}

// Pairs from..to of the levels (from `start` on in the file) are the
// nearest-mode samples of a wave that started at position 0.
void expectNearest(const std::vector<Pair> &p, size_t start, u32 from, u32 to, const u8 *wave, u32 f) {
    const u32 inc = increment(f);
    for (u32 k = from; k < to; ++k) {
        int want = atFullScale(expand8(wave[(static_cast<u64>(k) * inc >> 16) & 31]));
        ASSERT_NEAR(p[start + k].left, want, kLevelSlack) << "pair " << k;
        ASSERT_NEAR(p[start + k].right, want, kLevelSlack) << "pair " << k;
    }
}

TEST(PsgWav, EveryFrameIs735PairsAndNearestModeGivesTheExactSamples) {
    SoundRig rig(LinuxSoundSink::Wav);
    psgSetInterpolation(&gSound, 0, 0);
    const u32 f = 0x1A3;
    SoundRig::waveVoice(0, kRamp, f);
    for (int i = 0; i < 7; ++i) rig.frame();
    std::vector<Pair> p = sourceLevels(rig.finish());
    ASSERT_EQ(p.size(), 7u * 735) << "a run of 7 frames (not a multiple of 3)";
    // The first quarter frame fades in; from there on every sample is the table's.
    expectNearest(p, 0, 735 / 4 + 1, 7 * 735, kRamp, f);
}

TEST(PsgWav, ToneHasThePeriodOfItsFrequencyRegister) {
    for (u32 mode : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(mode);
        SoundRig rig(LinuxSoundSink::Wav);
        psgSetInterpolation(&gSound, static_cast<i32>(mode), 2);
        const u32 f = 254;  // 440 Hz
        SoundRig::waveVoice(0, kSquare, f);
        for (int i = 0; i < 20; ++i) rig.frame();
        std::vector<Pair> p = rig.finish();
        std::vector<size_t> up = risingCrossings(p, 735);
        ASSERT_GE(up.size(), 100u);
        double measured = static_cast<double>(up.back() - up.front()) / static_cast<double>(up.size() - 1);
        double expected = 44100.0 * 32.0 * f / 3579561.5;
        EXPECT_NEAR(measured, expected, 1.0);
        for (size_t i = 1; i < up.size(); ++i) ASSERT_NEAR(static_cast<double>(up[i] - up[i - 1]), expected, 1.0);
    }
}

// Noise from a fresh start repeats exactly; without the low-pass it holds each
// value for 65536 / step output pairs.
TEST(PsgWav, NoiseRepeatsFromItsSeed) {
    std::vector<Pair> runs[2];
    for (std::vector<Pair> &run : runs) {
        SoundRig rig(LinuxSoundSink::Wav);
        psgSetNoiseSettings(&gSound, 5, 100, 0);
        SoundRig::port(0x100, 4);
        SoundRig::port(0x102, 0xFF);
        SoundRig::port(0x10A, 0xFF);
        SoundRig::port(0x10E, 0x80 | 16);  // noise frequency (32 - 16) << 6
        SoundRig::port(0x108, 0x9F);
        for (int i = 0; i < 4; ++i) rig.frame();
        run = rig.finish();
    }
    ASSERT_EQ(runs[0].size(), 4u * 735);
    EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(Pair)), 0);
    std::vector<Pair> levels = sourceLevels(runs[0]);
    std::set<int> values;
    size_t changes = 0;
    for (size_t i = 736; i < levels.size(); ++i) {
        values.insert(levels[i].left / (4 * kLevelSlack));
        changes += std::abs(levels[i].left - levels[i - 1].left) > 2 * kLevelSlack;
    }
    EXPECT_GT(values.size(), 8u) << "five-bit noise";
    double hold = 65536.0 / increment(16 << 6);
    EXPECT_NEAR(static_cast<double>(runs[0].size() - 736) / static_cast<double>(changes + 1), hold, hold * 0.25);
}

// Pause fades to silence and rests there; resume fades back in to the plain samples.
TEST(PsgWav, FadesEndOnTheirTargets) {
    SoundRig rig(LinuxSoundSink::Wav);
    psgSetInterpolation(&gSound, 0, 0);
    const u32 f = 0x1A3;
    SoundRig::waveVoice(1, kRamp, f);
    for (int i = 0; i < 2; ++i) rig.frame();
    soundPauseAll(&gSound);
    for (int i = 0; i < 3; ++i) rig.frame();
    soundResumeAll(&gSound);
    for (int i = 0; i < 3; ++i) rig.frame();
    std::vector<Pair> p = sourceLevels(rig.finish());
    ASSERT_EQ(p.size(), 8u * 735);
    // Frame 3 fades out over a quarter frame, then nothing until the resume.
    EXPECT_GT(std::abs(p[2 * 735 + 5].left), 100 * kLevelSlack);
    for (size_t k = 2 * 735 + 735 / 4 + 1; k < 5 * 735; ++k) ASSERT_NEAR(p[k].left, 0, kLevelSlack) << "pair " << k;
    // The resumed voice restarts its wave and reaches full level.
    expectNearest(p, 5 * 735, 735 / 4 + 1, 3 * 735, kRamp, f);
}

}  // namespace
