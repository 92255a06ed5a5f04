// TestHost: the real Linux host set up for tests, wrapped so a test can count,
// fail and replace slots. Build one per test (a gtest fixture member is fine);
// only one may exist at a time.
//
//   TestHost host;                 // builds the table and installs it (hostInstall)
//                                  // virtual clock, empty temporary base folder,
//                                  // log lines captured, sound to a null sink
//   host.failSlot(&HostServices::hostFileOpen);      // every call fails: returns 0 / NULL,
//                                                    // a void slot does nothing
//   host.failSlot(&HostServices::hostFileWrite, 2);  // 2 calls work, the later ones fail
//   host.clearFailures();
//   host.calls(&HostServices::hostAlloc);            // calls so far (failed ones included)
//   host.resetCalls();
//   host.inner.hostCdExecute = myFakeExecute;         // replace a slot; counting and
//                                                    // failing still apply around it
//   host.postEvent(201, 64, 0);                      // script a host event
//   host.setKey(SC_A, true);                         // key state for hostGetKeyState
//   host.setFrameLimit(3);                           // hostKeepRunning: 3 times 1, then 0
//   host.sleep(16);                                  // advance the virtual clock 16 ms
//   host.corePath("sram\\x.bin")                      // "C:\tmp\pcfx-test-ab12\sram\x.bin"
//   host.posixPath("sram/x.bin")                     // "/tmp/pcfx-test-ab12/sram/x.bin"
//   host.logged("cd read")                           // some captured line contains the text
//   coreEntry(host.table(), overrides, nullptr, &launch);
//
// The destructor shuts the host down (sound buffers stopped, workers joined,
// files closed), uninstalls the table and removes the temporary folder.
#pragma once
#include <string>
#include <vector>

#include "core/host_services.h"
#include "input/scancodes.h"
#include "linux_host.h"

struct TestHostOptions {
    bool virtualClock = true;
    LinuxSoundSink sound = LinuxSoundSink::Null;
    std::string wavName = "sound.wav";  // in the base folder, for LinuxSoundSink::Wav
    long frameLimit = -1;               // hostKeepRunning calls answered 1; < 0 = no limit
    bool echoLog = false;               // also print captured lines on stderr
};

class TestHost {
public:
    TestHost() : TestHost(TestHostOptions{}) {}
    explicit TestHost(const TestHostOptions &options);
    ~TestHost();
    TestHost(const TestHost &) = delete;
    TestHost &operator=(const TestHost &) = delete;

    // The real host's slots; tests may overwrite any of them.
    HostServices inner{};

    HostServices *table() { return &outer_; }

    // Slots by number (0..151) or by member: &HostServices::hostFileOpen.
    template <typename M>
    static int slot(M HostServices::*member) {
        static const HostServices probe{};
        return static_cast<int>((reinterpret_cast<const char *>(&(probe.*member)) -
                                 reinterpret_cast<const char *>(&probe)) /
                                sizeof(void *));
    }
    void failSlot(int slot, long afterCalls = 0);
    template <typename M>
    void failSlot(M HostServices::*member, long afterCalls = 0) {
        failSlot(slot(member), afterCalls);
    }
    void clearFailures();
    // Every file of the process holds at most `bytes` from now on, as on a
    // disc that fills up: a write past it fails, and so does the close that
    // flushes a buffer past it. Negative lifts the limit (clearFailures too).
    void limitFileSize(long bytes);
    long calls(int slot) const;
    template <typename M>
    long calls(M HostServices::*member) const {
        return calls(slot(member));
    }
    void resetCalls();

    void postEvent(u32 code, intptr_t a, intptr_t b);
    void setKey(int scancode, bool down);
    void setFrameLimit(long calls);
    void sleep(int milliseconds);  // the host's hostSleep: moves the virtual clock

    const std::string &baseDir() const { return posixBase_; }  // ends with '/'
    std::string posixPath(const std::string &relative) const;  // base + relative
    std::string corePath(const std::string &relative) const;   // core form, '/' becomes '\'
    std::string wavPath() const;

    std::vector<std::string> logLines() const;
    bool logged(const std::string &text) const;
    void clearLog();

private:
    HostServices outer_{};
    std::string posixBase_;
    std::string wavPath_;
};
