// The test host itself: slot counting, failing, replacing, the temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/host.h"
#include "support/test_host.h"

// Exercises the test host that other tests rely on: while it lives, its table is the one in gHost,
// and the plain host functions go through it. Calls are counted in front of the inner table, so a
// slot that is made to fail or is replaced still counts. Slots are named by member pointer, which
// slot() turns into a position in the table. The host also scripts events, keys, frames and time,
// and its destructor deletes the base folder.
TEST(TestHost, InstallsItsTableAndCountsCalls) {
    TestHost host;
    ASSERT_EQ(gHost, host.table());
    void *block = hostAlloc(16);
    ASSERT_NE(block, nullptr);
    hostFree(block);
    EXPECT_EQ(host.calls(&HostServices::hostAlloc), 1);
    EXPECT_EQ(host.calls(&HostServices::hostFree), 1);
    EXPECT_EQ(host.calls(TestHost::slot(&HostServices::hostFabs)), 0);
    EXPECT_EQ(TestHost::slot(&HostServices::hostFileReplace), 18);
    EXPECT_EQ(TestHost::slot(&HostServices::hostFabs), 151);
}

TEST(TestHost, FailsASlotAfterSomeCalls) {
    TestHost host;
    // The 2 is how many calls still succeed: a and b get memory, c gets null.
    host.failSlot(&HostServices::hostAlloc, 2);
    void *a = hostAlloc(8), *b = hostAlloc(8), *c = hostAlloc(8);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    hostFree(a);
    hostFree(b);
    host.clearFailures();
    void *d = hostAlloc(8);
    EXPECT_NE(d, nullptr);
    hostFree(d);

    host.failSlot(&HostServices::hostLog);  // a void slot that fails does nothing
    hostLog("dropped");
    EXPECT_FALSE(host.logged("dropped"));
    EXPECT_EQ(host.calls(&HostServices::hostLog), 1);
}

namespace {
int fakeKeepRunning() { return 7; }
}  // namespace

TEST(TestHost, ReplacedSlotsAreStillCounted) {
    TestHost host;
    // Replacing the function in inner leaves the counting layer in place; assigning to the
    // installed table would bypass it.
    host.inner.hostKeepRunning = fakeKeepRunning;
    EXPECT_EQ(hostKeepRunning(), 7);
    EXPECT_EQ(host.calls(&HostServices::hostKeepRunning), 1);
}

TEST(TestHost, BaseFolderIsFreshAndRemoved) {
    // Lives outside the block, so the path is still known once the host is gone.
    std::string base;
    {
        TestHost host;
        base = host.baseDir();
        EXPECT_EQ(std::string(hostBaseDir()), host.corePath(""));
        EXPECT_TRUE(std::filesystem::is_empty(base));
        // Leaves something inside, so the removal has to be recursive.
        std::filesystem::create_directory(host.posixPath("sub"));
    }
    EXPECT_FALSE(std::filesystem::exists(base));
}

TEST(TestHost, ScriptsEventsKeysAndFrames) {
    TestHost host;
    host.postEvent(201, 64, 0);
    HostEvent event{};
    ASSERT_TRUE(hostPollEvent(&event));
    EXPECT_EQ(event.code, 201u);
    EXPECT_EQ(event.a, 64);
    host.setKey(SC_A, true);
    EXPECT_EQ(hostGetKeyState()[SC_A], 0x80);
    // Two calls answer true and the third ends the run.
    host.setFrameLimit(2);
    EXPECT_TRUE(hostKeepRunning());
    EXPECT_TRUE(hostKeepRunning());
    EXPECT_FALSE(hostKeepRunning());
    u64 before = 0, after = 0;
    hostGetTicks(&before);
    host.sleep(16);
    hostGetTicks(&after);
    // 16 ms is exactly 16000 ticks of a microsecond; equality can be asked for because the clock
    // moves only when told to.
    EXPECT_EQ(after - before, 16000u);
}
