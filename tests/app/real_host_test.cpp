// The core frame on the real Linux host of the tests.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cdrom/cd_drive.h"
#include "cdrom/disc_images.h"
#include "app/entry.h"
#include "core/chunk_file.h"
#include "render/draw_list.h"
#include "input/input.h"
#include "support/test_host.h"

namespace {

// A missing file reads as an empty string, which lets the check on the ".TMP" file below accept
// one that does not exist.
std::string readPosix(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RealHost, ModuleStartsAndStops) {
    TestHost host;
    // The CD module lists the host's drives and opens the first one.
    std::ofstream(host.posixPath("disc.iso"), std::ios::binary) << std::string(2048 * 20, '\0');
    std::string error;
    int id = cdromAddImage(host.posixPath("disc.iso"), &error);
    ASSERT_GT(id, 0) << error;
    EXPECT_EQ(cdModuleStart(), 1);
    EXPECT_EQ(gCdDrive.driveCount, 1);
    EXPECT_EQ(gCdDrive.driveIds[0], static_cast<u32>(id));
    EXPECT_EQ(gCdDrive.currentDriveId.load(), static_cast<u32>(id));
    cdModuleStop();
    cdromRemoveAllDrives();
    EXPECT_EQ(inputModuleStart(), 0);  // no input manager yet
    gInputManager.construct();
    EXPECT_EQ(inputModuleStart(), 1);
    inputModuleStop();
    gInputManager.destroy();
    ASSERT_EQ(drawListModuleStart(), 1);
    EXPECT_NE(gDrawList, nullptr);
    // No stop call follows drawListModuleStart here, so the test deletes the list itself and
    // clears the pointer to leave no dangling one for later tests in the process.
    delete gDrawList;
    gDrawList = nullptr;
    EXPECT_EQ(plainModuleStart(), 1);
    plainModuleStop();
}

TEST(RealHost, RunsStartUpFramesAndShutDown) {
    TestHost host;  // virtual clock: it moves only with sleeps
    host.setFrameLimit(5);
    LaunchInfo launch{};
    u64 before = 0, after = 0;
    host.table()->hostGetTicks(&before);
    EXPECT_EQ(coreEntry(host.table(), nullptr, nullptr, &launch), EXIT_OK);
    host.table()->hostGetTicks(&after);
    // The frame timer's sleeps alone moved the clock: five frames of 16712 us.
    EXPECT_GE(after - before, 4u * 16712u);
    // Five frames are 83560 us; the bounds leave one period of slack on either side, 66848 to
    // 100272.
    EXPECT_LE(after - before, 6u * 16712u);
    EXPECT_EQ(host.calls(&HostServices::hostPresent), 5);
    // One call more than the frames: five answers let a frame run and the sixth ends the loop.
    EXPECT_EQ(host.calls(&HostServices::hostKeepRunning), 6);
    EXPECT_EQ(host.calls(&HostServices::hostLeavePause), 1);
    EXPECT_TRUE(host.logged("[GAMEPAD INIT]"));

    // The second run in the same process shows that the first shut-down left the globals fit to be
    // built again. The counts restart at zero, so the two presents belong to this run alone.
    host.resetCalls();
    host.setFrameLimit(2);
    EXPECT_EQ(coreEntry(host.table(), nullptr, nullptr, &launch), EXIT_OK);
    EXPECT_EQ(host.calls(&HostServices::hostPresent), 2);
}

TEST(RealHost, RealClockPacesTheFrames) {
    TestHostOptions options;
    options.virtualClock = false;
    TestHost host(options);
    host.setFrameLimit(6);
    LaunchInfo launch{};
    u64 before = 0, after = 0;
    host.table()->hostGetTicks(&before);
    EXPECT_EQ(coreEntry(host.table(), nullptr, nullptr, &launch), EXIT_OK);
    host.table()->hostGetTicks(&after);
    // Only a lower bound is checked, since a busy machine may stretch real time without limit.
    EXPECT_GE(after - before, 5u * 16712u);  // six frames take at least five periods
}

TEST(RealHost, FailedSaveKeepsTheOldFileOnDisk) {
    TestHost host;
    std::string core = host.corePath("pcfx.cfg");
    std::string posix = host.posixPath("pcfx.cfg");
    u32 words[64];
    // Each word repeats one byte, so word 5 is 0x05050505 and the data reads the same in either
    // byte order.
    for (u32 i = 0; i < 64; ++i) words[i] = i * 0x01010101u;

    ChunkFile file;
    ASSERT_EQ(file.open(core.c_str(), 1, CHUNK_KIND_CONFIG), 1);
    file.writeHeader("KEYS", 0x100, 0x80);
    file.writeWords(words, 64);
    file.writeBytes(words, 256, 0x80);
    ASSERT_EQ(file.close(), 1);
    const std::string old = readPosix(posix);
    ASSERT_GT(old.size(), 20u + 16u + 256u);

    // Each round makes hostFileWrite fail at a different point of the save. An early failure may
    // already refuse the open, hence the if; a later one must show in the result of close. In both
    // cases the old file has to stay as it was.
    for (long after : {0L, 1L, 2L, 3L}) {
        host.failSlot(&HostServices::hostFileWrite, after);
        ChunkFile again;
        if (again.open(core.c_str(), 1, CHUNK_KIND_CONFIG)) {
            again.writeHeader("KEYS", 0x100, 0);
            // The data starts one word later than in the first save, so a file that was replaced
            // by mistake would differ from the old bytes.
            again.writeWords(words + 1, 63);
            EXPECT_EQ(again.close(), 0) << after;
        }
        host.clearFailures();
        EXPECT_EQ(readPosix(posix), old) << after;
        EXPECT_TRUE(readPosix(posix + ".TMP").empty());
    }

    ChunkFile in;
    ASSERT_EQ(in.open(core.c_str(), 0, CHUNK_KIND_CONFIG), 1);
    char tag[9];
    u32 flags = 0;
    ASSERT_EQ(in.readHeader(tag, nullptr, &flags), 1);
    u32 back[64] = {};
    u8 bytes[256] = {};
    in.readWords(back, 64, flags);
    in.readBytes(bytes, 256, flags);
    EXPECT_EQ(in.status(), CHUNK_OK);
    EXPECT_EQ(std::memcmp(back, words, sizeof words), 0);
    EXPECT_EQ(std::memcmp(bytes, words, sizeof bytes), 0);
    // The file holds a single chunk, so after its data the next header read returns 2 instead of
    // 1.
    EXPECT_EQ(in.readHeader(tag, nullptr, nullptr), 2);
    in.close();
}

}  // namespace
