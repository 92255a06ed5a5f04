// The headless driver: the core on the Linux host without a window. It puts
// one disc image into drive 1 and runs coreEntry on a thread of its own with
// the launch text; every main-loop iteration waits for runFrame, so the
// caller steps the real main loop frame by frame and reads what it presented.
//
//   HeadlessMachine m;
//   if (!m.start(config, &error)) ...;   // host, core units, disc, boot
//   m.setPad(0, PAD_I | PAD_UP);        // the core's PadWord bits
//   m.runFrame(&error);                  // one emulated frame, composed
//   m.frame();                           // the screen just presented
//   m.savePng("frame.png", &error);
//   m.stop();                            // also done by the destructor
//
// One per process: the core's units and the host are global.
#pragma once
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "core/types.h"
#include "input/pad_words.h"  // the PadWord bits setPad takes
#include "linux_host.h"

struct HeadlessConfig {
    std::string disc;                    // .cue or .iso
    std::string dataDir;                 // everything the core writes; empty: a temporary folder removed by stop()
    std::string wavPath;                 // empty: no sound sink
    bool menu = false;                   // start in the main menu with the disc in its drive
    std::vector<std::string> overrides;  // "[section]key=value" lines for the settings
    // setPad presses the keys of the X-ARCADE 2P preset, which binds every
    // button of ports 1 and 2 (the keyboard config setting is 5 for the run).
    bool scriptPads = false;
    // Game controllers for the host's device slots; the records stay the caller's.
    std::vector<LinuxHostDevice> devices;
};

// A presented screen, or a part of it read with a step (step 2 reads every
// second pixel of every second line: a picture drawn at twice its size).
struct HeadlessFrame {
    const u32 *pixels = nullptr;  // colour words: red in bits 0-7 ... alpha in 24-31
    int pitch = 0;                // in pixels
    int width = 0;
    int height = 0;
    int step = 1;
    u32 at(int x, int y) const { return pixels[(y * step) * pitch + x * step] & 0xFFFFFF; }
};

// Settings that make the view draw the game picture at exactly twice its
// size in the window's top-left corner, so tests can read it back.
extern const char *const kHeadlessPlainPicture[];

class HeadlessMachine {
public:
    HeadlessMachine() = default;
    ~HeadlessMachine();
    HeadlessMachine(const HeadlessMachine &) = delete;
    HeadlessMachine &operator=(const HeadlessMachine &) = delete;

    // Sets up the host, checks the disc and starts the core. False with a
    // message for a disc that cannot be opened or does not boot.
    bool start(const HeadlessConfig &config, std::string *error);
    // keepRecording false: the run failed and its WAV recording must not replace a file.
    void stop(bool keepRecording = true);
    // After stop: false when the WAV file could not be written whole (the old one stays).
    bool recordingWritten() const { return recordingWritten_; }

    void setPad(int port, u32 buttons);    // port 0 or 1
    void setKey(int scancode, bool down);  // USB HID usage id (host/input/scancodes.h), through the key bindings
    // Lets the core run one main-loop iteration and waits for its present.
    // False with a message when the core's run has ended.
    bool runFrame(std::string *error);
    // count iterations in one go, with the pads as they are now.
    bool runFrames(long count, std::string *error);

    // The last presented screen; game() the game picture in it (drawn at
    // twice its size with the plain-picture settings).
    HeadlessFrame frame() const;
    HeadlessFrame game() const;
    int exitCode() const { return exitCode_; }
    bool savePng(const std::string &path, std::string *error) const;
    long framesRun() const { return frames_; }
    // The core's log lines of this run (the last start included).
    std::vector<std::string> log() const;

private:
    void coreThread(std::vector<std::string> overrides, std::string bootText);
    bool checkDisc(int drive, const std::string &disc, std::string *error);

    bool hostUp_ = false;
    bool removeDataDir_ = false;
    std::string dataDir_;
    u32 pads_[2] = {0, 0};
    long frames_ = 0;
    std::thread core_;
    std::vector<LinuxHostDevice> devices_;
    mutable std::vector<u32> shown_;  // the presented screen, read on demand
    mutable int shownWidth_ = 0, shownHeight_ = 0;
    int exitCode_ = 0;
    bool recordingWritten_ = true;
    mutable std::mutex logLock_;  // the core's worker threads log too
    std::vector<std::string> log_;
};
