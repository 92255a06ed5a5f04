// Fill rates of the software renderer on a 1024 x 256 target, the size of the
// machine's frame surface: opaque fills, blend-3 textured quads as the video
// layers draw them, quads drawn through the mark test, and the picture scaled
// onto the screen, nearest and smooth.
#include <chrono>
#include <cstring>
#include <vector>

#include "bench/bench.h"
#include "render/render_worker.h"
#include "core/host.h"
#include "host_parts.h"
#include "render/render_dump.h"

namespace {

DrawCommand command(u32 code, std::initializer_list<u32> words) {
    DrawCommand c;
    std::memset(&c, 0, sizeof c);
    c.code = code;
    int i = 0;
    for (u32 w : words) c.word[i++] = w;
    return c;
}

// Runs the list over and over for the given time; megapixels per second.
double measure(const std::vector<DrawCommand> &list, double pixelsPerRun, double seconds) {
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    double runs = 0, elapsed = 0;
    do {
        for (int i = 0; i < 8; ++i) hostSubmitDrawList(list.data(), &list.back());
        render::drain();  // the worker has drawn them
        runs += 8;
        elapsed = std::chrono::duration<double>(clock::now() - start).count();
    } while (elapsed < seconds);
    return runs * pixelsPerRun / elapsed / 1e6;
}

void runRender(double seconds) {
    static HostServices table;
    std::memset(&table, 0, sizeof table);
    hostFillRender(table);
    hostInstall(&table);
    hostRenderReset();

    u32 target = 0, texture = 0;
    hostCreateRenderTarget(&target, 1024, 256, 10);
    hostCreateSurface(&texture, 512, 512, 10);
    std::vector<u32> texels(512 * 512);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<u32>(i * 2654435761u) | 0xFF000000u;
    for (size_t i = 0; i < texels.size(); i += 7) texels[i] &= 0x00FFFFFF;  // some transparent texels
    hostWriteSurfacePixels(texture, 0, 0, 512, 512, texels.data());
    hostSetRenderTarget(target);
    u32 black = 0xFF000000u;
    hostClear(&black);
    const double frame = 1024.0 * 256.0;
    double part = seconds / 7;

    std::vector<DrawCommand> fill = {
        command(5, {0}), command(6, {0}), command(13, {0xFF336699u}), command(3, {1}), command(16, {0, 0, 1024, 256}),
        command(4, {})};
    benchPrint("render.fill", measure(fill, frame, part), "Mpx/s");

    // The layer quad: a 256-texel row widened four times, as a 5 MHz picture is.
    std::vector<DrawCommand> blend3 = {command(5, {2, texture}),
                                       command(5, {1}),
                                       command(6, {3}),
                                       command(13, {0x80204060u}),
                                       command(3, {2}),
                                       command(17, {0, 0, 1024, 256, 0, 0, 256, 256}),
                                       command(4, {})};
    benchPrint("render.quad_blend3", measure(blend3, frame, part), "Mpx/s");

    // Marks first (once), then the colour pass tests them on every quad.
    std::vector<DrawCommand> marks = {command(2, {0}),
                                      command(2, {3}),
                                      command(8, {2, 16, 16}),
                                      command(5, {2, texture}),
                                      command(5, {1}),
                                      command(3, {2}),
                                      command(17, {0, 0, 1024, 256, 0, 0, 512, 256}),
                                      command(4, {}),
                                      command(2, {1})};
    hostSubmitDrawList(marks.data(), &marks.back());
    std::vector<DrawCommand> tested = {command(2, {3}),
                                       command(8, {4, 16, 208}),
                                       command(6, {0}),
                                       command(13, {0xFFFFFFFFu}),
                                       command(5, {2, texture}),
                                       command(5, {1}),
                                       command(3, {2}),
                                       command(17, {0, 0, 1024, 256, 0, 0, 1024, 256}),
                                       command(4, {})};
    benchPrint("render.quad_marked", measure(tested, frame, part), "Mpx/s");

    // The emulated picture scaled onto a 1280 x 960 screen, opaque.
    hostSetDisplayMode(1280, 960, 32, 60, 0x100, 1, 32);
    hostSetRenderTarget(0);
    std::vector<DrawCommand> scaled = {command(2, {2}),
                                       command(6, {0}),
                                       command(13, {0xFFFFFFFFu}),
                                       command(5, {2, texture}),
                                       command(5, {1}),
                                       command(3, {2}),
                                       command(17, {0, 0, 1280, 960, 0, 0, 320, 224}),
                                       command(4, {})};
    benchPrint("render.quad_scaled", measure(scaled, 1280.0 * 960.0, part), "Mpx/s");
    // The same with filtering on: every pixel mixes four texels.
    hostSetSurfaceFilter(texture, 1);
    benchPrint("render.quad_scaled_smooth", measure(scaled, 1280.0 * 960.0, part), "Mpx/s");
    hostSetSurfaceFilter(texture, 0);
    hostSetRenderTarget(target);

    // Text: one primitive of 64 glyph quads (8 x 16) from an alpha atlas, blended.
    u32 atlas = 0;
    hostCreateSurface(&atlas, 256, 256, 4);
    std::vector<u8> coverage(256 * 256);
    for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = static_cast<u8>(i * 37);
    hostWriteSurfacePixels(atlas, 0, 0, 256, 256, coverage.data());
    std::vector<DrawCommand> text = {command(2, {2}),        command(6, {2}), command(13, {0xFF20E0FFu}),
                                     command(5, {2, atlas}), command(5, {1}), command(3, {2})};
    for (u32 g = 0; g < 64; ++g)
        text.push_back(command(17, {g * 8 % 1016, g / 127 * 16, g * 8 % 1016 + 8, g / 127 * 16 + 16, g * 8 % 248, 0,
                                    g * 8 % 248 + 8, 16}));
    text.push_back(command(4, {}));
    benchPrint("render.text", measure(text, 64.0 * 8 * 16, part), "Mpx/s");

    // The layer quad again with rows shared by three helper threads.
    hostRenderSetThreads(3);
    benchPrint("render.quad_blend3_4threads", measure(blend3, frame, part), "Mpx/s");
    hostRenderSetThreads(0);
    hostRenderReset();
}

}  // namespace

PCFX_BENCH_GROUP(render, "render", runRender);
