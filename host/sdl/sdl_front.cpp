/*
 * Brings the SDL host up in a fixed order: video and controllers, window, optional audio device,
 * the Linux host table, then the slots laid over it. A missing audio device is only reported,
 * while a failure of the other checked steps ends the start. gVideo and gHost record how far
 * start-up got, so frontStop serves a failed start, a restart and a normal end alike.
 */
#include "sdl/sdl_front.h"

#include <SDL.h>

#include "cdrom/disc_images.h"
#include "linux_host.h"
#include "render/render_dump.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_display.h"
#include "sdl/sdl_events.h"
#include "sdl/sdl_pads.h"

namespace sdlhost {
namespace {
bool gVideo = false;
bool gHost = false;
}  // namespace

bool frontStart(const FrontOptions &options, HostServices *table, std::string *error, FrontReport *report) {
    frontStop();
    FrontReport local;
    FrontReport &r = report ? *report : local;
    r = FrontReport{};
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        *error = std::string("no display: ") + SDL_GetError();
        // gVideo is still false here, so frontStop would skip SDL_Quit.
        SDL_Quit();
        return false;
    }
    gVideo = true;
    if (!displayStart(false, error)) {
        *error = "no display: " + *error;
        frontStop();
        return false;
    }
    if (options.audio) {
        std::string why;
        r.sound = audioOpen(&why);
        if (!r.sound) r.noSound = why;
    }
    LinuxHostOptions host;
    host.baseDir = options.baseDir;
    host.sound = r.sound ? LinuxSoundSink::Device : LinuxSoundSink::None;
    host.frameLimit = options.frameLimit;
    if (!linuxHostBuild(host, table)) {
        *error = "the host cannot be set up (base folder " +
                 (options.baseDir.empty() ? std::string("of the XDG rule") : options.baseDir) + ")";
        frontStop();
        return false;
    }
    gHost = true;
    // These go in after linuxHostBuild has filled the table: they replace entries in it, and
    // eventsFill keeps the one it finds.
    displayFill(*table);
    eventsFill(*table);
    eventsReset();
    padsStart();
    audioStart();
    return true;
}

void frontStop() {
    // The audio callback pulls from the host's buffers: it goes first.
    audioClose();
    padsStop();
    if (gHost) {
        cdromRemoveAllDrives();
        hostRenderReset();
        linuxHostShutdown();
        gHost = false;
    }
    displayStop();
    if (gVideo) {
        SDL_Quit();
        gVideo = false;
    }
}

}  // namespace sdlhost
