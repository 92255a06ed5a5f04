// Frame timer, profiler and log channel.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/app.h"
#include "core/frame_timer.h"
#include "core/log.h"
#include "core/profiler.h"
#include "core/threads.h"
#include "support/fake_host.h"

namespace {

// Drives the frame timer, profiler, log channel and host wrappers on a fake clock counted in
// microseconds. Tests set host.now themselves, and tickStep is how far each reading moves it; with
// 0 only sleeping or the test does. The timer is initialised after the host is installed because
// its start comes from that clock. Profiler sections are global and outlive a test, so the
// profiler tests use different section numbers.
class TimerTest : public ::testing::Test {
protected:
    FakeHost host;
    FrameTimer timer;
    void SetUp() override {
        host.install();
        host.tickStep = 0;
        timer.init();
    }
    void TearDown() override { EXPECT_EQ(host.liveBlocks, 0); }
};

TEST_F(TimerTest, LateWaitsReturnAtOnce) {
    // The index is elapsed time divided by the 16712 us period, so 20000 us lies in period 1.
    // Waiting for the period already running gives the number after it.
    host.now = timer.start + 20000;
    EXPECT_EQ(timer.frameIndex(), 1u);
    EXPECT_EQ(timer.waitFrame(1), 2u);
    EXPECT_EQ(timer.waitFrame(0), 1u);  // late: the current index
    EXPECT_EQ(host.sleeps, 0);
}

TEST_F(TimerTest, WaitSleepsAllButOneMillisecondThenPolls) {
    // The reading itself adds one tick, hence the -1. The timer then sees 6712 us into period 1,
    // so 10000 are left: 9 ms are slept and the last one is polled.
    host.now = timer.start + 16712 + 6712 - 1;  // 10 ms left in period 1 at the next reading
    host.tickStep = 1;
    EXPECT_EQ(timer.waitFrame(2), 3u);
    EXPECT_EQ(host.sleeps, 1);
    EXPECT_EQ(host.sleptMs, 9);
    EXPECT_GE(host.now, timer.start + 2 * 16712);
    EXPECT_LT(host.now, timer.start + 2 * 16712 + 10);
}

TEST_F(TimerTest, TwoMillisecondsOrLessOnlyPolls) {
    // 16712 - 14712 leaves 2000 us, the edge at which sleeping is no longer used.
    host.now = timer.start + 16712 + 14712 - 1;  // exactly 2 ms left at the next reading
    host.tickStep = 1;
    EXPECT_EQ(timer.waitFrame(2), 3u);
    EXPECT_EQ(host.sleeps, 0);
}

TEST_F(TimerTest, TargetSeveralPeriodsAheadIsReachedByPolling) {
    host.tickStep = 7;
    u32 index = timer.frameIndex();
    EXPECT_EQ(timer.waitFrame(index + 3), index + 4);
    EXPECT_EQ(host.sleeps, 1);  // one sleep in the first period, then the busy loop
    EXPECT_GE(timer.frameIndex(), index + 3);
}

TEST_F(TimerTest, ClockThatMovesOnlyBySleepingStillEndsTheWait) {
    host.tickStep = 0;
    // With a tick step of 0 polling alone would never end. The 1 ms sleep moves the clock to
    // 33712, past the start of period 2 at 33424.
    host.now = timer.start + 16712 + 16000;  // 712 us short of period 2
    EXPECT_EQ(timer.waitFrame(2), 3u);
    EXPECT_EQ(host.sleeps, 1);  // one millisecond, once the clock stood still
    EXPECT_EQ(host.now, timer.start + 16712 + 17000);
}

TEST_F(TimerTest, ClockSeenStandingIsNotPolledThousandsOfTimesAgain) {
    host.tickStep = 0;
    host.now = timer.start + 16712 + 16000;  // 712 us short of period 2
    EXPECT_EQ(timer.waitFrame(2), 3u);
    EXPECT_GE(host.tickReads, long(FrameTimer::kStalledReadings));
    for (u32 target = 3; target < 6; ++target) {
        host.tickReads = host.sleeps = 0;
        // 1500 us are left, so two sleeps of 1 ms are needed. The timer remembers that the clock
        // stood still, so it sleeps after a few readings instead of kStalledReadings of them.
        host.now = timer.start + target * 16712 - 1500;  // inside the last two milliseconds
        EXPECT_EQ(timer.waitFrame(target), target + 1);
        EXPECT_EQ(host.sleeps, 2);
        EXPECT_LT(host.tickReads, 10);
    }
    timer.init();  // a new start forgets the clock
    host.tickReads = 0;
    host.now = timer.start + 16712 + 16000;
    EXPECT_EQ(timer.waitFrame(2), 3u);
    EXPECT_GE(host.tickReads, long(FrameTimer::kStalledReadings));
}

TEST_F(TimerTest, ElapsedMillisecondsAndPeriod) {
    host.now = timer.start + 123456;
    EXPECT_EQ(timer.elapsedMs(), 123u);
    EXPECT_EQ(timer.period(), 16712u);
    timer.setPeriod(16000);
    EXPECT_EQ(timer.frameIndex(), 7u);
    // 2^32 ms and 5 more, in microseconds; the 32-bit result keeps only the 5. The shift needs the
    // u64, since 1 << 32 does not fit an int.
    host.now = timer.start + (u64(1) << 32) * 1000 + 5000;
    EXPECT_EQ(timer.elapsedMs(), 5u);  // wraps after 2^32 ms
}

TEST_F(TimerTest, ProfilerStatisticsRestartAfterTheInterval) {
    for (int i = 0; i < 1024; ++i) {
        Profiler::start(2);
        host.now += 10;
        Profiler::stop(2);
    }
    // A reference, so the later checks see the live section. After 1024 samples of 10 us the
    // figures still stand at 10240; the next sample starts them afresh with itself alone.
    const ProfilerSection &s = Profiler::gSections[2];
    EXPECT_EQ(s.count, 1024u);
    EXPECT_EQ(s.total, 10240u);
    Profiler::start(2);
    host.now += 50;
    Profiler::stop(2);
    EXPECT_EQ(s.count, 1u);
    EXPECT_EQ(s.minimum, 50u);
    EXPECT_EQ(s.maximum, 50u);
    EXPECT_EQ(s.average, 50u);
    EXPECT_EQ(s.total, 50u);
    Profiler::stop(2);  // not running: nothing
    EXPECT_EQ(s.count, 1u);
    char text[8];
    EXPECT_EQ(s.last, 50u);
    // Microseconds are printed as milliseconds with three decimals. The seven characters and the
    // NUL fill text exactly.
    Profiler::gSections[2].last = 12345;
    EXPECT_STREQ(Profiler::format(text, 2, 0), " 12.345");
    u32 v = 1;
    Profiler::value(&v, 2, 9);
    EXPECT_EQ(v, 0u);
}

// Section 0 spans 20 + 100 + 30 = 150 us and loses the 100 of section 9, leaving 50. Section 15
// spans the same 150 and keeps it whole: neither inner section is taken out of it.
TEST_F(TimerTest, NestedSectionsAreTakenOutOfEnclosingOnes) {
    Profiler::start(15);
    Profiler::start(0);
    host.now += 20;
    Profiler::start(9);
    host.now += 100;
    Profiler::stop(9);
    EXPECT_EQ(Profiler::gSections[0].excluded, 100u);
    EXPECT_EQ(Profiler::gSections[15].excluded, 0u);
    host.now += 30;
    Profiler::stop(0);
    EXPECT_EQ(Profiler::gSections[0].last, 50u);
    Profiler::stop(15);
    EXPECT_EQ(Profiler::gSections[15].last, 150u);
}

TEST_F(TimerTest, LogLevelsAndUnformattableLines) {
    LogChannel log;
    log.init();
    EXPECT_EQ(log.line.capacity(), 256u);
    log.printf(1, "one %i", 1);
    log.printf(2, "two");
    log.printf(3, "three");
    log.print(3, "raw three");
    log.print(1, "raw one");
    EXPECT_EQ(host.log, (std::vector<std::string>{"one 1", "two", "raw one"}));
    // Longer than a String can hold, so the formatting fails and the host is handed a null line.
    // The next line shows that the channel recovers.
    std::string big(40000, 'x');
    log.printf(1, "%s", big.c_str());
    EXPECT_EQ(host.nullLines, 1);  // no line rather than a cut or overrun one
    log.printf(1, "after");
    EXPECT_EQ(host.log.back(), "after");
    log.disabled = 1;
    log.printf(1, "hidden");
    EXPECT_EQ(host.log.back(), "after");
    // Stamped lines pass even while the channel is disabled. The text is cut so that the nine
    // characters of the stamp and 70 of the text make 79.
    log.printStamped(big.c_str());
    EXPECT_EQ(host.log.back().size(), 79u);
    EXPECT_EQ(host.log.back().substr(0, 9), "12:00:00 ");
    log.destroy();
    EXPECT_EQ(log.line.buffer(), nullptr);
}

// The host callbacks below capture nothing, so the count sits at namespace scope; it is atomic
// because both writers reach it.
std::atomic<long> gThreadLines{0};

// Lines from other threads (the CD-audio worker, a sound callback) never
// grow or free the shared line buffer under another writer.
TEST_F(TimerTest, LogLinesFromTwoThreadsAtOnce) {
    // Both threads may allocate, so the blocks come straight from malloc. The swap is made before
    // init so that the line buffer is freed by the partner of what allocated it.
    host.table.hostAlloc = [](u32 size) { return std::malloc(size); };
    host.table.hostFree = [](void *block) { std::free(block); };
    host.table.hostLog = [](const char *line) {
        if (line && line[0] == '<') gThreadLines.fetch_add(1);
    };
    LogChannel log;
    log.init();
    std::string text(700, 'x');
    auto writer = [&log, &text](int id) {
        // The text length runs from 0 to 699, so lines outgrow the initial 256 bytes while the
        // other thread is writing.
        for (int i = 0; i < 3000; ++i) log.printf(1, "<%i %.*s>", id, i % 700, text.c_str());
    };
    std::thread other(writer, 1);
    writer(0);
    // The join comes before the count is read and the channel destroyed; two writers of 3000 lines
    // make 6000.
    other.join();
    EXPECT_EQ(gThreadLines.load(), 6000);
    log.destroy();
}

TEST_F(TimerTest, LogLineWithoutApplicationGoesToTheHost) {
    // The direct route to the host is taken only while no application is live, so that is asserted
    // first.
    ASSERT_FALSE(gCoreApp.live());
    logLine("cd read: sector=%i cnt=%i", 16, 32);
    EXPECT_EQ(host.log.back(), "cd read: sector=16 cnt=32");
}

TEST_F(TimerTest, MutexWithoutHandleNeverCallsTheHost) {
    // Replaced before the mutex is made, so it can only get handle 0. The call count is taken
    // after construction, so that it covers lock and unlock alone.
    host.table.hostMutexCreate = []() -> u32 { return 0; };
    HostMutex mutex;
    long calls = host.calls;
    EXPECT_EQ(mutex.lock(0), 0);
    EXPECT_EQ(mutex.unlock(), 0);
    EXPECT_EQ(host.calls, calls);
    HostSoundBuffer buffer;
    EXPECT_EQ(buffer.create(nullptr, 0), 0);  // the fake has no sound
    EXPECT_EQ(buffer.handle, 0u);
}

}  // namespace
