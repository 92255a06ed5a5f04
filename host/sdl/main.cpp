// pcfx: the emulator for users. A window with the core's menus and the game,
// sound through the audio device, keyboard and game controllers; disc images
// and real CD-ROM drives as the console's drives.
#include <cstdio>
#include <string>
#include <vector>

#include "cdrom/disc_images.h"
#include "app/entry.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_display.h"
#include "sdl/sdl_front.h"
#include "sdl/sdl_keys.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // no display, a disc that cannot be opened, a failed core start-up
constexpr int kExitUsage = 2;

// main prints this text to stdout for --help, while a bad command line gets only the error and a
// pointer to --help on stderr.
const char kHelp[] =
    "usage: pcfx [DISC.cue|DISC.iso|/dev/srN]... [--set \"[section]key=value\"]... [--fullscreen] [--menu] [--help]\n"
    "Plays PC-FX discs in a window. Each disc becomes a drive (D:, E:, ...); with a\n"
    "disc the first one boots at once, without one the main menu opens with the\n"
    "computer's CD-ROM drives (/dev/sr*) to boot from.\n"
    "\n"
    "  DISC             a disc image (.cue with its .bin tracks, .iso), a folder of\n"
    "                   images, or a real CD-ROM drive (/dev/sr0)\n"
    "  --set TEXT       a setting in place of pcfx.ini's value, as a line of it with\n"
    "                   its section: --set \"[video]vsync=1\"; may be given several\n"
    "                   times, the last wins; pcfx.ini keeps it like a change made in the menus\n"
    "  --fullscreen     the whole desktop (the desktop display mode): the same as\n"
    "                   --set \"[video]windowed=1\" --set \"[video]desktop=1\"\n"
    "  --menu           open the main menu even with a disc (it stays in its drive)\n"
    "  --frames N       end after N frames (as if the window were closed)\n"
    "  --stats          at the end print the frames shown, the frame rate over the\n"
    "                   last 600 of them, the keys pressed and the audio underruns\n"
    "  --help           this text\n"
    "\n"
    "Settings (pcfx.ini), key bindings (pcfx.cfg), saved games and screenshots live in\n"
    "$PCFX_HOME, else $XDG_DATA_HOME/pcfx, else ~/.local/share/pcfx.\n"
    "Closing the window or Ctrl-C ends the run and saves the settings.\n"
    "\n"
    "Escape is the main-menu key. With [misc]esc_key_mode=0 (the default) it ends the\n"
    "run, saving as closing the window does, when a disc given here was booted at\n"
    "once; it opens the menu when the run started in the menu (--menu, or no disc).\n"
    "For the menu during a game: --menu, or --set \"[misc]esc_key_mode=1\".\n"
    "The keys of both pads, the hotkeys and where states and screenshots go: the\n"
    "README's section \"Playing\".\n"
    "Exit codes: 0 done, 1 no display, a disc that cannot be opened or a failed start-up, 2 bad command line.\n";

struct Arguments {
    std::vector<std::string> discs;
    std::vector<std::string> overrides;
    bool fullscreen = false;
    bool menu = false;
    bool stats = false;
    bool help = false;
    // Stays -1 when --frames is absent. parseArguments accepts only 1 to 999999999, so a given
    // count cannot be mistaken for the default.
    long frames = -1;
};

// "[section]key=value": a section in brackets, a key, and a value after '='.
bool overrideShape(const std::string &text) {
    // Only the first ']' and the first '=' count, so a value may hold more '=' signs. In
    // "[video]vsync=1" they sit at 6 and 12: the section has a name (6 > 1) and so has the key (12
    // > 7). "[]a=1" fails with close at 1 and "[video]=1" with equals at 7, while an empty value
    // as in "[video]vsync=" passes.
    size_t close = text.find(']');
    size_t equals = text.find('=');
    return text.size() > 3 && text[0] == '[' && close != std::string::npos && close > 1 &&
           equals != std::string::npos && equals > close + 1;
}

// Stops at the first bad argument with its message in error; args may then be half filled, and
// main does not use it. A later --frames replaces an earlier one, while --set texts and discs are
// kept in the order given, which main relies on for overrides and for the drive to boot.
bool parseArguments(int argc, char **argv, Arguments *args, std::string *error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            args->help = true;
        } else if (a == "--fullscreen") {
            args->fullscreen = true;
        } else if (a == "--stats") {
            args->stats = true;
        } else if (a == "--menu") {
            args->menu = true;
        } else if (a == "--set" || a == "--frames") {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like: "--set --menu" reads --menu as
            // the setting, which then fails the shape test.
            std::string v = argv[++i];
            if (a == "--set") {
                if (!overrideShape(v)) {
                    *error = "--set: '" + v + "' is not \"[section]key=value\"";
                    return false;
                }
                args->overrides.push_back(v);
            } else {
                char *end = nullptr;
                long n = std::strtol(v.c_str(), &end, 10);
                // *end catches trailing text such as "60x", and n < 1 catches zero and negatives.
                // The limit of nine characters keeps the number within even a 32-bit long, so a
                // value that would overflow is refused by its length.
                if (v.empty() || *end || n < 1 || v.size() > 9) {
                    *error = "--frames: '" + v + "' is not a frame count (1 or more)";
                    return false;
                }
                args->frames = n;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            *error = "unknown option " + a;
            return false;
        } else {
            // A lone "-" and an empty argument land here too, as the option test wants at least
            // two characters. Whether the path can be opened is settled later by cdromAddPath.
            args->discs.push_back(a);
        }
    }
    return true;
}

