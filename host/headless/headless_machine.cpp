#include "headless/headless_machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cdrom/cd_drive.h"
#include "cdrom/disc_images.h"
#include "config/config_store.h"
#include "core/host.h"
#include "gui/render/draw_list.h"
#include "gui/render/surface.h"
#include "core/app.h"
#include "input/input.h"
#include "linux_host.h"
#include "machine/boot.h"
#include "machine/bus.h"
#include "machine/game_db.h"
#include "machine/machine.h"
#include "machine/play_time.h"
#include "machine/scheduler.h"
#include "render/image_png.h"
#include "render/render_dump.h"
#include "sound/sound.h"
#include "video/vce.h"
#include "video/vdc.h"

namespace {

HostServices gTable;

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pcfx-headless-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return "";
    return pattern;
}

// Why a disc that is in the drive does not boot, in the user's words.
std::string bootFailure(const std::string &disc) {
    if (gCdDrive.loadDisc() != 0) return disc + ": the disc's table of contents cannot be read";
    const CdToc *toc = gCdDrive.toc();
    int dataTrack = toc ? toc->firstDataTrack() : 0;
    if (dataTrack <= 0) return disc + ": not a PC-FX disc (no data track)";
    u8 buffer[4096];
    BootHeader header{};
    if (!findBootSector(buffer, &header)) {
        i32 start = toc->entries[dataTrack].startLba;
        if (gCdDrive.readSector(buffer, 2048, start, 0) != 0 || gCdDrive.readSector(buffer, 2048, start + 1, 0) != 0)
            return disc + ": the image is truncated (its first sectors cannot be read)";
        return disc + ": not a PC-FX disc (no PC-FX identification sector)";
    }
    if (header.loadAddress + static_cast<u64>(header.count) * 2048 > BusRamSize)
        return disc + ": the boot program does not fit into RAM";
    return disc + ": the boot program cannot be read (the image is truncated)";
}

// The pad script's buttons in PadWord order and the pad function each drives.
constexpr struct {
    const char *name;
    u32 function;
} kScriptButtons[12] = {
    {"I", PAD_FN_I},     {"II", PAD_FN_II},     {"SELECT", PAD_FN_SELECT}, {"RUN", PAD_FN_RUN},
    {"UP", PAD_FN_UP},   {"RIGHT", PAD_FN_RIGHT}, {"DOWN", PAD_FN_DOWN},   {"LEFT", PAD_FN_LEFT},
    {"III", PAD_FN_III}, {"IV", PAD_FN_IV},     {"V", PAD_FN_V},           {"VI", PAD_FN_VI},
};

} // namespace

HeadlessMachine::~HeadlessMachine() { stop(); }

std::vector<std::string> HeadlessMachine::log() const {
    std::lock_guard<std::mutex> hold(logLock_);
    return log_;
}

