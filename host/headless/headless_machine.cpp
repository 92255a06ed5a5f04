#include "headless/headless_machine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <atomic>
#include <condition_variable>

#include "cdrom/cd_drive.h"
#include "cdrom/cd_toc.h"
#include "cdrom/disc_images.h"
#include "app/entry.h"
#include "core/host.h"
#include "input/scancodes.h"
#include "linux_host.h"
#include "machine/boot.h"
#include "machine/bus.h"
#include "render/image_png.h"
#include "render/surface.h"
#include "render/render_dump.h"

const char *const kHeadlessPlainPicture[] = {"[video]screen_ratio=0,0", "[video]zoom=1,1", nullptr};

namespace {

// The core's paths are 256 bytes: the base folder leaves room for its file names.
constexpr std::size_t kDataPathLimit = 190;

HostServices gTable;
HostServices gLinux;  // the Linux host's own slots that the overrides wrap

// The hand-over between the driver and the core's thread: the core waits at
// the start of every main-loop iteration until the driver grants it.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    long granted = 0;  // iterations the driver allowed
    long started = 0;  // iterations the core began
    bool stopping = false;
    bool ended = false;
    bool atGate = false;  // the core waits for the next grant
    u32 pads[2] = {0, 0};
    bool scripted = false;  // the pad script presses keys
};
Gate gGate;

// The scripted pads press the keys of the X-ARCADE 2P preset (keyboard map
// 5), which binds every button of both ports; in pad-word bit order.
const int kPadKeys[2][12] = {
    {SC_A + ('X' - 'A'), SC_A + ('Z' - 'A'), SC_A + ('C' - 'A'), SC_1 + 4, SC_KP_1 + 7, SC_KP_1 + 5, SC_KP_1 + 1,
     SC_KP_1 + 3, SC_LSHIFT, SC_LCTRL, SC_LALT, SC_SPACE},
    {SC_LEFTBRACKET, SC_A + ('E' - 'A'), SC_RIGHTBRACKET, SC_1 + 5, SC_A + ('R' - 'A'), SC_A + ('G' - 'A'),
     SC_A + ('F' - 'A'), SC_A + ('D' - 'A'), SC_A + ('W' - 'A'), SC_A, SC_A + ('S' - 'A'), SC_A + ('Q' - 'A')},
};
constexpr const char *kPadKeyMap = "![keyboard]config=5";  // for the run only, never written back

// Two clocks. The host's virtual clock, which the sound sink and every host
// part follow, moves by exactly 1/60 s per main-loop iteration, so runs
// repeat exactly and each frame gives 735 sample pairs. The core's frame
// timer paces its own frames by its sleeps on a clock of its own.
std::atomic<u64> gCoreMicros{0};
std::thread::id gCoreThread;

void coreTicks(u64 *ticks) {
    if (ticks) *ticks = gCoreMicros.load(std::memory_order_acquire);
}

void coreSleep(int milliseconds) {
    if (std::this_thread::get_id() != gCoreThread) {
        gLinux.hostSleep(milliseconds);  // a worker: as the host sleeps it
        return;
    }
    gCoreMicros.fetch_add(static_cast<u64>(milliseconds > 0 ? milliseconds : 0) * 1000, std::memory_order_acq_rel);
}

void advanceHostClock(long iteration) {
    linuxHostAdvanceClock(static_cast<u64>(iteration) * 1000000 / 60 - static_cast<u64>(iteration - 1) * 1000000 / 60);
}

