// A game controller of SDL's own, with every axis and button of the
// controller layout, for the tests that plug one in.
#pragma once
#include <SDL.h>

// Its joystick device index, or -1 with SDL_GetError telling why.
inline int attachVirtualPad(const char *name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}
