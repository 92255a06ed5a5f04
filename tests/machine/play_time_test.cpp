// time.dat across sessions and failed writes; screenshot numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cdrom/cd_fixture.h"
#include "machine/machine.h"
#include "machine/play_time.h"

namespace {

class PlayTimeTest : public ::testing::Test {
protected:
    CdHost host;
    PlayTimeLog &log = gPlayTimeLog;
    std::string folder = host.host.corePath("");
    ~PlayTimeTest() override { playTimeFree(&log); }

    std::vector<u8> file(const std::string &name = "time.dat") {
        std::ifstream in(host.baseDir + name, std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
    }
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
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);  // no file yet
    Machine m{};
    m.gameId = 0x1A2B3C4D;
    m.tocId = 0xCAFEF00D;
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
    session(again, 45 * 60 + 59);  // the 59 frames do not make a second
    EXPECT_EQ(file(), record(2, 0x1A2B3C4D, 0xCAFEF00D, 180));

    // A mark without frames writes nothing.
    long opens = host.host.calls(&HostServices::hostFileOpen);
    session(again, 0);
    EXPECT_EQ(host.host.calls(&HostServices::hostFileOpen), opens);

    // The disc-less system is kind 1.
    Machine system{};
    system.gameId = kMachineSystemGameId;
    session(system, 60);
    std::vector<u8> want = record(2, 0x1A2B3C4D, 0xCAFEF00D, 180);
    std::vector<u8> sys = record(1, kMachineSystemGameId, 0, 1);
    want.insert(want.end(), sys.begin(), sys.end());
    EXPECT_EQ(file(), want);
}

TEST_F(PlayTimeTest, FailedWriteKeepsTheOldFile) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
    ASSERT_EQ(playTimeUpdate(&log, 7, 8, 100), 1);
    const std::vector<u8> old = file();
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
    std::ofstream(host.baseDir + "time.dat", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
    EXPECT_EQ(log.count, 2u);
    EXPECT_EQ(playTimeLookup(&log, 2), 20u);
    EXPECT_EQ(playTimeLookup(&log, 3), 0u);
    EXPECT_EQ(playTimeUpdate(&log, 2, 2, 21), 1);
    std::vector<u8> want = record(2, 1, 1, 10);
    std::vector<u8> now = record(2, 2, 2, 21);
    want.insert(want.end(), now.begin(), now.end());
    EXPECT_EQ(file(), want);  // the cut record is dropped
    playTimeFree(&log);

    // A log that is there but cannot be read is kept as it is: the run goes on without it.
    const std::vector<u8> kept = file();
    host.host.failSlot(&HostServices::hostFileRead);
    EXPECT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
    host.host.clearFailures();
    EXPECT_TRUE(host.host.logged("time.dat exists but cannot be read"));
    EXPECT_EQ(playTimeAddFrames(&log, 2, 2, 600), 0);
    EXPECT_EQ(file(), kept);
    playTimeFree(&log);

    // So is one that is not a file at all.
    std::filesystem::remove(host.baseDir + "time.dat");
    std::filesystem::create_directory(host.baseDir + "time.dat");
    EXPECT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
    EXPECT_EQ(playTimeAddFrames(&log, 2, 2, 600), 0);
    EXPECT_TRUE(std::filesystem::is_directory(host.baseDir + "time.dat"));
}

// Every save re-reads time.dat and adds this run's time, so two runs on one
// folder keep both games, a long log is not cut, and frames are not rounded away.
TEST_F(PlayTimeTest, SavesMergeWithTheFileOnDisk) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    PlayTimeLog other{};
    ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
    ASSERT_EQ(playTimeInitIn(&other, folder.c_str()), 1);
    EXPECT_EQ(playTimeAddFrames(&log, 1, 1, 10 * 60), 1);
    EXPECT_EQ(playTimeAddFrames(&other, 2, 2, 20 * 60), 1);
    EXPECT_EQ(playTimeAddFrames(&log, 2, 2, 5 * 60), 1);  // the other run's game goes on
    std::vector<u8> want = record(2, 1, 1, 10);
    std::vector<u8> more = record(2, 2, 2, 25);
    want.insert(want.end(), more.begin(), more.end());
    EXPECT_EQ(file(), want);
    EXPECT_EQ(playTimeLookup(&log, 2), 25u);
    EXPECT_FALSE(std::filesystem::exists(host.baseDir + "time.LCK"));
    playTimeFree(&other);
    playTimeFree(&log);

