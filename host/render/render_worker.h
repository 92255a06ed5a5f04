// The render worker: the renderer's calls that change its state (draw lists,
// clears, target changes, tile uploads, presents) run in order on a thread
// of their own, so that the core composes the next frame while the last one
// is drawn. Calls that read the renderer or hand out its memory wait until
// everything queued before them has run, so callers see the same renderer
// as without the worker. PCFX_RENDER_THREAD=0 in the environment, or
// hostRenderSetWorker(0), keeps every call on the caller's thread.
//
// Queued calls wait in one of two lists, the one the core fills and the one
// the worker runs, both kept from frame to frame; the bytes a call carries
// are copied into its list. The worker is woken when the core has to wait for
// it (at a frame boundary, or to read the renderer), or when a list grows
// large, not for each call. After the caller has drawn a frame itself, the calls of
// the next frames run on its thread as they come, as with the worker off,
// timed there, until a frame is handed over again.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>

#include "core/types.h"

namespace render {

// Runs the call on the worker after everything queued before it, or at once
// when the worker is off.
void post(std::function<void()> call);
// The same for a call that takes bytes: they are copied now, and the call
// gets the copy (aligned for any type) and the five words.
using BytesCall = void (*)(const u32 *words, const void *bytes, size_t size);
void postBytes(BytesCall call, const u32 (&words)[5], const void *bytes, size_t size);
// Returns when everything queued has run.
void drain();
// A frame boundary was queued (a clear, or a present: present true). A
// present waits until the worker has finished the frame before (up to the
// present before it), so the caller runs at most one frame ahead of what is
// drawn, and wakes the worker to draw the frame it ends. A clear waits only
// when the worker is many clears behind.
void frameQueued(bool present);

// Whether handing frames to the worker pays is measured, not assumed: on a
// machine whose other cores are busy the worker shares the caller's core and
// only adds hand-overs. Frames are timed present to present in windows; now
// and then a window is drawn the other way (the caller drawing every frame
// itself), and the way whose last window was quicker is kept.
class HandOver {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kWindow = 32;  // frames a window
    static constexpr int kRetry = 64;   // windows before the other way is timed again

    // At a present: true when the caller draws the frame itself.
    bool present(Clock::time_point now) {
        if (frames_++ == 0) start_ = now;
        if (frames_ <= kWindow) return callerDraws_;
        cost_[callerDraws_] = now - start_;
        measured_[callerDraws_] = true;
        frames_ = 1;
        start_ = now;
        if (!measured_[!callerDraws_] || ++windows_ >= kRetry) {
            callerDraws_ = !callerDraws_;
            windows_ = 0;
        } else {
            callerDraws_ = cost_[true] < cost_[false];
        }
        return callerDraws_;
    }

private:
    bool callerDraws_ = false;
    int frames_ = 0, windows_ = 0;
    Clock::time_point start_{};
    Clock::duration cost_[2] = {};
    bool measured_[2] = {false, false};
};

}  // namespace render

// 1: the worker runs the queued calls (the default unless PCFX_RENDER_THREAD=0);
// 0: each call runs on the caller's thread. Waits for the queue first.
void hostRenderSetWorker(int on);
int hostRenderWorker();
