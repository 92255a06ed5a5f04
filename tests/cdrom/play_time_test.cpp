// time.dat across sessions and failed writes; screenshot numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cd_fixture.h"
#include "machine/machine.h"
#include "machine/play_time.h"

namespace {

// The log is a global shared by the tests, so the destructor frees it; its body runs while the
// host member still exists.
class PlayTimeTest : public ::testing::Test {
protected:
    CdHost host;
    PlayTimeLog &log = gPlayTimeLog;
    std::string folder = host.host.corePath("");
    ~PlayTimeTest() override { playTimeFree(&log); }

    std::vector<u8> file(const std::string &name = "time.dat") {
        // Reads past the host table, so failures set on its file slots do not disturb the check. A
        // missing file comes back as an empty vector.
        std::ifstream in(host.baseDir + name, std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
    }
    // The 16 bytes of one record in time.dat: four 32-bit little-endian numbers. 90 seconds, for
    // example, are stored as 5A 00 00 00.
    static std::vector<u8> record(u32 kind, u32 game, u32 toc, u32 seconds) {
        std::vector<u8> r;
        for (u32 v : {kind, game, toc, seconds})
            for (int i = 0; i < 4; ++i) r.push_back(static_cast<u8>(v >> (8 * i)));
        return r;
    }
    // One session: boot the game, play for the frames, mark.
    void session(Machine &m, u32 frames) {
        m.frameCounter += frames;
        playTimeMark(&m);
    }
};

TEST_F(PlayTimeTest, TwoSessionsAddUpInOneRecord) {
    // The folder may come without its closing backslash, so one is added where it is missing, and
    // never a second.
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);  // no file yet
    Machine m{};
    m.gameId = 0x1A2B3C4D;
    m.tocId = 0xCAFEF00D;
    // The time played so far is loaded as frames, 60 to the second, so a mark stores the total and
    // not just this session. An unknown game starts at 0.
    m.playFrames = playTimeLookup(&log, m.gameId) * 60;
    session(m, 90 * 60);
    ASSERT_EQ(file(), record(2, 0x1A2B3C4D, 0xCAFEF00D, 90));

    // The next run of the emulator reads it back and goes on.
    playTimeFree(&log);
    ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
    EXPECT_EQ(playTimeLookup(&log, 0x1A2B3C4D), 90u);
    Machine again{};
    again.gameId = 0x1A2B3C4D;
    again.tocId = 0xCAFEF00D;
    again.playFrames = playTimeLookup(&log, again.gameId) * 60;
    session(again, 45 * 60);
    // The machine has 5400 frames from the log, then 2700 and 2759 more: 10859 / 60 = 180 seconds,
    // with 59 frames left over.
    session(again, 45 * 60 + 59);  // the 59 frames do not make a second
    EXPECT_EQ(file(), record(2, 0x1A2B3C4D, 0xCAFEF00D, 180));

    // A mark without frames writes nothing.
    long opens = host.host.calls(&HostServices::hostFileOpen);
    session(again, 0);
    EXPECT_EQ(host.host.calls(&HostServices::hostFileOpen), opens);

    // The disc-less system is kind 1.
    Machine system{};
    system.gameId = MachineSystemGameId;
    session(system, 60);
    // The system's record has no TOC id and goes behind the game's, which stays as it was.
    std::vector<u8> want = record(2, 0x1A2B3C4D, 0xCAFEF00D, 180);
    std::vector<u8> sys = record(1, MachineSystemGameId, 0, 1);
    want.insert(want.end(), sys.begin(), sys.end());
    EXPECT_EQ(file(), want);
}

TEST_F(PlayTimeTest, FailedWriteKeepsTheOldFile) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
    ASSERT_EQ(playTimeUpdate(&log, 7, 8, 100), 1);
    const std::vector<u8> old = file();
    // Saving writes time.TMP and then puts it in place of time.dat. Failing the write, the replace
    // and the open in turn breaks each step: the old file must survive and no temporary file may
    // be left behind.
    for (int slot : {TestHost::slot(&HostServices::hostFileWrite), TestHost::slot(&HostServices::hostFileReplace),
                     TestHost::slot(&HostServices::hostFileOpen)}) {
        host.host.failSlot(slot);
        EXPECT_EQ(playTimeUpdate(&log, 7, 8, 200), 0);
        host.host.clearFailures();
        EXPECT_EQ(file(), old);
        EXPECT_FALSE(std::filesystem::exists(host.baseDir + "time.TMP"));
    }
    EXPECT_TRUE(host.host.logged("play time"));
    // Kept in memory: the next write that works brings it to the file.
    ASSERT_EQ(playTimeUpdate(&log, 9, 0, 5), 1);
    std::vector<u8> want = record(2, 7, 8, 200);
    std::vector<u8> more = record(1, 9, 0, 5);
    want.insert(want.end(), more.begin(), more.end());
    EXPECT_EQ(file(), want);
}

