// Event queue, run control, pause notes, base folder and pointer position.
#include <atomic>
#include <deque>
#include <mutex>

#include "host_groups.h"

using namespace linuxhost;

namespace {

// The GUI pump drains the queue every frame; the cap only guards against a
// caller that posts without anyone polling.
constexpr std::size_t kQueueLimit = 65536;

std::mutex gQueueLock;
std::deque<HostEvent> gQueue;

std::atomic<long> gFrames{0};
std::atomic<bool> gStop{false};
std::atomic<long> gFrameLimit{-1};

std::mutex gNotesLock;
LinuxHostPauseNotes gPause;
int gMouseX = 0, gMouseY = 0;

void postEvent(u32 code, intptr_t a, intptr_t b, intptr_t) {
    std::lock_guard<std::mutex> lock(gQueueLock);
    if (gQueue.size() >= kQueueLimit) return;
    gQueue.push_back(HostEvent{code, a, b});
}

int pollEvent(HostEvent *event) {
    std::lock_guard<std::mutex> lock(gQueueLock);
    if (gQueue.empty()) return 0;
    if (event) *event = gQueue.front();
    gQueue.pop_front();
    return 1;
}

int keepRunning() {
    long frame = gFrames.fetch_add(1) + 1;
    if (gStop.load()) return 0;
    long limit = gFrameLimit.load();
    if (limit >= 0 && frame > limit) return 0;
    return 1;
}

void enterPause() {
    std::lock_guard<std::mutex> lock(gNotesLock);
    ++gPause.enters;
    gPause.paused = true;
}

void leavePause() {
    std::lock_guard<std::mutex> lock(gNotesLock);
    ++gPause.leaves;
    gPause.paused = false;
}

// A warped pointer reports its new place through the queue, as a moved one
// does, so keyboard and pad navigation take the same hover path.
void setMousePos(int x, int y) {
    {
        std::lock_guard<std::mutex> lock(gNotesLock);
        gMouseX = x;
        gMouseY = y;
    }
    postEvent(102, x, y, 0);  // MSG_POINTER_MOVE
}

}  // namespace

void linuxhost::eventsStart(const LinuxHostOptions &options) {
    eventsReset();
    gFrameLimit.store(options.frameLimit);
}

void linuxhost::eventsReset() {
    {
        std::lock_guard<std::mutex> lock(gQueueLock);
        gQueue.clear();
    }
    gFrames.store(0);
    gStop.store(false);
    std::lock_guard<std::mutex> lock(gNotesLock);
    gPause = LinuxHostPauseNotes{};
    gMouseX = gMouseY = 0;
}

void linuxHostRequestStop() { gStop.store(true); }
void linuxHostSetFrameLimit(long calls) { gFrameLimit.store(calls); }
long linuxHostFrameCount() { return gFrames.load(); }

LinuxHostPauseNotes linuxHostPauseNotes() {
    std::lock_guard<std::mutex> lock(gNotesLock);
    return gPause;
}

void linuxHostMousePos(int *x, int *y) {
    std::lock_guard<std::mutex> lock(gNotesLock);
    if (x) *x = gMouseX;
    if (y) *y = gMouseY;
}

void linuxhost::eventsFill(HostServices &table) {
    table.hostKeepRunning = keepRunning;
    table.hostPostEvent = postEvent;
    table.hostPollEvent = pollEvent;
    table.hostSetMousePos = setMousePos;
    table.hostEnterPause = enterPause;
    table.hostLeavePause = leavePause;
}
