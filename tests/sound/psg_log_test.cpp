// The "game.psg" register log: what the recorder writes, what the player
// reads back, and logs the player refuses.
#include <fstream>

#include "config/config_store.h"
#include "sound_rig.h"

namespace {

// Round-trips a register log through a real file, then feeds the player broken ones. The fixture
// gives each test a sound rig and a config store, in whose directory the recorded log is found. In
// the round trip, port writes and frame steps produce records, closing the recorder finishes the
// file, and the player then advances one frame per tick. The damage test writes its own files and
// expects the player to end up closed.
class PsgLog : public ::testing::Test {
protected:
    SoundRig rig;
    void SetUp() override {
        gConfigStore.construct();
        gConfigStore->init(0, nullptr);
    }
    void TearDown() override {
        // Also runs after a test has closed the recorder itself, so closing twice has to be
        // harmless.
        psgLogRecordClose(&gSound);
        psgLogPlayerClose(&gSound.player);
        gConfigStore.destroy();
    }
    std::string bytes(const std::string &corePath) {
        std::string posix = corePath;
        for (char &c : posix) c = c == '\\' ? '/' : c;
        // Drops the two-character prefix of the core path. A path shorter than that would throw; a
        // file that can't be opened gives an empty string.
        std::ifstream f(posix.substr(2), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::string logPath() { return std::string(gConfigStore->configDir()) + "game.psg"; }
};

const u8 kWaveA[32] = {1, 2, 3};
const u8 kWaveB[32] = {9, 9, 9, 9};

TEST_F(PsgLog, RecordsChangesOnlyAndPlaysThemBack) {
    ASSERT_EQ(psgLogRecordOpen(&gSound), 0);
    SoundRig::waveVoice(2, kWaveA, 0x345);
    soundFrame(&gSound, 0);                                // first record, delay 1
    for (int i = 0; i < 299; ++i) soundFrame(&gSound, 0);  // nothing changes
    SoundRig::waveVoice(2, kWaveB, 0x345);
    soundFrame(&gSound, 0);  // 300 frames later: wave B, new
    SoundRig::waveVoice(2, kWaveA, 0x345);
    soundFrame(&gSound, 0);  // wave A again: its id alone
    psgLogRecordClose(&gSound);

    std::string b = bytes(logPath());
    ASSERT_GE(b.size(), 16u);
    EXPECT_EQ(b.substr(0, 16), std::string("BV10PSG 10\0\0\0\0\0\0", 16));
    // The literal is split because a B directly after \x00 would be read as another hex digit of
    // the escape.
    EXPECT_EQ(b.substr(b.size() - 6), std::string("\x01\x00"
                                                  "BV10",
                                                  6))
        << "the end record";
    // A long delay starts with a zero byte; 0x12C is 300, high byte first.
    std::string delay300("\x00\x00\x01\x2C", 4);
    EXPECT_NE(b.find(delay300), std::string::npos) << "a delay of 300 frames";
    // Ids in order of first appearance: 0 the silent voices' empty wave, 1 A, 2 B.
    // The last record: delay 1, voice 2 only, flag 8, wave id 1 without its bytes.
    std::string last("\x01\x04\x08\x00\x01", 5);
    EXPECT_EQ(b.substr(b.size() - 6 - 5, 5), last);

    PsgLogPlayer &player = gSound.player;
    ASSERT_EQ(psgLogPlayerOpen(&player, logPath().c_str()), 1);
    psgLogPlayerTick(&player);
    EXPECT_EQ(player.voices[2].freqHigh << 8 | player.voices[2].freqLow, 0x345u);
    EXPECT_EQ(player.voices[2].control, 0x9Fu);
    EXPECT_EQ(player.voices[2].waveId, 1u);
    // The first tick applied the first record, so 300 more reach the one recorded 300 frames
    // later.
    for (int i = 0; i < 300; ++i) psgLogPlayerTick(&player);
    EXPECT_EQ(player.voices[2].waveId, 2u);
    EXPECT_EQ(std::memcmp(player.waves[2], kWaveB, 32), 0);
    psgLogPlayerTick(&player);
    EXPECT_EQ(player.voices[2].waveId, 1u);
    psgLogPlayerTick(&player);
    EXPECT_EQ(player.playing, 0u) << "the end record ends the playback";
}

TEST_F(PsgLog, DamagedLogsAreRefused) {
    std::string sig("BV10PSG 10\0\0\0\0\0\0", 16);
    struct Case {
        const char *what;
        std::string body;
        bool opens;
    } cases[] = {
        {"wrong signature", std::string("BV10PSG 11\0\0\0\0\0\0\x01", 17), false},
        {"no first delay", sig, false},
        {"a wave id never sent", sig + std::string("\x01\x01\x08\x00\x05", 5) + std::string(32, 1), true},
        {"cut inside a record", sig + std::string("\x01\x01\x01\x02", 4), true},
        {"cut inside a long delay", sig + std::string("\x01\x01\x02\x9F\x00\x00", 6), true},
    };
    PsgLogPlayer &player = gSound.player;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = rig.host->corePath(std::string("bad.psg"));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the player opens it.
        std::ofstream(rig.host->posixPath("bad.psg"), std::ios::binary) << c.body;
        ASSERT_EQ(psgLogPlayerOpen(&player, path.c_str()), c.opens ? 1 : 0);
        // Logs that open must fail while playing. Their damage lies in the first record or the
        // delay right after it, so four ticks reach it.
        for (int i = 0; i < 4; ++i) psgLogPlayerTick(&player);
        EXPECT_EQ(player.playing, 0u);
        EXPECT_EQ(player.block, nullptr) << "closed and freed";
    }
}

}  // namespace
