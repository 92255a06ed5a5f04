// The render worker: the renderer's calls that change its state (draw lists,
// clears, target changes, tile uploads, presents) run in order on a thread
// of their own, so that the core composes the next frame while the last one
// is drawn. Calls that read the renderer or hand out its memory wait until
// everything queued before them has run, so callers see the same renderer
// as without the worker. PCFX_RENDER_THREAD=0 in the environment, or
// hostRenderSetWorker(0), keeps every call on the caller's thread.
#pragma once
#include <functional>

namespace render {

// Runs the call on the worker after everything queued before it, or at once
// when the worker is off.
void post(std::function<void()> call);
// Returns when everything queued has run.
void drain();
// A frame boundary was queued (a clear or a present): waits until the worker
// has finished everything before the boundary queued last, so the caller
// runs at most one frame ahead of what is drawn.
void frameQueued();

}  // namespace render

// 1: the worker runs the queued calls (the default unless PCFX_RENDER_THREAD=0);
// 0: each call runs on the caller's thread. Waits for the queue first.
void hostRenderSetWorker(int on);
int hostRenderWorker();
