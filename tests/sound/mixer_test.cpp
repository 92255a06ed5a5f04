// The PCM mixer with a host PCM stream open: the voices' share of the mix,
// the registered sources, and the 16-bit pairs handed to the host.
#include "sound_rig.h"

namespace {

// Captures what the mixer hands the host by putting local functions in place of the rig's PCM
// stream calls. The test opens the stream, registers sources, sets voice 0 to a constant level and
// steps three frames, taking DDA samples before each. The last buffer written, one u32 per stereo
// pair, is then compared with a computed level.
std::vector<u32> gWritten;
int openStream(const char *, const SoundFormat *format) { return format && format->framesPerVideo == 735; }
void writeStream(const void *samples, u32 bytes) {
    // Replaces the previous buffer, so only the last write is left to check.
    gWritten.assign(static_cast<const u32 *>(samples), static_cast<const u32 *>(samples) + bytes / 4);
}
void closeStream() {}

int gSilentSourceCalls = 0;
void addOne(i32 *mix, u32 pairs, const MixSource *, u32, void *) {
    for (u32 i = 0; i < 2 * pairs; ++i) mix[i] += 1 << 16;
}
void countCall(i32 *, u32, const MixSource *, u32, void *) { ++gSilentSourceCalls; }

TEST(Mixer, VoicesShareWhatTheSourcesLeaveAndThePairsReachTheHost) {
    SoundRig rig;
    rig.host->inner.hostOpenPcmStream = openStream;
    rig.host->inner.hostWritePcmStream = writeStream;
    rig.host->inner.hostClosePcmStream = closeStream;
    ASSERT_EQ(mixerOpenStream(&gSound.mixer, "mix"), 1);
    ASSERT_EQ(soundAddSource(&gSound, 0, 0x8000, addOne, nullptr), 1);
    ASSERT_EQ(soundAddSource(&gSound, 1, 0, countCall, nullptr), 1) << "gain 0: never called";
    EXPECT_EQ(soundAddSource(&gSound, 4, 0x100, addOne, nullptr), 0);

    // Voice 0 holds DDA level 31 at 0 dB: every pair is 120 << 24.
    SoundRig::port(0x100, 0);
    SoundRig::port(0x102, 0xFF);
    SoundRig::port(0x10A, 0xFF);
    // Control goes before the level: with bit 0x40 set, a write to 0x10C becomes the DDA level
    // instead of wave data.
    SoundRig::port(0x108, 0xDF);
    SoundRig::port(0x10C, 31);
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 116; ++i) psgSampleDda(&gSound);
        soundFrame(&gSound, 0);
    }
    ASSERT_EQ(gWritten.size(), 735u);
    // The sources leave 0x8000 for six voices, 5461 each. 30720 * 5461 plus addOne's 1 << 16,
    // shifted down, gives 2560; without addOne it would be 2559.
    const i32 voiceGain = (0x10000 - 0x8000) / 6;
    const u32 want = static_cast<u32>(((120 << 8) * voiceGain + (1 << 16)) >> 16) & 0xFFFF;
    EXPECT_EQ(gWritten[400] & 0xFFFF, want) << "left";
    EXPECT_EQ(gWritten[400] >> 16, want) << "right";
    EXPECT_EQ(gSilentSourceCalls, 0);
    EXPECT_GT(soundVoiceLevel(&gSound, 0), 0) << "the levels are measured in the same run";
    mixerCloseStream(&gSound.mixer);
    EXPECT_EQ(gSound.mixer.streamOpen, 0u);
}

}  // namespace