// The core's thread: the iteration before this one is complete (its time
// passes on the host's clock); the scripted pads go into the controllers'
// records before the poll reads them.
int gatedKeepRunning() {
    std::unique_lock<std::mutex> hold(gGate.lock);
    if (gGate.started > 0) advanceHostClock(gGate.started);
    gGate.atGate = true;
    // The driver waits only for the end of its grant: waking it for every
    // iteration of a longer grant would cost it and the core a switch each.
    if (gGate.started >= gGate.granted) gGate.changed.notify_all();
    gGate.changed.wait(hold, [] { return gGate.stopping || gGate.granted > gGate.started; });
    gGate.atGate = false;
    if (gGate.stopping) return 0;
    ++gGate.started;
    if (gGate.scripted)
        for (int port = 0; port < 2; ++port)
            for (int b = 0; b < 12; ++b) linuxHostSetKey(kPadKeys[port][b], (gGate.pads[port] >> b) & 1);
    hold.unlock();
    return gLinux.hostKeepRunning();
}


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
    if (header.loadAddress + static_cast<u64>(header.count) * 2048 > kBusRamSize)
        return disc + ": the boot program does not fit into RAM";
    // No disc holds more sectors than this: a header beyond it is damaged, not the image cut.
    constexpr u64 kDiscSectors = 450000;
    if (static_cast<u64>(header.absoluteStart) + header.count > kDiscSectors)
        return disc + ": the boot header is damaged (its program starts at sector " +
               std::to_string(header.absoluteStart) + ", past the end of any disc)";
    return disc + ": the boot program cannot be read (the image is truncated)";
}

}  // namespace

HeadlessMachine::~HeadlessMachine() { stop(); }

std::vector<std::string> HeadlessMachine::log() const {
    std::lock_guard<std::mutex> hold(logLock_);
    return log_;
}

// The same checks the boot makes, before the core starts, so that a disc
// that cannot boot is reported in the user's words.
bool HeadlessMachine::checkDisc(int drive, const std::string &disc, std::string *error) {
    if (gCdDrive.init() != 0 || gCdDrive.select(static_cast<u32>(drive)) != 0) {
        *error = disc + ": the drive cannot be selected";
        gCdDrive.shutdown();
        return false;
    }
    bool bootable = false;
    u8 buffer[4096];
    BootHeader header{};
    if (gCdDrive.loadDisc() == 0 && findBootSector(buffer, &header) &&
        header.loadAddress + static_cast<u64>(header.count) * 2048 <= kBusRamSize) {
        bootable = true;
        for (u32 i = 0; i < header.count && bootable; ++i)
            bootable = gCdDrive.readSector(buffer, 2048, static_cast<i32>(header.absoluteStart + i), 0) == 0;
    }
    if (!bootable) *error = bootFailure(disc);
    gCdDrive.select(0);
    gCdDrive.shutdown();
    return bootable;
}

bool HeadlessMachine::start(const HeadlessConfig &config, std::string *error) {
    stop();
    auto fail = [&](const std::string &message) {
        if (error) *error = message;
        stop(false);
        return false;
    };

    // The data folder is checked before anything is made in it.
    if (config.dataDir.find('\\') != std::string::npos)
        return fail("--data: '" + config.dataDir + "' holds a '\\', which the emulator reads as a folder separator");
    std::error_code ec;
    if (!config.dataDir.empty()) {
        std::string absolute = std::filesystem::absolute(config.dataDir, ec).string();
        if (absolute.size() > kDataPathLimit)
            return fail("--data: the folder path is too long for the emulator's files (" +
                        std::to_string(absolute.size()) + " characters, at most " + std::to_string(kDataPathLimit) + ")");
    }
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
    if (!linuxHostBuild(options, &gTable))
        return fail("the host cannot be set up (data folder " + dataDir_ +
                    (config.wavPath.empty() ? "" : ", WAV file " + config.wavPath) + ")");
    hostUp_ = true;
    gLinux = gTable;
    gTable.hostKeepRunning = gatedKeepRunning;
    gTable.hostGetTicks = coreTicks;
    gTable.hostSleep = coreSleep;
    gCoreMicros.store(0);
    hostInstall(&gTable);

    std::string message;
    int drive = cdromAddImage(config.disc, &message);
    if (!drive) return fail(message);
    if (!checkDisc(drive, config.disc, &message)) return fail(message);
    devices_ = config.devices;
    if (!devices_.empty()) linuxHostSetDevices(devices_.data(), static_cast<int>(devices_.size()));

    {
        std::lock_guard<std::mutex> hold(gGate.lock);
        gGate.granted = gGate.started = 0;
        gGate.stopping = gGate.ended = false;
        gGate.pads[0] = gGate.pads[1] = 0;
        gGate.scripted = config.scriptPads;
    }
    // The disc's drive number as the launch text boots it at once; without
    // one the core starts in the main menu with the disc in drive 1.
    std::string bootText = config.menu ? "" : std::to_string(drive);
    std::vector<std::string> overrides;
    if (config.scriptPads) overrides.push_back(kPadKeyMap);
    overrides.insert(overrides.end(), config.overrides.begin(), config.overrides.end());
    exitCode_ = 0;
    frames_ = 0;
    core_ = std::thread(&HeadlessMachine::coreThread, this, overrides, bootText);
    return true;
}