    // Runs shorter than a second each still add up: the end of a run rounds.
    for (int run = 0; run < 10; ++run) {
        ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
        Machine m{};
        m.gameId = 3;
        m.tocId = 3;
        session(m, 59);
        playTimeSave(&log, true);
        playTimeFree(&log);
    }
    ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
    EXPECT_EQ(playTimeLookup(&log, 3), 10u);
    playTimeFree(&log);

    // Seconds past 2^31 survive a lookup into a machine and a save.
    std::vector<u8> big;
    for (u32 g = 0; g < 5000; ++g) {
        std::vector<u8> r = record(2, 1000 + g, 7, g == 10 ? 0x80000000u : g);
        big.insert(big.end(), r.begin(), r.end());
    }
    std::ofstream(host.baseDir + "time.dat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(big.data()), static_cast<std::streamsize>(big.size()));
    ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
    Machine m{};
    m.gameId = 1010;
    m.tocId = 7;
    m.playFrames = u64{playTimeLookup(&log, m.gameId)} * 60;
    EXPECT_EQ(machinePlaySeconds(&m), 0x80000000u);
    session(m, 60);
    EXPECT_EQ(playTimeAddFrames(&log, 1000 + 4500, 7, 120), 1);  // past the first 4096 records
    EXPECT_EQ(playTimeAddFrames(&log, 77777, 7, 60), 1);         // a new game is still kept
    std::vector<u8> now = file();
    ASSERT_EQ(now.size(), big.size() + 16);  // nothing cut
    auto seconds = [&](u32 index) {
        const u8 *p = now.data() + index * 16 + 12;
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24;
    };
    EXPECT_EQ(seconds(10), 0x80000001u);
    EXPECT_EQ(seconds(4500), 4502u);
    EXPECT_EQ(seconds(4999), 4999u);
    EXPECT_EQ(seconds(5000), 1u);
}

// A symlinked time.dat stays a link; the file it names is replaced.
TEST_F(PlayTimeTest, ALinkedLogKeepsItsLink) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    std::filesystem::create_directories(host.baseDir + "real");
    std::ofstream(host.baseDir + "real/times.bin", std::ios::binary) << "";
    std::filesystem::create_symlink("real/times.bin", host.baseDir + "time.dat");
    ASSERT_EQ(playTimeInitIn(&log, folder.c_str()), 1);
    EXPECT_EQ(playTimeAddFrames(&log, 5, 5, 120), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(host.baseDir + "time.dat"));
    EXPECT_EQ(file("real/times.bin"), record(2, 5, 5, 2));
}

TEST_F(PlayTimeTest, ScreenshotsCountOnFromTheHighestPicture) {
    std::filesystem::create_directories(host.baseDir + "shots");
    std::filesystem::create_directories(host.baseDir + "previews");
    for (const char *name : {"Game-007.png", "Game-012.pcx", "game-003.PNG", "Game-099.jpg", "Other-050.png",
                             "x_1a2b3c4d-020.png", "Game.png", "Game-2-001.png"})
        std::ofstream(host.baseDir + "shots/" + name) << "x";
    std::ofstream(host.baseDir + "previews/Game-030.png") << "x";
    std::string shots = host.host.corePath("shots") + "\\", previews = host.host.corePath("previews") + "\\";
    i32 count = 0;
    EXPECT_EQ(countScreenshotsIn(shots.c_str(), shots.c_str(), "Game", 0, &count), 12);
    EXPECT_EQ(count, 4);  // 007, 012, 003 and the picture without a number; the same folder once
    EXPECT_EQ(countScreenshotsIn(shots.c_str(), previews.c_str(), "Game", 0, &count), 30);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(countScreenshotsIn(shots.c_str(), shots.c_str(), "Somebody", 0x1A2B3C4D, &count), 20);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(countScreenshotsIn(shots.c_str(), shots.c_str(), "Game-2", 0, &count), 1);

    Machine m{};
    m.screenshotCounter = static_cast<u32>(countScreenshotsIn(shots.c_str(), shots.c_str(), "Game", 0, nullptr));
    m.screenshotRescan = 1;
    i32 n = 0;
    EXPECT_EQ(nextScreenshotNumber(&m, &n, 0), 13);
    EXPECT_EQ(n, 13);
    EXPECT_EQ(nextScreenshotNumber(&m, nullptr, 0), 14);
    EXPECT_EQ(nextScreenshotNumber(&m, nullptr, 5), 6);  // above the limit: from the limit
    EXPECT_EQ(countScreenshotsIn("C:\\no\\such\\folder\\", nullptr, "Game", 0, &count), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace
