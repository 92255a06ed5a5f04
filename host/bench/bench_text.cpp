// pcfx-bench text: a full 640 x 480 screen of menu text in Liberation Sans
// 13 px, drawn through the core's font and render list into the software
// renderer every frame (clear, scene, text, present).
//   text.menu_glyphs: glyphs drawn per second.
//   text.menu_frames: such full screens per second.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/bench.h"
#include "core/host.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "linux_host.h"

namespace {

using Clock = std::chrono::steady_clock;

const char *const kLines[] = {
    "Fullscreen 640 x 480   Window 800 x 600   Desktop size   Keep aspect ratio",
    "Master volume  PSG volume  ADPCM volume  CD audio volume  Interpolation",
    "Load state  Save state  Screenshot  Reset game  Pause  Frame skip  Turbo",
    "Gamepad 1  Gamepad 2  Keyboard  Auto fire  Calibrate  Assign buttons",
};

void runText(double seconds) {
    // mkdtemp writes the unique name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/pcfx-bench-XXXXXX";
    if (!mkdtemp(folder)) return;
    LinuxHostOptions options;
    options.baseDir = folder;
    options.virtualClock = true;
    options.sound = LinuxSoundSink::None;
    HostServices table;
    if (!linuxHostBuild(options, &table)) return;
    hostInstall(&table);
    hostSetDisplayMode(640, 480, 32, 60, 0x010, 0, 0);
    gDrawList = new DrawList();
    gDrawList->open();
    Font *font = new Font();
    if (font->create("arial", 13, 0, 0, 32, 255)) {
        font->setAtlasFilter(0);
        const i32 line = font->lineHeight() + 1;
        // Only whole lines that fit are drawn. A line height of 15 gives a step of 16 and 30 rows,
        // the last starting at y = 464.
        const int rows = 480 / line;
        // Every frame draws the same rows, so the glyphs are counted once, before the clock
        // starts. Spaces are left out because they put no pixels on the screen.
        long glyphsPerFrame = 0;
        for (int r = 0; r < rows; ++r)
            for (const char *p = kLines[r % 4]; *p; ++p) glyphsPerFrame += *p != ' ';
        long frames = 0;
        auto start = Clock::now();
        double elapsed = 0;
        // Each pass is one complete frame, with all text between beginScene and endScene. The
        // clock is read after every frame, so even a very short run has one frame to divide by.
        do {
            gDrawList->beginScene();
            gDrawList->clear(0xFF2B1C93u);
            u32 colour = 0xFFE8E8E8u;
            font->setColour(&colour, 256);
            for (int r = 0; r < rows; ++r) font->drawText(4, r * line, kLines[r % 4]);
            gDrawList->endScene();
            gDrawList->present();
            ++frames;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < seconds);
        // The glyph rate is the frame rate times a constant: 30 rows of about 60 glyphs at 1000
        // frames a second would print 1.8.
        benchPrint("text.menu_glyphs", frames * glyphsPerFrame / elapsed / 1e6, "Mglyph/s");
        benchPrint("text.menu_frames", frames / elapsed, "frames/s");
    } else {
        std::fprintf(stderr, "pcfx-bench: no Liberation Sans for the text benchmark\n");
    }
    // The font and the draw list are released while the host is still installed, and the global is
    // cleared so that nothing keeps a dangling pointer.
    delete font;
    delete gDrawList;
    gDrawList = nullptr;
    linuxHostShutdown();
    hostInstall(nullptr);
    std::remove(folder);
}

}  // namespace

PCFX_BENCH_GROUP(text, "text", runText);
