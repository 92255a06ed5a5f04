// The input layer end to end on the controller test disc: keys through the
// host's key slots with the default preset, and a scripted game controller
// with its default binding, move the program's marks as the pad script does;
// pcfx.cfg is made on the first run, kept byte for byte by the next, and a
// damaged one neither stops the run nor loses what it holds.
#include <filesystem>
#include <fstream>

#include "disc_run.h"
#include "input/scancodes.h"
#include "input/input_device.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void spill(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class InputRun : public DiscRun {
protected:
    int port1 = -1, wordColumn = 0;
    fs::path data;

    void TearDown() override {
        machine.stop();
        if (!data.empty()) fs::remove_all(data);
    }

    fs::path dataFolder() {
        if (data.empty()) {
            data = fs::temp_directory_path() / ("pcfx-input-e2e-" + std::to_string(::getpid()));
            fs::remove_all(data);
            fs::create_directories(data);
        }
        return data;
    }

    void start(HeadlessConfig config) {
        config.scriptPads = false;
        boot("ctrlr", config);
        ScreenText idle = runUntil("FX Controller Test", 300);
        ASSERT_FALSE(HasFailure());
        port1 = idle.find("Port 1:");
        ASSERT_GE(port1, 0) << idle.dump();
        idle.find("(F)", &wordColumn);
    }

    // The seven hex digits that port 1 delivers, a few frames after a change.
    std::string word() {
        run(4);
        ScreenText text = screen();
        return text.at(port1 + 1, wordColumn, 7);
    }

    static std::string hex(u32 bits) {
        char out[8];
        std::snprintf(out, sizeof out, "%07X", bits);
        return out;
    }
};

TEST_F(InputRun, KeysOfTheDefaultPresetDriveTheFirstPad) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    struct Key {
        int scancode;
        u32 portBit;
    } keys[] = {
        {SC_A + ('D' - 'A'), 0x001},
        {SC_A + ('S' - 'A'), 0x002},
        {SC_A, 0x004},
        {SC_A + ('Q' - 'A'), 0x008},
        {SC_A + ('W' - 'A'), 0x010},
        {SC_A + ('E' - 'A'), 0x020},
        {SC_SPACE, 0x040},
        {SC_ENTER, 0x080},
        {SC_UP, 0x100},
        {SC_RIGHT, 0x200},
        {SC_DOWN, 0x400},
        {SC_LEFT, 0x800},
    };
    for (const Key &key : keys) {
        SCOPED_TRACE(key.scancode);
        machine.setKey(key.scancode, true);
        EXPECT_EQ(word(), hex(key.portBit)) << screen().dump();
        machine.setKey(key.scancode, false);
        EXPECT_EQ(word(), "0000000");
    }
    // Two keys held together, and LEFT with RIGHT cancelling each other.
    machine.setKey(SC_A + ('D' - 'A'), true);
    machine.setKey(SC_UP, true);
    EXPECT_EQ(word(), hex(0x101));
    machine.setKey(SC_UP, false);
    machine.setKey(SC_LEFT, true);
    machine.setKey(SC_RIGHT, true);
    EXPECT_EQ(word(), hex(0x001));
}

TEST_F(InputRun, AScriptedControllerWithItsDefaultBindingDrivesTheFirstPad) {
    // Two axes and twelve buttons, as a common pad reports them.
    std::vector<HostDeviceInput> inputs(14);
    for (size_t i = 0; i < inputs.size(); ++i) {
        HostDeviceInput &in = inputs[i];
        in.kind = i < 2 ? INPUT_AXIS : INPUT_BUTTON;
        in.index = static_cast<u32>(i < 2 ? i : i - 2);
        in.id = static_cast<u32>(i);
        in.next = i + 1 < inputs.size() ? &inputs[i + 1] : nullptr;
    }
    HeadlessConfig config;
    LinuxHostDevice pad;
    pad.inputs = inputs.data();
    config.devices.push_back(pad);
    ASSERT_NO_FATAL_FAILURE(start(config));
    struct Move {
        size_t input;
        i32 value;
        u32 portBit;
    } moves[] = {
        {2 + 1, 1000, 0x001},  // button 1: I
        {2 + 0, 1000, 0x002},  // button 0: II
        {2 + 8, 1000, 0x040},  // button 8: SELECT (twelve buttons)
        {2 + 9, 1000, 0x080},  // button 9: RUN
        {0, -1000, 0x800},     // axis 0 left
        {0, 1000, 0x200},      // axis 0 right
        {1, -1000, 0x100},     // axis 1 up
        {1, 1000, 0x400},      // axis 1 down
        {1, 400, 0},           // inside the dead zone
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(m.input);
        inputs[m.input].value = m.value;
        EXPECT_EQ(word(), hex(m.portBit)) << screen().dump();
        inputs[m.input].value = 0;
        EXPECT_EQ(word(), "0000000");
    }
    machine.stop();  // the records go with this test
}

TEST_F(InputRun, PcfxCfgIsMadeOnceKeptAsItIsAndSurvivesDamage) {
    HeadlessConfig config;
    config.dataDir = dataFolder().string();
    fs::path cfg = data / "pcfx.cfg";
    ASSERT_NO_FATAL_FAILURE(start(config));
    machine.stop();
    ASSERT_TRUE(fs::exists(cfg));
    std::string first = slurp(cfg);
    ASSERT_GT(first.size(), 20u);
    EXPECT_EQ(first.substr(0, 4), "BV10");
    EXPECT_FALSE(fs::exists(data / "pcfx.cfg.TMP"));

    ASSERT_NO_FATAL_FAILURE(start(config));
    machine.stop();
    EXPECT_EQ(slurp(cfg), first) << "a second run changed pcfx.cfg";

    // The user's map 0 binds only X to button I; the file is then cut inside
    // the GAMEPAD chunk. The whole chunk stays in use and the file on disk.
    std::string user = first.substr(0, 20);
    user += std::string("KEYBOARD\0\0\1\0\0\0\0\0", 16);
    const u32 pair[] = {87, 0x104, 0, 0};
    user.append(reinterpret_cast<const char *>(pair), sizeof pair);
    user += std::string("GAMEPAD\0\0\0\1\0\0\0\0\0", 16);
    user += std::string("\0\0\0", 3);  // cut inside the first route word
    spill(cfg, user);
    ASSERT_NO_FATAL_FAILURE(start(config));
    machine.setKey(SC_A + ('X' - 'A'), true);
    EXPECT_EQ(word(), hex(0x001));
    machine.setKey(SC_A + ('X' - 'A'), false);
    machine.setKey(SC_A + ('D' - 'A'), true);  // the preset's I is not in the user's map
    EXPECT_EQ(word(), "0000000");
    machine.setKey(SC_A + ('D' - 'A'), false);
    machine.stop();
    EXPECT_EQ(slurp(cfg), user) << "the damaged file was written over";

    spill(cfg, "not a chunk file at all");
    ASSERT_NO_FATAL_FAILURE(start(config));
    machine.setKey(SC_A + ('D' - 'A'), true);  // the presets apply
    EXPECT_EQ(word(), hex(0x001));
    machine.stop();
    EXPECT_EQ(slurp(cfg), "not a chunk file at all");
}

}  // namespace
