// The Linux host: builds the HostServices table the core runs on.
//
//   LinuxHostOptions options;              // defaults: real clock, null sound, log to stderr
//   options.baseDir = "/tmp/pcfx-run";
//   HostServices table;
//   if (!linuxHostBuild(options, &table)) ...;   // logs why on stderr
//   coreEntry(&table, overrides, nullptr, &launch);
//   linuxHostShutdown();                    // stops sound, joins workers, closes files
//
// The host is one per process: its slots are plain functions sharing one state.
// Slot groups live in host/memory, host/files, host/threads, host/time,
// host/events, host/sound, host/input, host/log, host/maths; host/render and
// host/cdrom fill their own slots through host_parts.h.
#pragma once
#include <functional>
#include <string>

#include "core/host_services.h"

enum class LinuxSoundSink {
    None,    // no sound output: hostSoundAvailable answers 0
    Null,    // buffers are pulled at the output rate and the samples dropped
    Wav,     // what is played goes to a 16-bit stereo 44100 Hz WAV file
    Device,  // no host thread: the front end's audio device pulls with linuxHostSoundPull
};

struct LinuxHostOptions {
    // POSIX base folder handed to the core (hostBaseDir); created when missing.
    // Empty: $PCFX_HOME, else $XDG_DATA_HOME/pcfx, else $HOME/.local/share/pcfx.
    std::string baseDir;

    // Virtual clock: ticks start at 0 and only hostSleep (on the calling thread,
    // not on workers) or linuxHostAdvanceClock move them, so runs repeat exactly.
    bool virtualClock = false;

    LinuxSoundSink sound = LinuxSoundSink::Null;
    std::string wavPath;  // POSIX path, for LinuxSoundSink::Wav

    // Log lines go to logCapture when set, else to logPath (appended), else to stderr.
    std::string logPath;
    std::function<void(const char *line)> logCapture;

    // The first frameLimit calls of hostKeepRunning answer 1, later ones 0; < 0 = no limit.
    long frameLimit = -1;

    int systemVolume = 93;  // hostGetVolume's first answer (0..93)
};

// Fills *table. Every slot first gets a safe "none" answer, then each group
// fills its own. False (with a line on stderr) when the base folder or the
// sound sink cannot be set up; the table is then left all "none".
bool linuxHostBuild(const LinuxHostOptions &options, HostServices *table);

// Stops and releases every sound buffer still open, ends the audio thread,
// destroys the workers still alive (joined), closes files, searches and mutexes,
// empties the event queue and closes the WAV file and the log file.
// Safe to call twice; linuxHostBuild may run again afterwards.
void linuxHostShutdown();

// ---- Control from front ends and tests -------------------------------------

const char *linuxHostBaseDirPosix();  // the base folder, ending with '/'

void linuxHostRequestStop();              // the next hostKeepRunning answers 0
void linuxHostSetFrameLimit(long calls);  // as LinuxHostOptions::frameLimit, counted from the start
long linuxHostFrameCount();               // calls of hostKeepRunning so far

// Clock: microseconds of the host clock; advancing works only on the virtual clock.
u64 linuxHostTicks();
void linuxHostAdvanceClock(u64 micros);

// Keyboard: scancodes are USB HID usage ids (host/input/scancodes.h).
void linuxHostSetKey(int scancode, bool down);

// Game controllers: the records stay owned by the caller and must outlive the
// host run (or the next call). Devices are numbered 0..count-1.
struct LinuxHostDevice {
    HostDevicePicture *pictures = nullptr;
    HostDeviceRegion *regions = nullptr;
    HostDeviceInput *inputs = nullptr;
    bool valid = true;  // hostDeviceValid's answer
};
void linuxHostSetDevices(LinuxHostDevice *devices, int count);

struct LinuxHostPauseNotes {
    int enters = 0;
    int leaves = 0;
    bool paused = false;
};
LinuxHostPauseNotes linuxHostPauseNotes();
void linuxHostMousePos(int *x, int *y);  // the last hostSetMousePos

// Sound: sample frames the sink has taken so far (the output position).
u64 linuxHostSoundFramesPlayed();
// LinuxSoundSink::Device: mixes the next frames (16-bit stereo, 44100 Hz) into out;
// called on the device's audio thread. Other sinks give silence.
void linuxHostSoundPull(i16 *out, u32 frames);
// The WAV sink records into "<file>.TMP" and takes the file's name at shut-down.
void linuxHostDiscardWav();  // this run failed: shut-down throws the recording away
bool linuxHostWavWritten();  // after shut-down: false when a write or the replace failed
int linuxHostOpenSoundBuffers();