bool HeadlessMachine::start(const HeadlessConfig &config, std::string *error) {
    stop();
    auto fail = [&](const std::string &message) {
        if (error) *error = message;
        stop();
        return false;
    };

    std::error_code ec;
    if (!std::filesystem::exists(config.disc, ec)) return fail(config.disc + ": no such file");
    if (std::filesystem::is_directory(config.disc, ec)) return fail(config.disc + ": is a folder, not a disc image");
    if (std::filesystem::file_size(config.disc, ec) == 0 && !ec) return fail(config.disc + ": the file is empty");

    dataDir_ = config.dataDir;
    removeDataDir_ = dataDir_.empty();
    if (removeDataDir_) {
        dataDir_ = makeTempDir();
        if (dataDir_.empty()) return fail("cannot make a temporary folder for the data");
    }

    LinuxHostOptions options;
    options.baseDir = dataDir_;
    options.virtualClock = true;  // frames, not the wall clock, move the time: runs repeat exactly
    options.sound = config.wavPath.empty() ? LinuxSoundSink::None : LinuxSoundSink::Wav;
    options.wavPath = config.wavPath;
    {
        std::lock_guard<std::mutex> hold(logLock_);
        log_.clear();
    }
    options.logCapture = [this](const char *line) {
        std::lock_guard<std::mutex> hold(logLock_);
        log_.emplace_back(line);
    };
    std::vector<LinuxHostDevice> devices;
    if (config.scriptPads)
        for (int pad = 0; pad < 2; ++pad) {
            for (int b = 0; b < 12; ++b) {
                HostDeviceInput &in = scriptButtons_[pad][b];
                in = HostDeviceInput{};
                std::snprintf(in.name, sizeof in.name, "%s", kScriptButtons[b].name);
                in.kind = INPUT_BUTTON;
                in.id = static_cast<u32>(b);
                in.index = static_cast<u32>(b);
                in.next = b < 11 ? &scriptButtons_[pad][b + 1] : nullptr;
            }
            LinuxHostDevice d;
            d.inputs = &scriptButtons_[pad][0];
            devices.push_back(d);
        }
    devices.insert(devices.end(), config.devices.begin(), config.devices.end());
    if (!linuxHostBuild(options, &gTable)) return fail("the host cannot be set up (data folder " + dataDir_ +
                                                       (config.wavPath.empty() ? "" : ", WAV file " + config.wavPath) + ")");
    hostUp_ = true;
    hostInstall(&gTable);
    linuxHostSetDevices(devices.data(), static_cast<int>(devices.size()));

    std::string message;
    int drive = cdromAddImage(config.disc, &message);
    if (!drive) return fail(message);

    running_ = true;
    gConfigStore.construct();
    std::vector<const char *> overrides;
    for (const std::string &line : config.overrides) overrides.push_back(line.c_str());
    overrides.push_back(nullptr);
    if (!gConfigStore->init(0, overrides.data())) return fail("the settings cannot be read in " + dataDir_);
    // The input layer, as the core's start-up builds it: pcfx.cfg or the presets.
    clearPadTables();
    gCoreApp.construct();
    gCoreApp->log.init();
    gInputManager.construct();
    inputUp_ = true;
    int inputCode = inputStart(static_cast<u32>(gConfigStore->config.value), gConfigStore->auto_calibration_1.value,
                               gConfigStore->auto_calibration_2.value);
    if (inputCode) return fail("the input layer cannot be set up (exit code " + std::to_string(inputCode) + ")");
    if (config.scriptPads)
        for (u32 pad = 0; pad < 2; ++pad) {
            for (int b = 0; b < 12; ++b)
                scriptButtons_[pad][b].control =
                    findControl(actionCode(ACTION_GAMEPAD_PAD, pad, kScriptButtons[b].function));
            setPadRoute(pad, pad);
        }
    gDrawList = new DrawList();
    gDrawList->open();
    surfaceModuleStart();
    gVdcPair.construct();
    if (!playTimeInit(&gPlayTimeLog)) return fail("the play-time log cannot be read in " + dataDir_);
    gameDbInit();
    soundUp_ = true;
    if (soundInit(&gSound) != 0) return fail("the sound output cannot be set up");
    if (gCdDrive.init() != 0 || gCdDrive.select(static_cast<u32>(drive)) != 0)
        return fail(config.disc + ": the drive cannot be selected");
    machineUp_ = true;  // shut down also after a partial init, as the core's own start-up does
    if (!machineInit(&gMachine)) return fail("the machine cannot be set up");
    if (!machineReset(&gMachine, 0)) return fail("the machine's power-on reset failed");
    // A window, as the GUI root's first display mode: the windowed bank of pcfx.ini goes live.
    gConfigStore->onDisplayMode(640, 480, 0x010);
    if (!bootCdGame(&gMachine)) return fail(bootFailure(config.disc));
    frames_ = 0;
    return true;
}

