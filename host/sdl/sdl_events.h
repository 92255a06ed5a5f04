// The SDL event pump, run at the top of every main-loop iteration through the
// keep-running slot: window close and SIGINT (SDL turns it into a quit event)
// end the run, keys reach the host key state, pointer and wheel become GUI
// events, controllers come and go, and losing the focus pauses the game.
#pragma once
#include <SDL.h>

#include "core/host_services.h"
#include "gui/gui_message.h"  // the message numbers the pump posts

namespace sdlhost {

void eventsFill(HostServices &table);  // slot 135; keeps the host's own answer behind it
void eventsReset();
void handleEvent(const SDL_Event &event);


}  // namespace sdlhost