TEST_F(PlayTimeTest, DamagedAndFullLogs) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    std::vector<u8> bytes = record(2, 1, 1, 10);
    std::vector<u8> second = record(2, 2, 2, 20);
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.insert(bytes.end(), {1, 2, 3});  // a cut-off third record
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before the log is read. 35 bytes make two whole records and a rest of 3, which is dropped.
    std::ofstream(host.baseDir + "time.dat", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
    EXPECT_EQ(log.count, 2u);
    EXPECT_EQ(playTimeLookup(&log, 2), 20u);
    EXPECT_EQ(playTimeLookup(&log, 3), 0u);
    // Fills the log in memory, without a write for each record. The ids run up from 100, clear of
    // games 1 and 2 and below the 99999 asked for next.
    for (u32 g = 100; log.count < PLAY_TIME_MAX_RECORDS; ++g) log.records[log.count++] = {2, g, 1, 1};
    EXPECT_EQ(playTimeUpdate(&log, 99999, 1, 1), 0);  // full: new games are not kept
    EXPECT_EQ(playTimeUpdate(&log, 2, 2, 21), 1);     // known ones still are
    // 4096 records of 16 bytes. The cut-off rest of the old file is gone as well.
    EXPECT_EQ(file().size(), 65536u);
    playTimeFree(&log);
    // A missing file is a normal first start and gives 1, as in the tests above; a file that is
    // there but cannot be read gives 0.
    host.host.failSlot(&HostServices::hostFileRead);
    EXPECT_EQ(playTimeInitIn(&log, folder.c_str()), 0);  // present but unreadable
    host.host.clearFailures();
}

TEST_F(PlayTimeTest, ScreenshotsCountOnFromTheHighestPicture) {
    std::filesystem::create_directories(host.baseDir + "shots");
    std::filesystem::create_directories(host.baseDir + "previews");
    // Upper and lower case do not matter, and .png and .pcx count while .jpg does not, so 99 is
    // passed over. Game-2-001 belongs to a game called Game-2, not to picture 2 of Game.
    for (const char *name : {"Game-007.png", "Game-012.pcx", "game-003.PNG", "Game-099.jpg", "Other-050.png",
                             "x_1a2b3c4d-020.png", "Game.png", "Game-2-001.png"})
        std::ofstream(host.baseDir + "shots/" + name) << "x";
    std::ofstream(host.baseDir + "previews/Game-030.png") << "x";
    std::string shots = host.host.corePath("shots") + "\\", previews = host.host.corePath("previews") + "\\";
    i32 count = 0;
    EXPECT_EQ(countScreenshotsIn(shots.c_str(), shots.c_str(), "Game", 0, &count), 12);
    EXPECT_EQ(count, 4);  // 007, 012, 003 and the picture without a number; the same folder once
    // With a second folder the highest number is taken over both, and the counts add up: 4 + 1.
    EXPECT_EQ(countScreenshotsIn(shots.c_str(), previews.c_str(), "Game", 0, &count), 30);
    EXPECT_EQ(count, 5);
    // No file carries this title. The picture is found by the game id, which its name holds as
    // eight hex digits.
    EXPECT_EQ(countScreenshotsIn(shots.c_str(), shots.c_str(), "Somebody", 0x1A2B3C4D, &count), 20);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(countScreenshotsIn(shots.c_str(), shots.c_str(), "Game-2", 0, &count), 1);

    Machine m{};
    // The counter holds the last number used, 12, so the next picture is 13. The count may be left
    // out with a null pointer.
    m.screenshotCounter = static_cast<u32>(countScreenshotsIn(shots.c_str(), shots.c_str(), "Game", 0, nullptr));
    m.screenshotRescan = 1;
    i32 n = 0;
    EXPECT_EQ(nextScreenshotNumber(&m, &n, 0), 13);
    EXPECT_EQ(n, 13);
    EXPECT_EQ(nextScreenshotNumber(&m, nullptr, 0), 14);
    // The next number would be 15, above the limit of 5, so the counter goes on from the limit: 5
    // + 1 = 6. The limit of 0 in the calls before means none.
    EXPECT_EQ(nextScreenshotNumber(&m, nullptr, 5), 6);  // above the limit: from the limit
    // A missing folder is no error, and the second one may be null. The count is still written,
    // replacing the 1 from the call before.
    EXPECT_EQ(countScreenshotsIn("C:\\no\\such\\folder\\", nullptr, "Game", 0, &count), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace
