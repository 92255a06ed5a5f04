// The video chips on the test host with stand-in surfaces: every host surface
// is a plain pixel array the test can read, and uploads are counted. For the
// register, cache and state tests that need no rendered picture.
#pragma once
#include <functional>
#include <map>
#include <vector>

#include "render/draw_list.h"
#include "support/test_host.h"
#include "video/vce.h"
#include "video/vdc.h"
#include "video/vdc_internal.h"
#include "video/video_settings.h"

struct FakeSurface {
    int width = 0, height = 0;
    std::vector<u32> pixels;
};

struct FakeSurfaces {
    static std::map<u32, FakeSurface> surfaces;
    static u32 nextHandle;
    static long uploads;
    static int preferredFormat;
    static void install(HostServices &table);
    static const FakeSurface *of(const Surface *surface);
    static u32 pixel(const Surface *surface, int x, int y);
};

// Settings the hand-checked pictures assume (a settings object is built when none exists).
void useVideoTestSettings(int colorCorrection);
// The render list and a fresh machine from the assembly, after its power-on reset.
void startVideoChips();
// The machine shut down, the render list and the settings gone.
void stopVideoChips();
// One frame by the machine's own frame and line steps: frame end, lines 0 to
// 262, beforeLine (may be empty) before each line's steps.
void runVideoFrame(const std::function<void(u32 line)> &beforeLine = nullptr);

class ChipRig {
public:
    ChipRig();
    ~ChipRig();
    TestHost host;
    Vdc &a() { return gVdcPair->a; }
    Vdc &b() { return gVdcPair->b; }
    void vce(u32 reg, u32 value);
    void vdc(int which, u32 reg, u32 value);
    void vram(int which, u32 address, const std::vector<u16> &words);
    void runFrame(const std::function<void(u32 line)> &beforeLine = nullptr) { runVideoFrame(beforeLine); }
};
