// The pcfx front end's host: the Linux host with SDL behind its display,
// present, keep-running, pointer, keyboard, game-controller and sound slots.
//
//   FrontOptions options;
//   HostServices table;
//   if (!frontStart(options, &table, &error)) ...;   // error names SDL_GetError
//   coreEntry(&table, overrides, nullptr, &launch);
//   frontStop();
#pragma once
#include <string>

#include "core/host_services.h"

namespace sdlhost {

struct FrontOptions {
    std::string baseDir;   // empty: the Linux host's rule ($PCFX_HOME, XDG, ~/.local/share)
    bool audio = true;     // false: no audio device, a silent run
    long frameLimit = -1;  // main-loop iterations before the run ends; < 0 no limit
};

struct FrontReport {
    bool sound = false;   // an audio device plays
    std::string noSound;  // why not, when it was wanted
};

bool frontStart(const FrontOptions &options, HostServices *table, std::string *error, FrontReport *report = nullptr);
void frontStop();

}  // namespace sdlhost