// Both machine codes share one text and codes without a case get a general phrase, so the number
// main prints beside it is what tells those failures apart.
const char *startupStep(int code) {
    switch (code) {
    case EXIT_SETTINGS: return "the settings (pcfx.ini)";
    case EXIT_FULLSCREEN_MODE: return "the full-screen display mode";
    case EXIT_WINDOW_MODE: return "the window or desktop display mode";
    case EXIT_KEY_CONFIG: return "the key bindings (pcfx.cfg)";
    case EXIT_PLAY_TIME: return "the play-time log";
    case EXIT_SOUND: return "the sound";
    case EXIT_INPUT_DEVICE: return "a game controller";
    case EXIT_GUI_ROOT: return "the menus";
    case EXIT_MACHINE_INIT:
    case EXIT_MACHINE_RESET: return "the emulated machine";
    default: return "a start-up step";
    }
}

// Has to run before the audio device is closed: audioStats takes open from the device handle,
// which audioClose clears, and the last line would then report no device.
void printStats() {
    sdlhost::PresentStats p = sdlhost::presentStats();
    sdlhost::AudioStats a = sdlhost::audioStats();
    std::printf("frames shown: %ld\n", p.presents);
    std::printf("fps: %.2f over %d frames\n", p.recentFps, p.recentFrames);
    std::printf("keys pressed: %ld\n", sdlhost::keysPressed());
    if (a.open)
        std::printf("audio underruns: %ld in %ld callbacks of %d frames\n", a.underruns, a.callbacks, a.bufferFrames);
    else std::printf("audio underruns: no audio device\n");
}

}  // namespace

int main(int argc, char **argv) {
    Arguments args;
    std::string error;
    // Both early returns come before frontStart, so they have nothing to stop. A bad option given
    // together with --help still ends as a usage error, because parsing comes first.
    if (!parseArguments(argc, argv, &args, &error)) {
        std::fprintf(stderr, "pcfx: %s\n(pcfx --help lists the options)\n", error.c_str());
        return kExitUsage;
    }
    if (args.help) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }

    sdlhost::FrontOptions options;
    options.frameLimit = args.frames;
    sdlhost::FrontReport report;
    HostServices table;
    if (!sdlhost::frontStart(options, &table, &error, &report)) {
        std::fprintf(stderr, "pcfx: %s\n", error.c_str());
        return kExitFailed;
    }
    // A missing sound device is only a warning, unlike a failed frontStart; the run can still end
    // with kExitOk.
    if (!report.sound) std::fprintf(stderr, "pcfx: no sound device (%s); the run is silent\n", report.noSound.c_str());

    // One disc that cannot be added ends the run, even if earlier ones were accepted. The front
    // has been started by now, so this exit must go through frontStop.
    for (const std::string &disc : args.discs) {
        std::string message;
        if (!cdromAddPath(disc, &message)) {
            // The temporary string behind c_str() lives until fprintf returns, so the pointer is
            // valid for the whole call.
            std::fprintf(stderr, "pcfx: %s\n",
                         message.empty() ? (disc + ": not a disc image or drive").c_str() : message.c_str());
            sdlhost::frontStop();
            return kExitFailed;
        }
    }
    // Without a disc the menu opens; the host's real drives are there to boot from.
    if (args.discs.empty()) cdromAddRealDrives();
    // The first drive given boots at once; the letter is the launch text.
    std::string bootText;
    std::vector<CdromDriveEntry> drives = cdromDrives();
    // front() needs a non-empty list, hence the test of drives beside the one of args.discs. If
    // the first letter is D, bootText becomes "D"; with --menu or without a disc it stays empty.
    if (!args.discs.empty() && !drives.empty() && !args.menu) bootText = std::string(1, drives.front().letter);

    // Appended after the user's own --set texts, so by the rule that the last one wins,
    // --fullscreen beats a --set of the same two keys.
    if (args.fullscreen) {
        args.overrides.push_back("[video]windowed=1");
        args.overrides.push_back("[video]desktop=1");
    }
    // Holds pointers into args.overrides, so it is built only once that vector is complete: a
    // later push_back could move the strings and leave the pointers dangling. The null entry marks
    // the end of the list.
    std::vector<const char *> overrides;
    for (const std::string &text : args.overrides) overrides.push_back(text.c_str());
    overrides.push_back(nullptr);

    LaunchInfo launch{};
    // Points into bootText, which has to stay alive and unchanged until coreEntry returns. No boot
    // is passed as null, not as an empty string.
    launch.bootText = bootText.empty() ? nullptr : bootText.c_str();
    int code = coreEntry(&table, overrides.data(), nullptr, &launch);
    // Statistics and frontStop come before the code is looked at, so a failed start-up gets both
    // as well.
    if (args.stats) printStats();
    sdlhost::frontStop();
    if (code != EXIT_OK) {
        std::fprintf(stderr, "pcfx: the core stopped at start-up: %s failed (code %d)\n", startupStep(code), code);
        return kExitFailed;
    }
    return kExitOk;
}
