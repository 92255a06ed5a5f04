// A small host table for the core frame's tests: malloc with counters and
// failure injection, an in-memory file system, a virtual microsecond clock,
// a recorded log and scripted frame, display and device answers.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/host_services.h"

struct FakeHost {
    HostServices table{};

    // Every slot call.
    long calls = 0;

    // Memory: the Nth allocation from now on (1-based) fails; 0 never.
    long allocCount = 0;
    long failAllocAt = 0;
    bool failAllAllocs = false;
    long liveBlocks = 0;
    std::map<void *, uint32_t> liveSizes;  // block -> size, to name a leak

    // Files: path -> bytes.
    std::map<std::string, std::vector<uint8_t>> files;
    struct Open {
        std::string path;
        bool write = false;
        size_t position = 0;
        bool lost = false;  // bytes past the budget were dropped: the close fails
    };
    std::map<uint32_t, Open> open;
    uint32_t nextHandle = 1;
    long writeBudget = -1;  // bytes that writes may still store; -1 unlimited
    // Past the budget writes still answer "all written" and the bytes are lost
    // until the close reports it, as a buffered stream on a full disc does.
    bool budgetFailsAtClose = false;
    bool failReplace = false;
    long replaceCalls = 0;
    long compressedWrites = 0;

    // Folder search results by folder text.
    std::map<std::string, std::vector<FindEntry>> folders;
    std::vector<FindEntry> searchEntries;
    size_t searchPosition = 0;

    // Workers: handles only, posted messages never run.
    bool failThreads = false;
    uint32_t threads = 0;
    uint32_t surfaces = 0;
    int displayModeSets = 0;  // hostSetDisplayMode calls accepted
    bool refuseDisplayMode = false;
    int modeWidth = 0, modeHeight = 0, modeCode = 0;  // the last mode set

    // Time.
    uint64_t now = 1000000;
    uint64_t tickStep = 5;  // each reading advances the clock
    long tickReads = 0;
    long sleeps = 0;
    long sleptMs = 0;

    // Log.
    std::vector<std::string> log;
    long nullLines = 0;

    // Run control and drawing.
    long keepRunningFrames = 3;  // hostKeepRunning answers 1 this many times
    long keepRunningCalls = 0;
    long beginScenes = 0, endScenes = 0, presents = 0, clears = 0;
    bool refuseBeginScene = false;
    std::vector<uint64_t> presentTimes;
    std::vector<long> drawnFrames;  // loop iteration of each present
    std::function<void(long)> onKeepRunning;
    long events = 0;
    std::vector<HostEvent> queue;
    int vsyncSet = -1;
    int volumeSet = -1;
    int leavePauses = 0;

    // Keyboard and devices.
    bool scancodeTable = true;
    uint8_t scancodes[256] = {};
    uint8_t keyState[256] = {};
    int deviceCount = 0;
    bool deviceInputsFail = false;
    std::vector<HostDeviceInput> deviceInputs;  // device 0's list (linked on install)

    // Display modes and CD drives.
    std::vector<DisplayMode> modes;
    int desktopDepth = 24;
    std::vector<uint32_t> driveLetters;  // drive i+1 has letter driveLetters[i]

    int hostVolume = 255;
    std::string baseDir = "C:\\base\\";

    FakeHost();
    // Makes this the table of the wrappers (gHost).
    void install();
    std::string fileText(const std::string &path) const;
};

// The host whose slots are live (one at a time).
extern FakeHost *gFake;
