// The CD-audio player on a generated disc: the ring filled by the worker,
// drained by the fill callback, played once or repeated, paused, stopped
// early, and scaled by the gain.
#include "cdrom/cd_drive.h"
#include "cdrom/cdda_player.h"
#include "cdrom/disc_images.h"
#include "discimage/disc_image_writer.h"
#include "sound/sound_rig.h"

namespace {

// Bytes in one raw audio sector: 588 stereo samples of 16 bits, or 1/75 of a second.
constexpr u32 kSector = 2352;

// No sound output: the tests are the only caller of the fill callback.
TestHostOptions silentHost() {
    TestHostOptions o;
    o.sound = LinuxSoundSink::None;
    return o;
}

// The drive and the player are globals that outlive a test, so SetUp brings them up on a fresh
// disc and TearDown must take them down again before the host goes.
class Cdda : public ::testing::Test {
protected:
    TestHost host{silentHost()};
    discimage::Disc disc;
    i32 audio = 0;  // first LBA of the audio track

    void SetUp() override {
        disc.fillWithPattern();
        // The data track in front keeps the audio from starting at LBA 0, so mixing up relative
        // and absolute addresses shows.
        disc.addTrack(discimage::Mode::Mode1_2048, 20);
        disc.addTrack(discimage::Mode::Audio, 60);
        std::string error;
        ASSERT_EQ(cdromAddImage(discimage::writeCue(disc, host.baseDir(), "cd"), &error), 1) << error;
        ASSERT_EQ(gCdDrive.init(), 0);
        ASSERT_EQ(gCdDrive.loadDisc(), 0);
        audio = disc.trackStart(2);
    }
    void TearDown() override {
        gCdDrive.shutdown();
        gCdDrive.select(0);
        cdromRemoveAllDrives();
    }
    // Waits until the worker has finished its current fill. Without this the ring's indexes and
    // contents would depend on thread timing.
    static void settle() {
        if (hostThreadBusy(gCddaPlayer.worker) == 1) hostThreadWait(gCddaPlayer.worker);
    }
    // Drains `sectors` sectors through the fill callback, the worker idle between fills.
    static std::vector<u8> drain(u32 sectors) {
        std::vector<u8> out(sectors * kSector);
        for (u32 s = 0; s < sectors; ++s) {
            settle();
            // The sound buffer is handed over as two regions, as when a ring wraps round. The
            // second is empty here, so a fill asks for exactly one sector.
            SoundRegions regions{{out.data() + s * kSector, nullptr}, {kSector, 0}};
            CddaPlayer::fill(&gCddaPlayer, nullptr, &regions, nullptr);
        }
        settle();
        return out;
    }
    std::vector<u8> sectorsOf(std::initializer_list<i32> relative) const {
        std::vector<u8> all;
        for (i32 r : relative) {
            std::vector<u8> s = disc.userData(audio + r);
            all.insert(all.end(), s.begin(), s.end());
        }
        return all;
    }
};

TEST_F(Cdda, WindowPlayedOnceDrainsAndStopsByItself) {
    // The arguments are the start a repeat returns to, the position to begin at, a 0, the
    // exclusive stop, and the mode: 3 plays once, 1 repeats.
    ASSERT_EQ(gCddaPlayer.play(audio, audio, 0, audio + 10, 3), 0);
    // Four sectors are 9408 bytes, or 12 KB in whole 4 KB pages, and five such buffers take 60 KB.
    // Four sectors last 4/75 s = 53 ms, and a queue of four buffers 16/75 s = 213 ms.
    EXPECT_TRUE(host.logged("cdda number of buffers: 5 (60KB)"));
    EXPECT_TRUE(host.logged("cdda buffer size: 4 (12KB, 53ms)"));
    EXPECT_TRUE(host.logged("cdda queue delay: 4 (213ms)"));
    settle();
    EXPECT_EQ(gCddaPlayer.writeIndex.load(), 3) << "buffers of 4, 4 and 2 sectors";
    EXPECT_EQ(gCddaPlayer.ring[2].bytesLeft.load(), static_cast<i32>(2 * kSector));
    // State 1 means the window has been read to its end but is still to be heard; 2, below, that
    // it has been heard out. The position follows what is heard, so it has not moved yet.
    EXPECT_EQ(gCddaPlayer.endState.load(), 1);
    EXPECT_EQ(gCddaPlayer.position(nullptr, nullptr), audio);
    // One fill more than the window holds lets the player run dry; that extra sector is cut off
    // before comparing.
    std::vector<u8> heard = drain(11);
    heard.resize(10 * kSector);
    EXPECT_EQ(heard, sectorsOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(gCddaPlayer.playing.load(), 0);
    EXPECT_EQ(gCddaPlayer.endState.load(), 2);
}

TEST_F(Cdda, RepeatWrapsInsideTheBuffer) {
    ASSERT_EQ(gCddaPlayer.play(audio, audio, 0, audio + 10, 1), 0);
    // Ten sectors are no multiple of four, so the third buffer holds sectors 8, 9, 0 and 1.
    std::vector<u8> heard = drain(24);
    EXPECT_EQ(heard, sectorsOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3}));
    EXPECT_EQ(gCddaPlayer.playing.load(), 1);
    // A window shorter than one buffer repeats within each buffer.
    ASSERT_EQ(gCddaPlayer.play(audio + 5, audio + 5, 0, audio + 8, 1), 0);
    // The first buffer holds 5, 6, 7, 5 and the second goes on with 6. Nothing queued by the
    // earlier play is heard.
    EXPECT_EQ(drain(7), sectorsOf({5, 6, 7, 5, 6, 7, 5}));
}

