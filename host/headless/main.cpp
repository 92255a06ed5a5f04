// pcfx-headless: runs the core's main loop without a window on a disc image,
// with scripted pads, saves presented frames as PNG and the sound as WAV,
// measures speed.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "headless/headless_machine.h"
#include "headless/pad_script.h"

namespace {

// A failure names its cause; the core's log follows for the details.
void reportFailure(const std::string &error, const HeadlessMachine &machine) {
    std::fprintf(stderr, "pcfx-headless: %s\n", error.c_str());
    std::vector<std::string> log = machine.log();
    if (log.empty()) return;
    std::fprintf(stderr, "core log:\n");
    for (const std::string &entry : log) {
        size_t at = 0;
        // An entry may hold several lines. Each pass prints the piece up to the next newline and
        // skips empty pieces, so "a\n\nb" gives two lines. At the last piece end is entry.size(),
        // so at becomes size + 1 and the loop ends.
        while (at <= entry.size()) {
            size_t end = entry.find('\n', at);
            if (end == std::string::npos) end = entry.size();
            if (end > at) std::fprintf(stderr, "  %s\n", entry.substr(at, end - at).c_str());
            at = end + 1;
        }
    }
}

constexpr int kExitOk = 0;
constexpr int kExitRunFailed = 1;  // the disc does not boot, the machine stops, a file cannot be written
constexpr int kExitUsage = 2;      // bad command line or pad script
// The shell's convention of 128 plus the signal number, here SIGINT's 2. SIGTERM and SIGHUP end
// with the same code, because the handler does not record which signal came.
constexpr int kExitInterrupted = 130;

// Ctrl-C, SIGTERM and SIGHUP end the run after the current frame: the core shuts
// down as usual (time.dat, the WAV file) and the temporary data folder goes too.
volatile std::sig_atomic_t gInterrupted = 0;
// Only sets the flag, since little else is allowed inside a signal handler; the frame loop in main
// reads it between batches and does the orderly stop there.
void onInterrupt(int) { gInterrupted = 1; }

// The default of 600 frames and the exit codes are repeated here as text, so a change to
// Arguments::frames or the kExit constants has to be made here too.
const char kHelp[] =
    "usage: pcfx-headless DISC [options]\n"
    "Runs the emulator without a window on a PC-FX disc image (.cue or .iso) in\n"
    "its drive: the disc boots at once, or the main menu shows with --menu.\n"
    "\n"
    "  --frames N       run N frames (default 600)\n"
    "  --png N:FILE     save the screen presented after frame N (1..frames) as a PNG,\n"
    "                   at the size of the display mode the emulator view chose;\n"
    "                   may be given several times\n"
    "  --pads SCRIPT    pad buttons from a text file of lines \"FRAME PORT BUTTONS\":\n"
    "                   FRAME from 1 (0 also means the start), PORT 1 or 2,\n"
    "                   BUTTONS names joined by '+' or ',' from\n"
    "                   I II III IV V VI SELECT RUN UP RIGHT DOWN LEFT,\n"
    "                   or '-' / 'none'; held from that frame on; '#' starts a comment;\n"
    "                   pressed as the keys of the X-ARCADE 2P keyboard preset, which\n"
    "                   this run uses (keyboard config 5; pcfx.ini keeps its own)\n"
    "  --wav FILE       write the sound (PSG voices, ADPCM, CD audio) as 16-bit stereo\n"
    "                   44100 Hz WAV: exactly 735 sample pairs per frame run\n"
    "  --data DIR       folder for what the core writes (settings, backup files,\n"
    "                   states, time.dat); default: a temporary folder removed at exit\n"
    "  --menu           start in the main menu with the disc in its drive (without it\n"
    "                   the disc boots at once)\n"
    "  --set \"[section]key=value\"  a setting in place of pcfx.ini's value (repeatable;\n"
    "                   the last one for a key wins; a key the file lacks is not added);\n"
    "                   it is written back into pcfx.ini at the end of the run\n"
    "  --bench          print the speed of the run: \"emulated fps: F\" and\n"
    "                   \"realtime ratio: R\" (to 60 frames a second); every run goes\n"
    "                   as fast as it can, never paced to real time\n"
    "  --help           this text\n"
    "\n"
    "The emulated time follows the frames (60 a second), so runs repeat exactly.\n"
    "Exit codes: 0 done, 1 the disc did not boot or the run failed, 2 bad command line or script,\n"
    "130 interrupted.\n";

struct Arguments {
    std::string disc;
    long frames = 600;
    // Sorted by frame, which gives main the next picture through lower_bound and the last one
    // through rbegin. A multimap because one frame may be saved to several files.
    std::multimap<long, std::string> pngs;
    std::string padsPath;
    std::string wavPath;
    std::string dataDir;
    std::vector<std::string> overrides;
    bool bench = false;
    bool help = false;
    bool menu = false;
};

// Accepts digits only, so signs and spaces fail. At most nine of them keeps the value at 999999999
// or less, which fits a 32-bit long, so stol cannot throw. Zero passes; callers that need 1 or
// more test for it themselves.
bool parseCount(const std::string &text, long *value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    *value = std::stol(text);
    return true;
}

bool parseArguments(int argc, char **argv, Arguments *args, std::string *error) {
    // Takes the next word as the option's value, even when it begins with '-'. i is a reference,
    // so the loop steps past the value instead of reading it as an option or a disc.
    auto value = [&](int &i, const std::string &option, std::string *out) {
        if (i + 1 >= argc) {
            *error = option + " needs a value";
            return false;
        }
        *out = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            args->help = true;
        } else if (a == "--bench") {
            args->bench = true;
        } else if (a == "--menu") {
            args->menu = true;
        } else if (a == "--frames") {
            if (!value(i, a, &v)) return false;
            if (!parseCount(v, &args->frames) || args->frames < 1) {
                *error = "--frames: '" + v + "' is not a frame count (1 or more)";
                return false;
            }
        } else if (a == "--png") {
            if (!value(i, a, &v)) return false;
            // The first colon splits the value, so the file name may hold more of them:
            // "60:a:b.png" is frame 60 and the file "a:b.png".
            size_t colon = v.find(':');
            long frame = 0;
            if (colon == std::string::npos || !parseCount(v.substr(0, colon), &frame) || frame < 1 ||
                colon + 1 == v.size()) {
                *error = "--png: '" + v + "' is not N:FILE with a frame N from 1";
                return false;
            }
            args->pngs.emplace(frame, v.substr(colon + 1));
        } else if (a == "--pads") {
            if (!value(i, a, &args->padsPath)) return false;
        } else if (a == "--wav") {
            if (!value(i, a, &args->wavPath)) return false;
        } else if (a == "--data") {
            if (!value(i, a, &args->dataDir)) return false;
        } else if (a == "--set") {
            if (!value(i, a, &v)) return false;
            size_t close = v.find(']');
            // Section and key must both have at least one character, while the value may be empty.
            // In "[ab]k=1" the bracket closes at 3 and '=' is found at 5; "[]k=1" fails on close <
            // 2, and "[ab]=1" because '=' directly follows the bracket.
            if (v.size() < 4 || v[0] != '[' || close == std::string::npos || close < 2 ||
                v.find('=', close) == std::string::npos || v.find('=', close) == close + 1) {
                *error = "--set: '" + v + "' is not \"[section]key=value\"";
                return false;
            }
            args->overrides.push_back(v);
        } else if (a.size() > 1 && a[0] == '-') {
            *error = "unknown option " + a;
            return false;
        } else if (args->disc.empty()) {
            args->disc = a;
        } else {
            *error = "more than one disc image given ('" + args->disc + "' and '" + a + "')";
            return false;
        }
    }
    // Help needs no disc, so it returns ahead of the checks below. A bad option anywhere on the
    // line has already failed in the loop, with or without --help.
    if (args->help) return true;
    if (args->disc.empty()) {
        *error = "no disc image given";
        return false;
    }
    // Checked after the loop because --frames may follow --png on the command line. The map is
    // sorted, so testing its last key covers them all.
    if (!args->pngs.empty() && args->pngs.rbegin()->first > args->frames) {
        *error = "--png: frame " + std::to_string(args->pngs.rbegin()->first) + " is after the last frame (" +
                 std::to_string(args->frames) + ")";
        return false;
    }
    return true;
}

}  // namespace

