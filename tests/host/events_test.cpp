// Event queue, run control, pause notes, clocks, keyboard, input devices and maths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "core/host.h"
#include "support/test_host.h"

TEST(Events, QueueIsFifoAndCarriesPointerSizedValues) {
    TestHost host;
    int padWords[5] = {};
    // A pointer goes through the queue as an intptr_t; if any step held it in 32 bits, the upper
    // half would be lost on a 64-bit system.
    hostPostEvent(308, reinterpret_cast<intptr_t>(padWords), 5, 99);
    hostPostEvent(201, -3, 0, 0);
    HostEvent e{};
    ASSERT_TRUE(hostPollEvent(&e));
    EXPECT_EQ(e.code, 308u);
    EXPECT_EQ(e.a, reinterpret_cast<intptr_t>(padWords));
    EXPECT_EQ(e.b, 5);
    ASSERT_TRUE(hostPollEvent(&e));
    EXPECT_EQ(e.code, 201u);
    EXPECT_EQ(e.a, -3);
    EXPECT_FALSE(hostPollEvent(&e));
}

// Posts from several threads: nothing lost, each thread's events in its own order.
TEST(Events, QueueIsSafeFromSeveralThreads) {
    TestHost host;
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) hostPostEvent(400 + t, i, t, 0);
        });
    // Each thread posts under its own code, 400 + t, with a counting up from 0, so the next a is
    // known for each code. A code not seen yet starts at 0, the map's default.
    std::map<u32, intptr_t> next;
    int taken = 0;
    HostEvent e{};
    while (taken < kThreads * kEach) {
        if (!hostPollEvent(&e)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(e.a, next[e.code]) << e.code;
        ++next[e.code];
        ++taken;
    }
    for (auto &p : posters) p.join();
    // All 8000 events are taken and the posters joined, so an event left here would be a
    // duplicate.
    EXPECT_FALSE(hostPollEvent(&e));
}

TEST(Events, KeepRunningStopsAtTheFrameLimitOrOnRequest) {
    {
        TestHostOptions options;
        options.frameLimit = 2;
        TestHost host(options);
        EXPECT_TRUE(hostKeepRunning());
        EXPECT_TRUE(hostKeepRunning());
        EXPECT_FALSE(hostKeepRunning());
        EXPECT_FALSE(hostKeepRunning());
    }
    TestHost host;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(hostKeepRunning());
    linuxHostRequestStop();
    EXPECT_FALSE(hostKeepRunning());
    // 100 calls that returned true plus the refused one: the count includes the call that returned
    // false.
    EXPECT_EQ(linuxHostFrameCount(), 101);
}