TEST_F(Cdda, PauseKeepsThePositionAndEmptyWindowsPlayNothing) {
    ASSERT_EQ(gCddaPlayer.play(audio, audio + 3, 0, audio + 3, 3), 0);
    EXPECT_EQ(gCddaPlayer.playing.load(), 0) << "pos = stop";
    EXPECT_EQ(gCddaPlayer.play(audio + 9, audio + 9, 0, audio + 2, 3), 0);
    EXPECT_EQ(gCddaPlayer.playing.load(), 0) << "stop before start";

    ASSERT_EQ(gCddaPlayer.play(audio, audio, 0, audio + 40, 3), 0);
    drain(5);
    gCddaPlayer.pause();
    std::vector<u8> silent = drain(3);
    EXPECT_EQ(std::count(silent.begin(), silent.end(), 0), static_cast<long>(silent.size()));
    // Five sectors are one whole buffer and one sector of the next. That buffer starts at audio +
    // 4 and has played 2352 bytes, which gives audio + 5.
    i32 lba = 0, offset = 0;
    EXPECT_EQ(gCddaPlayer.position(&lba, &offset), audio + 5) << "the buffer at the read index plus what it played";
    EXPECT_EQ(lba, audio + 4);
    EXPECT_EQ(offset, static_cast<i32>(kSector));
    EXPECT_EQ(gCddaPlayer.prefetch(), 1);
    gCddaPlayer.resume();
    EXPECT_EQ(drain(3), sectorsOf({5, 6, 7})) << "nothing lost over the pause";

    // A stop before the next LBA to read ends the play once the queue is heard.
    gCddaPlayer.setStop(audio);
    // At most five buffers of four sectors can be queued, so 20 fills are enough to hear them out.
    drain(20);
    EXPECT_EQ(gCddaPlayer.playing.load(), 0);
    gCddaPlayer.stop();
    // With nothing queued, the position falls back to the next LBA to read.
    EXPECT_EQ(gCddaPlayer.position(nullptr, nullptr), gCddaPlayer.nextLba.load());
}

TEST_F(Cdda, GainScalesTowardMinusInfinity) {
    gCddaPlayer.setGain(0x8000);
    ASSERT_EQ(gCddaPlayer.play(audio, audio, 0, audio + 2, 3), 0);
    std::vector<u8> heard = drain(1);
    std::vector<u8> want = sectorsOf({0});
    for (u32 i = 0; i < kSector; i += 2) {
        // The samples are little-endian, and the cast to 16 bits brings the sign back.
        int s = static_cast<int16_t>(want[i] | want[i + 1] << 8);
        int h = static_cast<int16_t>(heard[i] | heard[i + 1] << 8);
        // The gain is a 16.16 fraction, so 0x8000 is one half. The shift rounds down where a
        // division would round toward zero: -3 becomes -2, not -1.
        ASSERT_EQ(h, (s * 0x8000) >> 16) << "sample " << i / 2;
    }
    EXPECT_EQ((-1 * 0x8000) >> 16, -1);
    // The player is shared, so full gain is put back for tests that compare sectors byte by byte.
    gCddaPlayer.setGain(0x10000);
}

}  // namespace
