// A small host table for the renderer's tests: plain memory, a silent log,
// and the software renderer's own slots. Replaceable slots stay settable.
#pragma once
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/host.h"
#include "host_parts.h"
#include "render/render_dump.h"

namespace rendertest {

inline void *testAlloc(u32 size) { return std::malloc(size ? size : 1); }
inline void testFree(void *block) { std::free(block); }
inline void testLog(const char *) {}

// not yet built: tests/support/test_host.h (host layer) - replace with it when it lands
struct RenderHost {
    HostServices table;
    RenderHost() {
        std::memset(&table, 0, sizeof table);
        table.hostAlloc = testAlloc;
        table.hostFree = testFree;
        table.hostLog = testLog;
        hostFillRender(table);
        hostRenderReset();
        hostInstall(&table);
    }
    ~RenderHost() { hostRenderReset(); }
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
