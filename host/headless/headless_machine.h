// The headless driver: the emulated machine on the Linux host without a
// window. It boots one disc image and runs it frame by frame, as the
// emulator view would: take the pad words, run to the frame's end, show it.
// The pad words come from the core's input layer: scripted keys through the
// host's key slots and scripted game controllers through its device slots.
//
//   HeadlessMachine m;
//   if (!m.start(config, &error)) ...;   // host, core units, disc, boot
//   m.setPad(0, PadI | PadUp);           // the pad script's controller of port 1
//   m.setKey(SC_ENTER, true);            // a key, through the key bindings
//   m.runFrame(&error);                  // one emulated frame, composed
//   m.frame();                           // the picture just shown
//   m.savePng("frame.png", &error);
//   m.stop();                            // also done by the destructor
//
// One per process: the core's units and the host are global.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "core/types.h"
#include "linux_host.h"

struct HeadlessConfig {
    std::string disc;      // .cue or .iso
    std::string dataDir;   // everything the core writes; empty: a temporary folder removed by stop()
    std::string wavPath;   // empty: no sound sink
    std::vector<std::string> overrides;  // "[section]key=value" lines for the settings
    // Two controllers of twelve buttons for setPad, bound to the buttons of
    // ports 1 and 2 (and kept so in pcfx.cfg); host devices 0 and 1. Off:
    // no controller but those of `devices`.
    bool scriptPads = false;
    // Further controllers, after the script pads; the records stay the caller's.
    std::vector<LinuxHostDevice> devices;
};

// The picture of the last frame: the used rectangle of the frame surface.
struct HeadlessFrame {
    const u32 *pixels = nullptr;  // colour words: red in bits 0-7 ... alpha in 24-31
    int pitch = 0;                // in pixels
    int width = 0;
    int height = 0;
    u32 at(int x, int y) const { return pixels[y * pitch + x] & 0xFFFFFF; }
};

// The console's pad buttons as the machine takes them.
enum HeadlessPadButton : u32 {
    PadI = 1u << 0,
    PadII = 1u << 1,
    PadSelect = 1u << 2,
    PadRun = 1u << 3,
    PadUp = 1u << 4,
    PadRight = 1u << 5,
    PadDown = 1u << 6,
    PadLeft = 1u << 7,
    PadIII = 1u << 8,
    PadIV = 1u << 9,
    PadV = 1u << 10,
    PadVI = 1u << 11,
};

class HeadlessMachine {
public:
    HeadlessMachine() = default;
    ~HeadlessMachine();
    HeadlessMachine(const HeadlessMachine &) = delete;
    HeadlessMachine &operator=(const HeadlessMachine &) = delete;

    // Sets up the host and the machine and boots the disc. False with a
    // message for a disc that cannot be opened or does not boot.
    bool start(const HeadlessConfig &config, std::string *error);
    void stop();

    void setPad(int port, u32 buttons);  // port 0 or 1: the script pad's buttons
    void setKey(int scancode, bool down); // a USB HID usage id (host/input/scancodes.h)
    // The pad words the machine took in the last frame (ports 1 and 2).
    const u32 *padWords() const { return taken_; }
    // Runs the machine to the end of the next frame (line 262) and shows it.
    // False with a message when the machine reports an error.
    bool runFrame(std::string *error);

    HeadlessFrame frame() const;
    bool savePng(const std::string &path, std::string *error) const;
    long framesRun() const { return frames_; }
    // The core's log lines of this run (the last start included).
    std::vector<std::string> log() const;

private:
    bool running_ = false;   // the core's globals are built
    bool machineUp_ = false; // machineInit ran
    bool soundUp_ = false;   // soundInit ran
    bool hostUp_ = false;
    bool removeDataDir_ = false;
    std::string dataDir_;
    u32 taken_[2] = {0, 0};
    bool inputUp_ = false;
    HostDeviceInput scriptButtons_[2][12] = {};
    long frames_ = 0;
    mutable std::mutex logLock_;  // the core's worker threads log too
    std::vector<std::string> log_;
};