TEST(Events, PauseNotesAndPointerAreRecorded) {
    TestHost host;
    hostEnterPause();
    EXPECT_TRUE(linuxHostPauseNotes().paused);
    hostLeavePause();
    // A second leave without an enter: both leaves are counted, but paused is a flag, not a depth,
    // and stays false.
    hostLeavePause();
    LinuxHostPauseNotes notes = linuxHostPauseNotes();
    EXPECT_EQ(notes.enters, 1);
    EXPECT_EQ(notes.leaves, 2);
    EXPECT_FALSE(notes.paused);
    hostSetMousePos(12, 34);
    int x = 0, y = 0;
    linuxHostMousePos(&x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
}

// The virtual clock moves only by the sleeps of the thread that drives the core.
TEST(Clock, VirtualClockAdvancesOnlyBySleep) {
    TestHost host;
    u64 t0 = 1, t1 = 1;
    hostGetTicks(&t0);
    EXPECT_EQ(t0, 0u);
    hostSleep(16);
    hostSleep(0);
    hostSleep(-5);
    hostGetTicks(&t1);
    // Sleeps are in milliseconds and ticks in microseconds: 16 gives 16000, while 0 and -5 add
    // nothing.
    EXPECT_EQ(t1, 16000u);
    char text[16];
    hostGetLocalTime(text);
    EXPECT_STREQ(text, "00:00:00");
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds. The product 3723000000 is too big for a
    // signed 32-bit int but fits an unsigned one, so keep the u suffixes.
    linuxHostAdvanceClock(3723u * 1000000u);
    hostGetLocalTime(text);
    EXPECT_STREQ(text, "01:02:03");

    // A worker's sleep is a real pause and leaves the clock alone.
    struct Ctx {
        static int proc(void *, int, volatile int *) {
            hostSleep(5);
            return 1;
        }
    };
    hostGetTicks(&t0);
    u32 t = hostThreadCreate(0, Ctx::proc, nullptr);
    ASSERT_TRUE(hostThreadPost(t, 0x10, 0));
    // The worker has to be finished before the second reading, or its sleep could fall after it
    // and prove nothing.
    hostThreadWait(t);
    hostThreadDestroy(t);
    hostGetTicks(&t1);
    EXPECT_EQ(t1, t0);
}

TEST(Clock, RealClockIsMonotonicMicroseconds) {
    TestHostOptions options;
    options.virtualClock = false;
    TestHost host(options);
    u64 a = 0, b = 0;
    hostGetTicks(&a);
    hostSleep(20);
    hostGetTicks(&b);
    // 19000 rather than 20000 leaves room for a slightly early wake-up, and the ceiling of 2
    // seconds for a busy machine.
    EXPECT_GE(b - a, 19000u);
    EXPECT_LT(b - a, 2000000u);
    char text[16];
    hostGetLocalTime(text);
    EXPECT_EQ(std::strlen(text), 8u);
    EXPECT_EQ(text[2], ':');
}

TEST(Keyboard, ScancodeTableAndScriptedKeys) {
    TestHost host;
    const u8 *table = hostGetScancodeTable();
    ASSERT_NE(table, nullptr);
    // Sums such as SC_A + 25 rely on runs of neighbouring scancodes and key codes: 64 + 25 = 89.
    // The last two rows expect 0, the answer for a scancode without a key code.
    struct Key {
        int scancode;
        u8 keyCode;
    } keys[] = {
        {SC_LSHIFT, 1},     {SC_RALT, 6},   {SC_CAPSLOCK, 11}, {SC_ESCAPE, 16},  {SC_ENTER, 19}, {SC_UP, 26},
        {SC_RIGHT, 29},     {SC_SPACE, 30}, {SC_F1, 32},       {SC_F1 + 11, 43}, {SC_0, 48},     {SC_1, 49},
        {SC_1 + 8, 57},     {SC_A, 64},     {SC_A + 25, 89},   {SC_SLASH, 106},  {SC_KP_0, 112}, {SC_KP_1 + 8, 121},
        {SC_KP_ENTER, 128}, {0, 0},         {255, 0},
    };
    for (const Key &k : keys) EXPECT_EQ(table[k.scancode], k.keyCode) << k.scancode;
    for (int s = 0; s < 256; ++s) EXPECT_LE(table[s], 131) << s;

    EXPECT_EQ(hostGetKeyState()[SC_A], 0);
    linuxHostSetKey(SC_A, true);
    linuxHostSetKey(300, true);  // out of range: ignored
    const u8 *state = hostGetKeyState();
    EXPECT_EQ(state[SC_A], 0x80);
    linuxHostSetKey(SC_A, false);
    EXPECT_EQ(hostGetKeyState()[SC_A], 0);

    // A press shorter than a frame is seen by the next poll, its release by
    // the poll after; a key held from before makes no new press.
    struct Step {
        std::vector<bool> changes;  // down, up, ... before the poll
        u8 polled;
    } steps[] = {
        {{true, false}, 0x80}, {{}, 0},        {{true, false, true}, 0x80}, {{}, 0x80},
        {{false}, 0},          {{true}, 0x80}, {{true, false}, 0},          {{}, 0},
    };
    // The steps share one key, so each starts from what the last one left and their order matters.
    // Poll 5 leaves the key held; before poll 6 the extra down is no new press, so the release
    // shows at once as 0. Before poll 0 the key was up, so the same changes give 0x80 first.
    for (size_t i = 0; i < std::size(steps); ++i) {
        for (bool down : steps[i].changes) linuxHostSetKey(SC_A + 1, down);
        EXPECT_EQ(hostGetKeyState()[SC_A + 1], steps[i].polled) << "poll " << i;
    }
}

TEST(InputDevices, NoneByDefaultAndScriptedRecords) {
    TestHost host;
    EXPECT_EQ(hostDeviceCount(), 0);
    // A non-null junk value, so the check below proves that a failed call sets the pointer to
    // null.
    HostDeviceInput *inputs = reinterpret_cast<HostDeviceInput *>(1);
    EXPECT_FALSE(hostGetDeviceInputs(&inputs, 0));
    EXPECT_EQ(inputs, nullptr);
    EXPECT_FALSE(hostDeviceValid(0));

    HostDeviceInput button{};
    button.kind = 1;
    button.value = 1;
    HostDevicePicture picture{};
    // The pads carry the addresses of button and picture, and the same addresses come back from
    // the host, so both must outlive the use of the pads. pads[1] is marked invalid but still
    // counts as a device.
    LinuxHostDevice pads[2];
    pads[0].inputs = &button;
    pads[0].pictures = &picture;
    pads[1].valid = false;
    linuxHostSetDevices(pads, 2);
    EXPECT_EQ(hostDeviceCount(), 2);
    ASSERT_TRUE(hostGetDeviceInputs(&inputs, 0));
    EXPECT_EQ(inputs, &button);
    HostDevicePicture *pictures = nullptr;
    EXPECT_TRUE(hostGetDevicePicture(&pictures, 0));
    EXPECT_EQ(pictures, &picture);
    HostDeviceRegion *regions = reinterpret_cast<HostDeviceRegion *>(1);
    hostGetDeviceRegions(&regions, 0);
    EXPECT_EQ(regions, nullptr);
    EXPECT_TRUE(hostDeviceValid(0));
    EXPECT_FALSE(hostDeviceValid(1));
    EXPECT_FALSE(hostDeviceValid(2));
}

TEST(Maths, ForwardsToTheCLibrary) {
    TestHost host;
    EXPECT_DOUBLE_EQ(hostTan(0.5), std::tan(0.5));
    EXPECT_DOUBLE_EQ(hostPow(2.0, 0.45), std::pow(2.0, 0.45));
    EXPECT_DOUBLE_EQ(hostSqrt(2.0), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(hostFabs(-3.25), 3.25);
}

TEST(Memory, LargeBlocksAreAlignedAndUsable) {
    TestHost host;
    // Sizes on both sides of the 64-byte alignment, plus 1 MiB.
    for (u32 size : {1u, 63u, 64u, 65u, 1u << 20}) {
        auto *block = static_cast<u8 *>(hostAllocLarge(size));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u) << size;
        std::memset(block, 0xAB, size);
        hostFreeLarge(block);
    }
    void *small = hostAlloc(0);  // a zero-sized request still gives a block to free
    EXPECT_NE(small, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % alignof(std::max_align_t), 0u);
    hostFree(small);
}

TEST(Log, LinesAreCapturedAndNullIsIgnored) {
    TestHost host;
    hostLog("cd read: sector=16 cnt=1");
    hostLog(nullptr);
    hostLogRaw("raw");
    std::vector<std::string> lines = host.logLines();
    // Comparing the whole list checks order and count too: the null call must not add even an
    // empty line, and raw text lands in the same list as the other lines.
    EXPECT_EQ(lines, (std::vector<std::string>{"cd read: sector=16 cnt=1", "raw"}));
}
