/*
 * Gives the core a table of host services made from POSIX files, standard mutexes and threads, so
 * that CD code runs against a temporary folder. The constructor fills the table, lets
 * hostFillCdrom add the drive calls and installs it; the destructor removes the drives and the
 * folder. Files, mutexes and workers are handed out as numbers counted from 1, with 0 for failure,
 * and looked up in maps that each have their own lock. The table holds plain function pointers, so
 * this state is global, and two hosts alive at once would share it.
 */
#include "cd_test_host.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "cdrom/disc_images.h"
#include "core/host.h"
#include "host_parts.h"

bool gCdTestFailWrites = false;

namespace {

std::mutex gLogLock;
std::vector<std::string> gLog;
std::string gBase;

// Turns a core path into a Linux one: "C:\tmp\d.cue" becomes "/tmp/d.cue". Only the letter C is
// dropped, and null becomes an empty path, which then fails to open.
std::string posix(const char *path) {
    std::string p = path ? path : "";
    if (p.size() >= 2 && (p[0] == 'C' || p[0] == 'c') && p[1] == ':') p.erase(0, 2);
    for (char &c : p)
        if (c == '\\') c = '/';
    return p;
}

std::mutex gFileLock;
std::map<u32, FILE *> gFiles;
u32 gNextHandle = 1;

u32 fileOpen(const char *path, const char *mode) {
    std::string m = mode;
    if (m == "wt") m = "w";
    FILE *f = std::fopen(posix(path).c_str(), m.c_str());
    if (!f) return 0;
    std::lock_guard<std::mutex> hold(gFileLock);
    u32 h = gNextHandle++;
    gFiles[h] = f;
    return h;
}

// The lock covers the lookup only. The caller uses the FILE after it is released, so a handle must
// not be closed while another thread still works with it.
FILE *fileOf(u32 h) {
    std::lock_guard<std::mutex> hold(gFileLock);
    auto it = gFiles.find(h);
    return it == gFiles.end() ? nullptr : it->second;
}

// The size comes from the file system, so bytes still waiting in the stdio buffer are not counted.
u32 fileSize(u32 h) {
    struct stat st;
    FILE *f = fileOf(h);
    return f && fstat(fileno(f), &st) == 0 ? static_cast<u32>(st.st_size) : 0;
}

int fileSeek(u32 h, i32 offset, int origin) {
    FILE *f = fileOf(h);
    return f && std::fseek(f, offset, origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET) == 0;
}

u32 fileRead(u32 h, void *buffer, u32 size) {
    FILE *f = fileOf(h);
    return f ? static_cast<u32>(std::fread(buffer, 1, size, f)) : 0;
}

u32 fileWrite(u32 h, const void *data, u32 size) {
    FILE *f = fileOf(h);
    // The first half is really written and the short count is the only sign of trouble: a write of
    // 2048 bytes returns 1024.
    if (gCdTestFailWrites) size /= 2;  // a full disc: the write stops half way
    return f ? static_cast<u32>(std::fwrite(data, 1, size, f)) : 0;
}

void fileClose(u32 h) {
    FILE *f;
    {
        std::lock_guard<std::mutex> hold(gFileLock);
        auto it = gFiles.find(h);
        // The handle leaves the map under the lock before fclose, so a second close of the same
        // number finds nothing and returns.
        if (it == gFiles.end()) return;
        f = it->second;
        gFiles.erase(it);
    }
    std::fclose(f);
}

int fileReplace(const char *temp, const char *final) {
    // rename puts the new file in place of an existing one in a single step, so a reader finds
    // either the old content or the new.
    return std::rename(posix(temp).c_str(), posix(final).c_str()) == 0;
}

void fileDelete(const char *path) { ::unlink(posix(path).c_str()); }

int pathType(const char *path) {
    struct stat st;
    if (::stat(posix(path).c_str(), &st) != 0) return 0;
    // Anything that exists but is not a regular file counts as 2, folders included.
    return S_ISREG(st.st_mode) ? 1 : 2;
}

// findFirst collects all matches at once and findNext only walks the list, so files added or
// deleted in between do not show. Nothing locks the slots, so a search number belongs to one
// thread at a time.
struct Search {
    std::vector<std::pair<std::string, bool>> entries;
    size_t next = 0;
};
Search gSearches[6];

bool fillEntry(int n, FindEntry *entry) {
    Search &s = gSearches[n];
    if (s.next >= s.entries.size()) return false;
    std::memset(entry, 0, sizeof *entry);
    entry->attributes = s.entries[s.next].second ? FIND_ATTR_FOLDER : FIND_ATTR_FILE;
    // A name longer than the field is cut, but it still ends in a zero.
    std::snprintf(entry->name, sizeof entry->name, "%s", s.entries[s.next].first.c_str());
    ++s.next;
    return true;
}

int findFirst(int n, FindEntry *entry, const char *folder, const char *pattern) {
    if (n < 1 || n > 5) return 0;
    gSearches[n] = Search{};
    DIR *dir = ::opendir(posix(folder).c_str());
    if (!dir) return 0;
    while (dirent *e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // Case is ignored, so "*.CUE" also finds "d.cue".
        if (fnmatch(pattern, name.c_str(), FNM_CASEFOLD) != 0) continue;
        struct stat st;
        std::string full = posix(folder) + "/" + name;
        bool folderEntry = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        gSearches[n].entries.push_back({name, folderEntry});
    }
    ::closedir(dir);
    return fillEntry(n, entry);
}

int findNext(int n, FindEntry *entry) { return n >= 1 && n <= 5 && fillEntry(n, entry); }

void findClose(int n) {
    if (n >= 1 && n <= 5) gSearches[n] = Search{};
}

void logLine(const char *line) {
    if (!line) return;
    std::lock_guard<std::mutex> hold(gLogLock);
    gLog.push_back(line);
}

std::mutex gMutexLock;
std::map<u32, std::unique_ptr<std::timed_mutex>> gMutexes;
u32 gNextMutex = 1;

u32 mutexCreate() {
    std::lock_guard<std::mutex> hold(gMutexLock);
    u32 h = gNextMutex++;
    gMutexes[h] = std::make_unique<std::timed_mutex>();
    return h;
}

// The pointer stays valid only until the handle is destroyed, so no thread may hold or wait for
// the mutex at that time.
std::timed_mutex *mutexOf(u32 h) {
    std::lock_guard<std::mutex> hold(gMutexLock);
    auto it = gMutexes.find(h);
    return it == gMutexes.end() ? nullptr : it->second.get();
}

void mutexDestroy(u32 h) {
    std::lock_guard<std::mutex> hold(gMutexLock);
    gMutexes.erase(h);
}

int mutexLock(u32 h, int timeout) {
    std::timed_mutex *m = mutexOf(h);
    if (!m) return 0;
    // A timeout of 0 or less tries once without waiting. The mutex is not recursive: a thread must
    // not lock it twice, and the thread that locked it must unlock it.
    return timeout <= 0 ? m->try_lock() : m->try_lock_for(std::chrono::milliseconds(timeout));
}

void mutexUnlock(u32 h) {
    if (std::timed_mutex *m = mutexOf(h)) m->unlock();
}

// One thread that works through its messages in order. The lock guards the queue and the stop
// flag; busy and abort are also touched without it. The condition variable serves both the worker
// waiting for messages and callers waiting for it to finish.
struct Worker {
    WorkerProc proc;
    void *context;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<int> messages;
    std::atomic<int> busy{0};
    volatile int abort = 0;
    bool stop = false;
    std::thread thread;

