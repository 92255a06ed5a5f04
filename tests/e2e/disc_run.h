// A real test disc booted through the headless driver, with helpers to run
// it until its screen shows a text and to read the screen.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "headless/headless_machine.h"
#include "headless/pad_script.h"
#include "screen_text.h"

// The disc image of one of the real test programs; empty (with a failure)
// when the discs folder is missing, so that no disc test passes by skipping.
inline std::string discImage(const std::string &name) {
    std::string path = std::string(PCFX_DISCS_DIR) + "/" + name + "/" + name + ".cue";
    if (std::string(PCFX_DISCS_DIR).empty() || !std::filesystem::exists(path)) {
        ADD_FAILURE() << "the real test disc " << name << " is missing (PCFX_DISCS_DIR='" << PCFX_DISCS_DIR << "')";
        return "";
    }
    return path;
}

// The raw bytes of a disc's data file.
inline std::string discBytes(const std::string &name) {
    std::ifstream in(std::string(PCFX_DISCS_DIR) + "/" + name + "/" + name + ".bin", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DiscRun : public ::testing::Test {
protected:
    HeadlessMachine machine;
    PadScript pads;
    u32 held[2] = {0, 0};
    long frame = 0;

    static HeadlessConfig padScriptConfig() {
        HeadlessConfig config;
        config.scriptPads = true;
        return config;
    }

    void boot(const std::string &name, HeadlessConfig config = padScriptConfig()) {
        std::string disc = discImage(name);
        ASSERT_FALSE(disc.empty());
        config.disc = disc;
        for (const char *const *line = kHeadlessPlainPicture; *line; ++line) config.overrides.push_back(*line);
        std::string error;
        ASSERT_TRUE(machine.start(config, &error)) << error;
    }

    void script(const std::string &text) {
        std::string error;
        ASSERT_TRUE(pads.parse(text, &error)) << error;
    }

    // Runs frames with the script's pads.
    void run(long frames) {
        for (long i = 0; i < frames; ++i) {
            ++frame;
            pads.apply(frame, held);
            machine.setPad(0, held[0]);
            machine.setPad(1, held[1]);
            std::string error;
            ASSERT_TRUE(machine.runFrame(&error)) << error;
        }
    }

    ScreenText screen() { return readScreen(machine.game(), fontGlyphs()); }

    // Runs until the screen shows the text (at most limit frames); the screen then.
    ScreenText runUntil(const std::string &text, long limit) {
        ScreenText shown;
        for (long i = 0; i < limit; i += 5) {
            run(5);
            if (HasFatalFailure()) return shown;
            shown = screen();
            if (shown.contains(text)) return shown;
        }
        ADD_FAILURE() << "\"" << text << "\" did not appear in " << limit << " frames; the screen reads:\n"
                      << shown.dump();
        return shown;
    }
};
