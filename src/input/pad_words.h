// The five pad words of a frame: the keyboard's and the routed gamepads'
// words combined, opposite directions cancelled, auto fire applied, posted as
// one MSG_PAD_BUTTONS event that carries a tag; the words stay in the core.
//   words, routes, auto fire, composePadWords   pad_words.cpp
#pragma once
#include "core/types.h"
#include "gui/gui_message.h"

// PadWord bits.
enum : u32 {
    PAD_I = 0x001,
    PAD_II = 0x002,
    PAD_SELECT = 0x004,
    PAD_RUN = 0x008,
    PAD_UP = 0x010,
    PAD_RIGHT = 0x020,
    PAD_DOWN = 0x040,
    PAD_LEFT = 0x080,
    PAD_III = 0x100,
    PAD_IV = 0x200,
    PAD_V = 0x400,
    PAD_VI = 0x800,
};

// Bits of a gamepad word above the PadWord: the hat and the axes.
enum : u32 {
    GAMEPAD_HAT_UP = 0x1000,
    GAMEPAD_HAT_RIGHT = 0x2000,
    GAMEPAD_HAT_DOWN = 0x4000,
    GAMEPAD_HAT_LEFT = 0x8000,
    GAMEPAD_AXIS_UP = 0x10000,
    GAMEPAD_AXIS_RIGHT = 0x20000,
    GAMEPAD_AXIS_DOWN = 0x40000,
    GAMEPAD_AXIS_LEFT = 0x80000,
};

enum : u32 { PAD_PORTS = 5 };


enum AutoFireMode : u32 { AUTO_FIRE_OFF, AUTO_FIRE_ARMED, AUTO_FIRE_FIRING };

struct AutoFireChannel {
    u32 mode;
    u32 counter;
    u32 period;  // frames of each half of the cycle, 0 when off
};

extern u32 gKeyboardWords[PAD_PORTS];
extern u32 gGamepadWords[PAD_PORTS];
extern u32 gPadWords[PAD_PORTS];
extern u32 gPadRouteTable[PAD_PORTS];
extern AutoFireChannel gAutoFireChannels[PAD_PORTS][2];

int composePadWords();
// parameter = port * 256 + button * 16 + speed; a second toggle at the same
// speed turns it off, another speed replaces it.
void toggleAutoFire(i32 parameter);
u32 autoFireState(u32 port);
// A port outside 0..4 is refused: the route stays.
void setPadRoute(u32 slot, u32 port);
u32 padRoute(u32 slot);

// The words of this frame.
const u32 *corePadWords();
// The words a pad message names: the core's own when the values are the
// tag and the count 5, else null.
const u32 *padWordsOfMessage(long a, long b);

// Clears every word, route and channel (the start of a run).
void clearPadWords();