    void run() {
        for (;;) {
            int message;
            {
                std::unique_lock<std::mutex> hold(lock);
                wake.wait(hold, [&] { return stop || !messages.empty(); });
                if (messages.empty()) return;
                message = messages.front();
                messages.pop_front();
            }
            // Cleared for each message, so an abort meant for the previous one does not end this
            // one too.
            abort = 0;
            proc(context, message, &abort);
            {
                std::lock_guard<std::mutex> hold(lock);
                // A message may have been posted while proc ran. busy falls only when the queue is
                // empty, so with two messages posted it stays 1 until the second is done.
                if (messages.empty()) busy = 0;
            }
            wake.notify_all();
        }
    }
};

std::mutex gWorkerLock;
std::map<u32, std::shared_ptr<Worker>> gWorkers;
u32 gNextWorker = 1;

// The shared pointer keeps the worker alive for the caller even if another thread takes it out of
// the map.
std::shared_ptr<Worker> workerOf(u32 h) {
    std::lock_guard<std::mutex> hold(gWorkerLock);
    auto it = gWorkers.find(h);
    return it == gWorkers.end() ? nullptr : it->second;
}

u32 threadCreate(int, WorkerProc proc, void *context) {
    auto w = std::make_shared<Worker>();
    w->proc = proc;
    w->context = context;
    w->thread = std::thread([w] { w->run(); });
    std::lock_guard<std::mutex> hold(gWorkerLock);
    u32 h = gNextWorker++;
    gWorkers[h] = w;
    return h;
}

int threadBusy(u32 h) {
    auto w = workerOf(h);
    return w && w->busy ? 1 : 0;
}

int threadWait(u32 h) {
    auto w = workerOf(h);
    if (!w) return 0;
    std::unique_lock<std::mutex> hold(w->lock);
    w->wake.wait(hold, [&] { return !w->busy; });
    return 1;
}

void threadAbort(u32 h, int) {
    // This only raises the flag: proc has to look at it and return by itself, and queued messages
    // remain.
    if (auto w = workerOf(h)) w->abort = 1;
}

int threadPost(u32 h, int message, int) {
    auto w = workerOf(h);
    if (!w) return 0;
    {
        std::lock_guard<std::mutex> hold(w->lock);
        w->messages.push_back(message);
        // Set under the same lock as the push and before the wake-up, so a threadBusy or
        // threadWait right after the post already counts the new message.
        w->busy = 1;
    }
    w->wake.notify_all();
    return 1;
}

void threadDestroy(u32 h) {
    std::shared_ptr<Worker> w;
    {
        std::lock_guard<std::mutex> hold(gWorkerLock);
        auto it = gWorkers.find(h);
        if (it == gWorkers.end()) return;
        w = it->second;
        // Taken out of the map first, so that no later call finds the worker. Messages not yet
        // started are dropped, but a running one is finished before join returns. The worker's own
        // thread must not call this, as it cannot join itself.
        gWorkers.erase(it);
    }
    {
        std::lock_guard<std::mutex> hold(w->lock);
        w->stop = true;
        w->messages.clear();
    }
    w->wake.notify_all();
    w->thread.join();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const char *hostBase() { return gBase.c_str(); }

}  // namespace

CdTestHost::CdTestHost() {
    char pattern[] = "/tmp/pcfx-cdtest-XXXXXX";
    const char *dir = ::mkdtemp(pattern);
    baseDir = std::string(dir ? dir : "/tmp") + "/";
    gBase = baseDir;
    // malloc(0) may return null, which a caller would take for a lack of memory, so an empty
    // request gets one byte.
    table.hostAlloc = [](u32 size) { return std::malloc(size ? size : 1); };
    table.hostFree = [](void *p) { std::free(p); };
    table.hostAllocLarge = [](u32 size) { return std::malloc(size ? size : 1); };
    table.hostFreeLarge = [](void *p) { std::free(p); };
    table.hostPathType = pathType;
    table.hostFileOpen = fileOpen;
    table.hostFileSize = fileSize;
    table.hostFileReplace = fileReplace;
    table.hostFileSeek = fileSeek;
    table.hostFileRead = fileRead;
    table.hostFileWrite = fileWrite;
    table.hostFileDelete = fileDelete;
    table.hostFileClose = fileClose;
    table.hostFindFirst = findFirst;
    table.hostFindNext = findNext;
    table.hostFindClose = findClose;
    table.hostLog = logLine;
    table.hostLogRaw = logLine;
    table.hostMutexCreate = mutexCreate;
    table.hostMutexDestroy = mutexDestroy;
    table.hostMutexLock = mutexLock;
    table.hostMutexUnlock = mutexUnlock;
    table.hostThreadCreate = threadCreate;
    table.hostThreadBusy = threadBusy;
    table.hostThreadWait = threadWait;
    table.hostThreadAbort = threadAbort;
    table.hostThreadPost = threadPost;
    table.hostThreadDestroy = threadDestroy;
    table.hostSleep = sleepMs;
    table.hostBaseDir = hostBase;
    hostFillCdrom(table);
    hostInstall(&table);
    // The log is global and still holds the lines of the previous host.
    clearLog();
    gCdTestFailWrites = false;
}

CdTestHost::~CdTestHost() {
    // The drives go before the folder, so no image is still listed when its files are deleted. The
    // error code keeps remove_all from throwing out of the destructor.
    cdromRemoveAllDrives();
    std::error_code ec;
    std::filesystem::remove_all(baseDir, ec);
    gCdTestFailWrites = false;
}

// Returns a copy made under the lock, so workers can go on logging while a test reads it.
std::vector<std::string> CdTestHost::log() const {
    std::lock_guard<std::mutex> hold(gLogLock);
    return gLog;
}

void CdTestHost::clearLog() {
    std::lock_guard<std::mutex> hold(gLogLock);
    gLog.clear();
}

// The whole line must be equal, leading spaces included; a part of it does not match.
bool CdTestHost::logged(const std::string &line) const {
    std::lock_guard<std::mutex> hold(gLogLock);
    for (const std::string &l : gLog)
        if (l == line) return true;
    return false;
}
