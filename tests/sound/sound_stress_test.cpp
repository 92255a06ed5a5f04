// The emulation side posting, pausing and resuming while the real audio
// thread pulls on the wall clock: voices, ADPCM blocks and the CD-audio
// player together. Run under ThreadSanitizer; afterwards every resume has
// been carried out.
#include <chrono>
#include <random>
#include <thread>

#include "cdrom/cd_drive.h"
#include "cdrom/cdda_player.h"
#include "cdrom/disc_images.h"
#include "discimage/disc_image_writer.h"
#include "king/king_internal.h"
#include "sound_rig.h"

namespace {

// The null sink with the virtual clock off leaves the audio thread to pull at its own pace while
// this thread posts. The random sequence is fixed by seed 7 but the interleaving of the threads is
// not, so the checks at the end look only at the state reached and not at the sound.
TEST(SoundStress, PauseResumeAndQueuesWithTheAudioThread) {
    SoundRig rig(LinuxSoundSink::Null, false);
    discimage::Disc disc;
    disc.fillWithPattern();
    disc.addTrack(discimage::Mode::Mode1_2048, 20);
    disc.addTrack(discimage::Mode::Audio, 400);
    std::string error;
    ASSERT_EQ(cdromAddImage(discimage::writeCue(disc, rig.host->baseDir(), "stress"), &error), 1) << error;
    ASSERT_EQ(gCdDrive.init(), 0);
    ASSERT_EQ(gCdDrive.loadDisc(), 0);
    ASSERT_EQ(kingAdpcmInit(gKing), 1);
    // Positions given to the CD-audio player count from the start of the audio track and reach at
    // most audio + 300, inside its length of 400.
    const i32 audio = disc.trackStart(2);

    u8 wave[32];
    static i32 samples[526][2];
    // A sawtooth of 64 steps: i % 64 - 32 runs from -32 to 31, so the shifted values span
    // -134217728 to 130023424 and fit an i32.
    for (int i = 0; i < 526; ++i) samples[i][0] = samples[i][1] = (i % 64 - 32) << 22;
    std::mt19937 random(7);
    auto begin = std::chrono::steady_clock::now();
    int frames = 0;
    // Both limits must be met: at least 1.5 seconds of wall time, and at least 200 rounds even on
    // a slow machine.
    while (std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(1500) || frames < 200) {
        ++frames;
        for (int i = 0; i < 32; ++i) wave[i] = static_cast<u8>(random() & 31);
        SoundRig::waveVoice(frames % 6, wave, 100 + random() % 2000);
        if (frames % 5 == 0) {
            SoundRig::port(0x100, 4);
            SoundRig::port(0x10E, 0x80 | (random() & 31));
        }
        soundFrame(&gSound, 0);
        kingAdpcmFrameOutput(samples, 526, 1, 0);
        kingAdpcmFrameOutput(samples, 263, 2, 1);
        // Values 9 to 11 do nothing, so a quarter of the rounds only post sound. The player's
        // reset is rarer still, one round in 48.
        switch (random() % 12) {
        case 0:
            soundPauseAll(&gSound);
            kingAdpcmPause(gKing);
            break;
        case 1:
            soundResumeAll(&gSound);
            kingAdpcmResume(gKing);
            break;
        case 2:
            gCddaPlayer.play(audio, audio + static_cast<i32>(random() % 50), 0, audio + 300, random() % 2 ? 1 : 3);
            break;
        case 3: gCddaPlayer.pause(); break;
        case 4:
            gCddaPlayer.prefetch();
            gCddaPlayer.resume();
            break;
        case 5: gCddaPlayer.setStop(audio + static_cast<i32>(random() % 300)); break;
        case 6:
            if (random() % 4 == 0) gCddaPlayer.reset();
            break;
        case 7: gCddaPlayer.position(nullptr, nullptr); break;
        case 8: kingAdpcmReset(gKing, 1); break;
        default: break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 1500));
    }
    // The loop may end on a pause, so both sides are resumed before the play states are checked.
    soundResumeAll(&gSound);
    kingAdpcmResume(gKing);
    // Posting goes on until the audio thread has taken a command of every voice.
    for (int i = 0; i < 200; ++i) {
        soundFrame(&gSound, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        bool all = true;
        for (u32 v = 0; v < kPsgVoices; ++v) all = all && gSound.voices[v].stream.playState.load() == PLAY_ON;
        if (all) break;
    }
    // The states are checked again outside the loop, so that running out of tries is reported with
    // the voice that is not playing.
    for (u32 v = 0; v < kPsgVoices; ++v) EXPECT_EQ(gSound.voices[v].stream.playState.load(), PLAY_ON) << "voice " << v;
    // At 44100 Hz this is one second of sound, against at least 1.5 seconds spent in the loop.
    EXPECT_GT(linuxHostSoundFramesPlayed(), 44100u) << "the audio thread pulled all along";
    // These go down while the sound system is still up; the rig's destructor shuts that down when
    // the test returns.
    kingAdpcmShutdown(gKing);
    gCdDrive.shutdown();
    gCdDrive.select(0);
    cdromRemoveAllDrives();
}

}  // namespace