// Lines of the core's log that are for the user: what it could not read or save.
void reportNotes(const HeadlessMachine &machine) {
    // rfind with position 0 can match only at the start of the entry, which makes it a prefix
    // test.
    for (const std::string &entry : machine.log())
        if (entry.rfind("settings: ", 0) == 0 || entry.rfind("warning: ", 0) == 0)
            std::fprintf(stderr, "pcfx-headless: %s\n", entry.c_str());
}

int main(int argc, char **argv) {
    // Installed before the machine starts, so a signal during startup just sets the flag and the
    // loop stops before its first frame.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    std::signal(SIGHUP, onInterrupt);
    Arguments args;
    std::string error;
    if (!parseArguments(argc, argv, &args, &error)) {
        std::fprintf(stderr, "pcfx-headless: %s\n(pcfx-headless --help lists the options)\n", error.c_str());
        return kExitUsage;
    }
    if (args.help) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    PadScript pads;
    // Read before the machine starts, so a bad script ends with the usage code without booting a
    // disc.
    if (!args.padsPath.empty() && !pads.load(args.padsPath, &error)) {
        std::fprintf(stderr, "pcfx-headless: %s\n", error.c_str());
        return kExitUsage;
    }

    HeadlessMachine machine;
    HeadlessConfig config;
    config.disc = args.disc;
    config.dataDir = args.dataDir;
    config.wavPath = args.wavPath;
    config.menu = args.menu;
    config.scriptPads = !args.padsPath.empty();
    config.overrides = args.overrides;
    if (!machine.start(config, &error)) {
        reportFailure(error, machine);
        return kExitRunFailed;
    }

    // Kept outside the loop because PadScript::apply writes only the ports that change; a held
    // button stays set here until a later script line replaces it.
    u32 buttons[2] = {0, 0};
    bool scripted = !args.padsPath.empty();
    auto begin = std::chrono::steady_clock::now();
    // -1 means not interrupted, since 0 is a real result: stopped before the first frame.
    long interruptedAfter = -1;
    for (long frame = 1; frame <= args.frames;) {
        if (gInterrupted) {
            interruptedAfter = frame - 1;
            break;
        }
        // Without a pad script the frames up to the next picture run in one go.
        long last = frame;
        // With a script, last stays equal to frame, because the pads may change at any frame.
        // Without one, a batch ends at the next picture, at the final frame or after 60 frames,
        // whichever is first: 150 frames with a picture at 100 run as 1-60, 61-100 and 101-150.
        if (!scripted) {
            auto next = args.pngs.lower_bound(frame);
            last = next == args.pngs.end() ? args.frames : next->first;
            if (last - frame > 59) last = frame + 59;  // still looks at Ctrl-C every second
        }
        pads.apply(frame, buttons);
        machine.setPad(0, buttons[0]);
        machine.setPad(1, buttons[1]);
        if (!machine.runFrames(last - frame + 1, &error)) {
            // Stopped with false so that the broken recording does not replace an existing WAV
            // file. The log can still be read after the stop.
            machine.stop(false);
            reportFailure(error, machine);
            return kExitRunFailed;
        }
        // A batch never runs past a frame that has a picture, so the screen presented now is the
        // one asked for, and looking up last alone misses none.
        auto shots = args.pngs.equal_range(last);
        for (auto it = shots.first; it != shots.second; ++it)
            if (!machine.savePng(it->second, &error)) {
                machine.stop(false);
                std::fprintf(stderr, "pcfx-headless: %s\n", error.c_str());
                return kExitRunFailed;
            }
        frame = last + 1;
    }
    // Taken before stop, so shutting down does not count towards the speed; the time spent writing
    // PNG files does.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Must come before recordingWritten, whose answer is valid only after the stop. The core may
    // also log during shutdown, so the notes are read after it.
    machine.stop();
    reportNotes(machine);
    // Tested before the interruption, so an interrupted run whose WAV file failed returns 1, not
    // 130.
    if (!args.wavPath.empty() && !machine.recordingWritten()) {
        std::fprintf(stderr, "pcfx-headless: %s: cannot write the WAV file (an older file stays as it was)\n",
                     args.wavPath.c_str());
        return kExitRunFailed;
    }
    if (interruptedAfter >= 0) {
        std::fprintf(stderr, "pcfx-headless: interrupted after frame %ld\n", interruptedAfter);
        return kExitInterrupted;
    }

    // Only a run that completed its loop gets here, so args.frames is the number of frames really
    // run. 600 frames in 2 seconds print 300.0 and 5.00.
    if (args.bench) {
        double fps = seconds > 0 ? static_cast<double>(args.frames) / seconds : 0;
        std::printf("emulated fps: %.1f\n", fps);
        std::printf("realtime ratio: %.2f\n", fps / 60.0);
    }
    return kExitOk;
}
