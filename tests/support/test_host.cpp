/*
 * Puts a counter and a failure check in front of each slot of the real Linux host. The constructor
 * makes a temporary folder, builds the inner table on it, fills the outer table with one Wrapped
 * function per slot and installs that. The wrappers are plain functions without a context, so
 * counts, failure limits and the captured log live in the global gState, which is why a second
 * TestHost aborts.
 */
#include "support/test_host.h"

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "core/host.h"
#include "host_slots.h"

namespace {

// The counters are atomic and the log has a lock because worker threads may call slots and write
// log lines while the test reads them.
struct WrapState {
    const HostServices *inner = nullptr;
    std::atomic<long> calls[kHostSlotCount];
    std::atomic<long> failAfter[kHostSlotCount];  // < 0: never fails
    std::mutex logLock;
    std::vector<std::string> log;
    bool echo = false;
};

WrapState gState;
TestHost *gLive = nullptr;

template <int Slot, typename Fn>
struct Wrapped;

// The slot number is a template argument, so each slot gets its own function even when two share a
// signature.
template <int Slot, typename R, typename... A>
struct Wrapped<Slot, R (*)(A...)> {
    static R call(A... args) {
        // n is the count before this call: with a limit of 2, calls 0 and 1 pass and the third
        // fails. Failed calls are counted too.
        long n = gState.calls[Slot].fetch_add(1);
        long after = gState.failAfter[Slot].load();
        if (after >= 0 && n >= after) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        R (*fn)(A...);
        // The pointer is fetched by position on each call, so a test may replace a slot in inner
        // at any time. This needs a table made of nothing but pointers in slot order: with 8-byte
        // pointers, slot 3 is at byte 24.
        std::memcpy(&fn, reinterpret_cast<const char *>(gState.inner) + Slot * sizeof(void *), sizeof fn);
        return fn(args...);
    }
};

}  // namespace

TestHost::TestHost(const TestHostOptions &options) {
    if (gLive) {
        std::fprintf(stderr, "TestHost: only one may exist at a time\n");
        std::abort();
    }
    gLive = this;
    for (int i = 0; i < kHostSlotCount; ++i) {
        gState.calls[i].store(0);
        gState.failAfter[i].store(-1);
    }
    gState.log.clear();
    gState.echo = options.echoLog;

    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pcfx-test-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!mkdtemp(name.data())) {
        std::perror("TestHost: mkdtemp");
        std::abort();
    }
    posixBase_ = std::filesystem::canonical(name.data()).string() + "/";
    wavPath_ = posixBase_ + options.wavName;

    LinuxHostOptions host;
    host.baseDir = posixBase_;
    host.virtualClock = options.virtualClock;
    host.sound = options.sound;
    host.wavPath = wavPath_;
    host.frameLimit = options.frameLimit;
    host.logCapture = [](const char *line) {
        std::lock_guard<std::mutex> lock(gState.logLock);
        gState.log.emplace_back(line);
        if (gState.echo) std::fprintf(stderr, "[log] %s\n", line);
    };
    if (!linuxHostBuild(host, &inner)) {
        std::fprintf(stderr, "TestHost: the host could not be built\n");
        std::abort();
    }
    posixBase_ = linuxHostBaseDirPosix();
    // Must be set before hostInstall, since the wrappers read the real slots through it.
    gState.inner = &inner;
#define PCFX_WRAP_SLOT(name) outer_.name = &Wrapped<PCFX_HOST_SLOT_INDEX(name), decltype(HostServices::name)>::call;
    PCFX_HOST_SLOTS(PCFX_WRAP_SLOT)
#undef PCFX_WRAP_SLOT
    hostInstall(&outer_);
}

TestHost::~TestHost() {
    // The file size limit belongs to the process and would carry over into the next test.
    // gState.inner is cleared only after the shutdown, so a worker still running can finish its
    // slot calls.
    clearFailures();
    linuxHostShutdown();
    hostInstall(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(posixBase_, ignored);
    gState.inner = nullptr;
    gLive = nullptr;
}

void TestHost::failSlot(int slot, long afterCalls) {
    if (slot < 0 || slot >= kHostSlotCount) return;
    // The limit is stored as an absolute count: after 5 calls, afterCalls of 2 stores 7, so two
    // more succeed. A negative argument becomes 0, because a negative limit means that the slot
    // never fails.
    gState.failAfter[slot].store(afterCalls < 0 ? 0 : gState.calls[slot].load() + afterCalls);
}

void TestHost::clearFailures() {
    for (auto &f : gState.failAfter) f.store(-1);
    limitFileSize(-1);
}

void TestHost::limitFileSize(long bytes) {
    // Read once, before the first change, so each later call starts from the process's own limit.
    // Only the soft limit is lowered, which lets it be raised again.
    static rlimit original = [] {
        rlimit r{};
        getrlimit(RLIMIT_FSIZE, &r);
        return r;
    }();
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    rlimit r = original;
    if (bytes >= 0) r.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &r);
}

long TestHost::calls(int slot) const { return slot >= 0 && slot < kHostSlotCount ? gState.calls[slot].load() : 0; }

void TestHost::resetCalls() {
    for (int i = 0; i < kHostSlotCount; ++i) {
        // A pending failure keeps its distance when the count restarts: limit 7 at count 5 becomes
        // 2. A limit already reached becomes 0, so the slot goes on failing.
        long after = gState.failAfter[i].load();
        long n = gState.calls[i].exchange(0);
        if (after >= 0) gState.failAfter[i].store(after > n ? after - n : 0);
    }
}

// Calls inner directly, so it is neither counted nor stopped by failSlot; sleep does the same.
void TestHost::postEvent(u32 code, intptr_t a, intptr_t b) { inner.hostPostEvent(code, a, b, 0); }
void TestHost::setKey(int scancode, bool down) { linuxHostSetKey(scancode, down); }
// The host takes a total, so the frames already counted are added: 3 more after 10 gives 13.
void TestHost::setFrameLimit(long calls) { linuxHostSetFrameLimit(linuxHostFrameCount() + calls); }
void TestHost::sleep(int milliseconds) { inner.hostSleep(milliseconds); }

std::string TestHost::posixPath(const std::string &relative) const { return posixBase_ + relative; }

std::string TestHost::corePath(const std::string &relative) const {
    std::string path = "C:" + posixBase_ + relative;
    for (char &c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string TestHost::wavPath() const { return wavPath_; }

std::vector<std::string> TestHost::logLines() const {
    // The copy is made under the lock, so the caller can walk it while workers go on logging.
    std::lock_guard<std::mutex> lock(gState.logLock);
    return gState.log;
}

bool TestHost::logged(const std::string &text) const {
    std::lock_guard<std::mutex> lock(gState.logLock);
    for (const std::string &line : gState.log)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void TestHost::clearLog() {
    std::lock_guard<std::mutex> lock(gState.logLock);
    gState.log.clear();
}