void HeadlessMachine::coreThread(std::vector<std::string> overrides, std::string bootText) {
    gCoreThread = std::this_thread::get_id();
    std::vector<const char *> texts;
    for (const std::string &line : overrides) texts.push_back(line.c_str());
    texts.push_back(nullptr);
    LaunchInfo launch{};
    launch.bootText = bootText.empty() ? nullptr : bootText.c_str();
    int code = coreEntry(&gTable, texts.data(), nullptr, &launch);
    std::lock_guard<std::mutex> hold(gGate.lock);
    exitCode_ = code;
    gGate.ended = true;
    gGate.changed.notify_all();
}

void HeadlessMachine::stop(bool keepRecording) {
    if (core_.joinable()) {
        {
            std::lock_guard<std::mutex> hold(gGate.lock);
            gGate.stopping = true;
            gGate.changed.notify_all();
        }
        core_.join();
    }
    if (hostUp_) {
        linuxHostSetDevices(nullptr, 0);
        cdromRemoveAllDrives();
        hostRenderReset();
        if (!keepRecording) linuxHostDiscardWav();
        linuxHostShutdown();
        recordingWritten_ = linuxHostWavWritten() || !keepRecording;
        hostInstall(nullptr);
        hostUp_ = false;
    }
    if (removeDataDir_ && !dataDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    removeDataDir_ = false;
    dataDir_.clear();
    pads_[0] = pads_[1] = 0;
}

void HeadlessMachine::setPad(int port, u32 buttons) {
    if (port < 0 || port >= 2) return;
    pads_[port] = buttons;
    std::lock_guard<std::mutex> hold(gGate.lock);
    gGate.pads[port] = buttons;
}

void HeadlessMachine::setKey(int scancode, bool down) { linuxHostSetKey(scancode, down); }

bool HeadlessMachine::runFrame(std::string *error) { return runFrames(1, error); }

bool HeadlessMachine::runFrames(long count, std::string *error) {
    if (count < 1) return true;
    std::unique_lock<std::mutex> hold(gGate.lock);
    if (!core_.joinable() || gGate.ended) {
        if (error) *error = "the core's run has ended (exit code " + std::to_string(exitCode_) + ")";
        return false;
    }
    long wanted = gGate.granted += count;
    gGate.changed.notify_all();
    // Done when the core begins the next iteration, or ends its run.
    gGate.changed.wait(hold, [&] { return gGate.ended || (gGate.started == wanted && gGate.atGate); });
    if (gGate.ended) {
        if (error)
            *error = "the core's run ended in frame " + std::to_string(frames_ + 1) + " (exit code " +
                     std::to_string(exitCode_) + ")";
        return false;
    }
    frames_ += count;
    shown_.clear();
    return true;
}

// Read while the core waits at the gate, so the host's screen stands still.
HeadlessFrame HeadlessMachine::frame() const {
    HeadlessFrame f;
    if (shown_.empty() && frames_ > 0) {
        std::lock_guard<std::mutex> hold(gGate.lock);
        int width = 0, height = 0;
        if (const u32 *pixels = hostRenderPresented(&width, &height)) {
            shown_.assign(pixels, pixels + static_cast<size_t>(width) * height);
            shownWidth_ = width;
            shownHeight_ = height;
        }
    }
    if (shown_.empty()) return f;
    f.pixels = shown_.data();
    f.pitch = f.width = shownWidth_;
    f.height = shownHeight_;
    return f;
}

HeadlessFrame HeadlessMachine::game() const {
    HeadlessFrame f = frame();
    f.step = 2;
    f.width /= 2;
    f.height /= 2;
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
