// The real discs and the two KING benchmark discs run once on the reference paths, drawn on the calling
// thread with whole clears, and once on the fast ones with the render worker:
// every frame's picture must match byte for byte, and so must the machine
// (processor record, RAM, KRAM, video memories, colour encoder): after every
// frame by two independent 64-bit digests of its bytes, after the last
// frame byte for byte.
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/speed_paths.h"
#include "disc_run.h"
#include "king/king.h"
#include "render/render_dump.h"
#include "render/render_worker.h"
#include "machine/v810.h"
#include "video/vce.h"
#include "video/vdc.h"

namespace {

// The benchmark discs do the same work on every pass: fewer frames show it.
bool benchmarkDisc(const std::string &name) { return name == "bitmaploop" || name == "sharedpages"; }
long framesOf(const std::string &name) { return benchmarkDisc(name) ? 120 : 300; }

// The machine's state as bytes: the processor without its pointers, then the memories.
std::vector<u8> machineBytes() {
    std::vector<u8> out;
    auto add = [&](const void *p, size_t n) {
        const u8 *b = static_cast<const u8 *>(p);
        out.insert(out.end(), b, b + n);
    };
    const V810Core &c = gCpu;
    add(&c.eventClock, sizeof c.eventClock);
    add(&c.stall, sizeof c.stall);
    add(&c.budget, sizeof c.budget);
    const u8 flags[4] = {c.cy, c.ov, c.s, c.z};
    add(flags, 4);
    add(&c.pc, sizeof c.pc);
    add(c.r, sizeof c.r);
    add(c.sr, sizeof c.sr);
    add(&c.interruptLevel, sizeof c.interruptLevel);
    add(c.events, sizeof c.events);
    add(&c.head, sizeof c.head);
    add(&c.stopRequest, sizeof c.stopRequest);
    add(c.backupMemory, sizeof c.backupMemory);
    add(c.ram, kBusRamSize);
    add(gKing.kram, 0x100000);
    add(gKing.regs, sizeof gKing.regs);
    add(gVdcPair->a.vram, sizeof gVdcPair->a.vram);
    add(gVdcPair->b.vram, sizeof gVdcPair->b.vram);
    add(gVdcPair->a.satb, sizeof gVdcPair->a.satb);
    add(gVdcPair->b.satb, sizeof gVdcPair->b.satb);
    add(gVce.registers, sizeof gVce.registers);
    add(gVce.palette, sizeof gVce.palette);
    return out;
}

// The frame's used rectangle, row by row.
std::vector<u32> framePixels(const HeadlessFrame &f) {
    std::vector<u32> out;
    for (int y = 0; y < f.height; ++y) out.insert(out.end(), f.pixels + y * f.pitch, f.pixels + y * f.pitch + f.width);
    return out;
}

// A real disc, or one of the benchmark discs the build assembles.
std::string discPath(const std::string &name) {
    const std::string built = std::string(PCFX_KING_DISCS_DIR) + "/" + name + "/" + name + ".cue";
    if (benchmarkDisc(name)) {
        if (std::filesystem::exists(built)) return built;
        ADD_FAILURE() << "the benchmark disc " << name << " was not built (no real discs to take its header from)";
        return "";
    }
    return discImage(name);
}

struct Digest {
    u64 a, b;
    bool operator==(const Digest &) const = default;
};

// FNV-1a and a multiply-rotate sum over 64-bit words: a change that fools one rarely fools both.
Digest digest(const std::vector<u8> &bytes) {
    u64 a = 0xCBF29CE484222325ull, b = 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        u64 w;
        std::memcpy(&w, bytes.data() + i, 8);
        a = (a ^ w) * 0x100000001B3ull;
        b = ((b + w) * 0xFF51AFD7ED558CCDull);
        b ^= b >> 29;
    }
    for (; i < bytes.size(); ++i) a = (a ^ bytes[i]) * 0x100000001B3ull;
    return {a, b};
}

struct Recording {
    std::vector<std::vector<u32>> frames;
    std::vector<int> widths;
    std::vector<Digest> states;
    std::vector<u8> lastState;
};

class ReferencePaths : public ::testing::TestWithParam<const char *> {
protected:
    int worker = hostRenderWorker();
    void TearDown() override {
        gSpeedPaths = SpeedPaths{};
        hostRenderSetWorker(worker);
        hostRenderSetClearDrawnOnly(1);
    }

    // One run of the disc from boot with pads that page and press buttons.
    Recording record(const SpeedPaths &paths, bool renderWorker) {
        hostRenderSetWorker(renderWorker);
        Recording rec;
        std::string disc = discPath(GetParam());
        if (disc.empty()) return rec;
        HeadlessMachine machine;
        HeadlessConfig config;
        config.disc = disc;
        std::string error;
        if (!machine.start(config, &error)) {
            ADD_FAILURE() << error;
            return rec;
        }
        // After the host is built: building it reads the run options from the environment.
        gSpeedPaths = paths;
        hostRenderSetClearDrawnOnly(renderWorker);
        PadScript pads;
        EXPECT_TRUE(pads
                        .parse("60 1 UP\n90 1 -\n120 1 DOWN+I\n150 2 II+RUN\n180 1 SELECT+VI\n210 1 UP+V\n240 1 -\n"
                               "240 2 -\n",
                               &error))
            << error;
        u32 held[2] = {0, 0};
        const long frames = framesOf(GetParam());
        for (long frame = 1; frame <= frames; ++frame) {
            pads.apply(frame, held);
            machine.setPad(0, held[0]);
            machine.setPad(1, held[1]);
            if (!machine.runFrame(&error)) {
                ADD_FAILURE() << "frame " << frame << ": " << error;
                break;
            }
            HeadlessFrame f = machine.frame();
            rec.frames.push_back(framePixels(f));
            rec.widths.push_back(f.width);
            std::vector<u8> state = machineBytes();
            rec.states.push_back(digest(state));
            if (frame == frames) rec.lastState = std::move(state);
        }
        machine.stop();
        return rec;
    }
};

TEST_P(ReferencePaths, EveryFrameAndStateMatch) {
    Recording plain = record(plainSpeedPaths(), false);
    Recording fast = record(SpeedPaths{}, true);
    ASSERT_EQ(plain.frames.size(), static_cast<size_t>(framesOf(GetParam())));
    ASSERT_EQ(fast.frames.size(), plain.frames.size());
    for (size_t i = 0; i < plain.frames.size(); ++i) {
        ASSERT_EQ(fast.widths[i], plain.widths[i]) << "frame " << i + 1;
        ASSERT_TRUE(fast.frames[i] == plain.frames[i]) << "pixels differ in frame " << i + 1;
        ASSERT_TRUE(fast.states[i] == plain.states[i]) << "machine state differs after frame " << i + 1;
    }
    EXPECT_TRUE(fast.lastState == plain.lastState);
}

INSTANTIATE_TEST_SUITE_P(Discs, ReferencePaths, ::testing::Values("hexview", "ctrlr", "bitmaploop", "sharedpages"));

}  // namespace
