// Helpers of the renderer's tests: the test host, command lists, pixels.
#pragma once
#include <cstring>
#include <vector>

#include "core/host.h"
#include "host_parts.h"
#include "render/render_dump.h"
#include "support/test_host.h"

namespace rendertest {

// The test host with the renderer back in its first state. Tests replace
// slots in table (the real host's slots behind the counting layer).
struct RenderHost {
    TestHost test;
    HostServices &table;
    RenderHost() : table(test.inner) {}
};

inline DrawCommand cmd(u32 code, std::initializer_list<i64> words = {}) {
    DrawCommand c;
    std::memset(&c, 0, sizeof c);
    c.code = code;
    int i = 0;
    for (i64 w : words) c.word[i++] = static_cast<u32>(w);
    return c;
}

// Runs a list of commands as one submission, closed by DL_END.
inline void submit(std::vector<DrawCommand> list) {
    list.push_back(cmd(0));
    hostSubmitDrawList(list.data(), &list.back());
}

inline u32 pixelAt(u32 surface, int x, int y) {
    const u32 *p = nullptr;
    int w = 0, h = 0;
    if (!hostRenderPixels(surface, &p, &w, &h) || x < 0 || y < 0 || x >= w || y >= h) return 0xDEADBEEF;
    return p[y * w + x];
}

inline int markAt(u32 surface, int x, int y) {
    int w = 0, h = 0;
    const u8 *m = hostRenderMarks(surface, &w, &h);
    if (!m || x < 0 || y < 0 || x >= w || y >= h) return -1;
    return m[y * w + x];
}

}  // namespace rendertest