void HeadlessMachine::stop() {
    if (machineUp_) {
        machineShutdown(&gMachine);
        machineUp_ = false;
    }
    if (inputUp_) {
        inputStop();
        gInputManager.destroy();
        gCoreApp->log.destroy();
        gCoreApp.destroy();
        inputUp_ = false;
    }
    if (soundUp_) {
        soundShutdown(&gSound);
        soundUp_ = false;
    }
    if (running_) {
        gameDbShutdown();
        playTimeFree(&gPlayTimeLog);
        gCdDrive.select(0);
        gCdDrive.shutdown();
        if (gVdcPair.live()) gVdcPair.destroy();
        surfaceModuleStop();
        delete gDrawList;
        gDrawList = nullptr;
        if (gConfigStore.live()) {
            gConfigStore->close();  // writes pcfx.ini back
            gConfigStore.destroy();
        }
        running_ = false;
    }
    if (hostUp_) {
        cdromRemoveAllDrives();
        hostRenderReset();
        linuxHostShutdown();
        hostInstall(nullptr);
        hostUp_ = false;
    }
    if (removeDataDir_ && !dataDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    removeDataDir_ = false;
    dataDir_.clear();
    taken_[0] = taken_[1] = 0;
}

void HeadlessMachine::setPad(int port, u32 buttons) {
    if (port < 0 || port > 1) return;
    for (int b = 0; b < 12; ++b) scriptButtons_[port][b].value = (buttons >> b & 1) ? KEY_PRESS_VALUE : 0;
}

void HeadlessMachine::setKey(int scancode, bool down) { linuxHostSetKey(scancode, down); }

bool HeadlessMachine::runFrame(std::string *error) {
    if (!running_) {
        if (error) *error = "the machine is not running";
        return false;
    }
    gMachine.skipFrames = 0;
    // As the main loop and the emulator view: the input's pad words of this
    // frame reach the machine through their message.
    if (!inputFrame()) {
        if (error) *error = "the keyboard poll found no key map";
        return false;
    }
    HostEvent event;
    while (hostPollEvent(&event))
        if (const u32 *words = event.code == MSG_PAD_BUTTONS ? padWordsOfMessage(event.a, event.b) : nullptr) {
            taken_[0] = words[0];
            taken_[1] = words[1];
        }
    machineSetPads(&gMachine, taken_, 2);
    // As the emulator view: a new frame (104) runs on; the frame is complete
    // at line 262 (106), before the frame-end step clears the chips' line state.
    for (;;) {
        int result = machineRun(&gMachine);
        if (result == RunLine262) break;
        if (result != RunNewFrame) {
            if (error) *error = "the emulated machine stopped with an error in frame " + std::to_string(frames_ + 1);
            return false;
        }
    }
    machineShowFrame(&gMachine);
    ++frames_;
    // The virtual clock follows the emulated frames at 60 a second.
    linuxHostAdvanceClock(static_cast<u64>(frames_) * 1000000 / 60 - static_cast<u64>(frames_ - 1) * 1000000 / 60);
    return true;
}

HeadlessFrame HeadlessMachine::frame() const {
    HeadlessFrame f;
    if (!running_ || !gMachine.frameSurface) return f;
    const u32 *pixels = nullptr;
    int width = 0, height = 0;
    if (!hostRenderPixels(gMachine.frameSurface->handle, &pixels, &width, &height)) return f;
    int usedWidth = 0, usedHeight = 0;
    vceFrameSize(&gVce, &usedWidth, &usedHeight);
    f.pixels = pixels;
    f.pitch = width;
    f.width = std::min(usedWidth, width);
    f.height = std::min(usedHeight, height);
    return f;
}

bool HeadlessMachine::savePng(const std::string &path, std::string *error) const {
    HeadlessFrame f = frame();
    if (!f.pixels || f.width <= 0 || f.height <= 0) {
        if (error) *error = "no frame to save";
        return false;
    }
    if (!render::savePng(path, f.pixels, f.pitch * 4, f.width, f.height, 1, SURFACE_RGBA)) {
        if (error) *error = path + ": cannot write the PNG file";
        return false;
    }
    return true;
}
