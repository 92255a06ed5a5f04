// Frames drawn again as they were: a clear and the lists after it onto one
// target are held until anything else happens; when they are the clear,
// starting state, commands and textures of the frame last drawn onto that
// target, and nothing has changed the target since, the target already holds
// their pixels and marks, and only the renderer state is put where the
// frame leaves it. A still picture then costs no drawing at all.
#include <algorithm>
#include <cstring>

#include "render/soft_render.h"

namespace render {

namespace {

bool gHoldFrames = true;

// The textures the frame can sample, other than its own target, with their versions.
std::vector<std::pair<u32, u64>> texturesOf(const HeldFrame &h) {
    std::vector<u32> handles;
    if (h.start.texture) handles.push_back(h.start.texture);
    for (const DrawCommand &c : h.commands)
        if (c.code == DL_STATE && c.word[0] == STATE_BIND && c.word[1]) handles.push_back(c.word[1]);
    std::sort(handles.begin(), handles.end());
    handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
    std::vector<std::pair<u32, u64>> out;
    for (u32 handle : handles) {
        if (handle == h.target) continue;  // drawn by the frame itself
        const SoftSurface *s = surfaceOf(handle);
        out.emplace_back(handle, s ? s->version : 0);
    }
    return out;
}

bool sameCommands(const std::vector<DrawCommand> &a, const std::vector<DrawCommand> &b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

bool sameHandles(const std::vector<std::pair<u32, u64>> &a, const std::vector<std::pair<u32, u64>> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto &x, const auto &y) { return x.first == y.first; });
}

}  // namespace

void setHoldFrames(bool on) {
    releaseHeld();
    gHoldFrames = on;
}

bool holdClear(u32 colour) {
    releaseHeld();
    Renderer &r = renderer();
    if (!gHoldFrames || !currentTarget()) return false;
    r.held.active = true;
    r.held.target = r.targetHandle;
    r.held.colour = colour;
    r.held.start = r.state;
    r.held.commands.clear();
    return true;
}

bool holdList(const DrawCommand *first, const DrawCommand *end) {
    Renderer &r = renderer();
    if (!r.held.active) return false;
    if (r.targetHandle != r.held.target || !currentTarget()) {
        releaseHeld();
        return false;
    }
    r.held.commands.insert(r.held.commands.end(), first, end + 1);
    return true;
}

void releaseHeld() {
    Renderer &r = renderer();
    HeldFrame &h = r.held;
    if (!h.active) return;
    h.active = false;
    SoftSurface *t = currentTarget();
    if (!t || r.targetHandle != h.target) return;  // cannot happen: a target change releases first
    std::vector<std::pair<u32, u64>> textures = texturesOf(h);
    auto last = std::find_if(r.drawn.begin(), r.drawn.end(), [&](const DrawnFrame &d) { return d.target == h.target; });
    const bool same = last != r.drawn.end() && last->colour == h.colour && last->start == h.start &&
                      last->targetVersion == t->version && sameCommands(last->commands, h.commands);
    if (same && last->textures == textures) {
        r.state = last->end;
        return;
    }
    // The same frame from textures of which only some rows changed: only the
    // target rows drawn from them are drawn again. The screen's own buffer
    // after a present is not the frame last drawn.
    std::vector<u8> &rows = r.frameRows;
    const bool some = same && !t->sharesPresented && !h.commands.empty() && sameHandles(last->textures, textures) &&
                      rowsFromChanged(h.start, h.commands.data(), &h.commands.back(), last->textures, rows);
    if (some && std::find(rows.begin(), rows.end(), 1) == rows.end()) {
        r.state = last->end;
        last->textures = std::move(textures);
        return;
    }
    if (some) onlyRows(&rows);
    clearTarget(h.colour);
    if (!h.commands.empty()) execute(h.commands.data(), &h.commands.back());
    onlyRows(nullptr);
    if (last == r.drawn.end()) last = r.drawn.insert(r.drawn.end(), DrawnFrame{});
    last->target = h.target;
    last->colour = h.colour;
    last->start = h.start;
    last->end = r.state;
    last->commands.swap(h.commands);
    last->textures = std::move(textures);
    last->targetVersion = t->version;
}

}  // namespace render
