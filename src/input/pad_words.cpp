/*
 * Builds the pad words of a frame from what the keyboard and the gamepads left in the shared
 * arrays. composePadWords merges both sources into gPadWords, cancels opposite directions, runs
 * the auto-fire channels and posts the result. Routes and channels persist between frames, so
 * toggleAutoFire and setPadRoute take effect at the next compose.
 */
#include "input/pad_words.h"

#include "core/host.h"
#include "gui/gui_host.h"
#include "input/action_codes.h"

u32 gKeyboardWords[PAD_PORTS];
u32 gGamepadWords[PAD_PORTS];
u32 gPadWords[PAD_PORTS];
u32 gPadRouteTable[PAD_PORTS];
AutoFireChannel gAutoFireChannels[PAD_PORTS][2];

namespace {

// Half-cycle frames of the speeds 0..3: 15, 10, 5 and 2 presses a second at 60 Hz.
constexpr u32 kAutoFirePeriods[4] = {2, 3, 6, 15};

// One frame of a channel: whether its button stays down this frame.
bool autoFireStep(AutoFireChannel &channel, bool down) {
    // An armed channel passes the press for period - 1 frames, then goes to firing, which holds
    // the button up for period frames and down for period frames in turn. At period 2 a held
    // button gives down, up, up, down, down, up, up.
    switch (channel.mode) {
    case AUTO_FIRE_ARMED:
        if (!down) {
            channel.counter = 0;
            return false;
        }
        if (channel.counter + 1 >= channel.period) {
            channel.mode = AUTO_FIRE_FIRING;
            channel.counter = 0;
            return false;
        }
        ++channel.counter;
        return true;
    case AUTO_FIRE_FIRING:
        if (!down) {
            channel.mode = AUTO_FIRE_ARMED;
            channel.counter = 0;
            return false;
        }
        if (++channel.counter >= 2 * channel.period) channel.counter = 0;
        return channel.counter >= channel.period;
    default: return down;
    }
}

}  // namespace

int composePadWords() {
    for (u32 p = 0; p < PAD_PORTS; ++p) gPadWords[p] = gKeyboardWords[p];
    for (u32 q = 0; q < PAD_PORTS; ++q) {
        u32 g = gGamepadWords[q];
        u32 port = gPadRouteTable[q] < PAD_PORTS ? gPadRouteTable[q] : 0;
        // Folds axis bits 16-19 and hat bits 12-15 onto direction bits 4-7; 0x10000 and 0x1000
        // both become PAD_UP.
        gPadWords[port] |= (g & 0xFFF) | ((g >> 12) & 0xF0) | ((g >> 8) & 0xF0);
    }
    for (u32 p = 0; p < PAD_PORTS; ++p) {
        u32 &w = gPadWords[p];
        if ((w & (PAD_LEFT | PAD_RIGHT)) == (PAD_LEFT | PAD_RIGHT)) w &= ~(PAD_LEFT | PAD_RIGHT);
        if ((w & (PAD_UP | PAD_DOWN)) == (PAD_UP | PAD_DOWN)) w &= ~(PAD_UP | PAD_DOWN);
        for (u32 b = 0; b < 2; ++b) {
            u32 bit = 1u << b;
            // Comes after the merge, so the channel sees the combined button, and runs for a
            // released button too because that re-arms it.
            if (autoFireStep(gAutoFireChannels[p][b], (w & bit) != 0)) w |= bit;
            else w &= ~bit;
        }
    }
    postPadWords(gPadWords, PAD_PORTS);
    return 1;
}

void toggleAutoFire(i32 parameter) {
    u32 speed = parameter & 15, button = (parameter >> 4) & 15, port = (parameter >> 8) & 15;
    if (button > 1 || port > 4 || speed > 3) return;
    AutoFireChannel &channel = gAutoFireChannels[port][button];
    u32 period = kAutoFirePeriods[speed];
    // Parameter 0x112 is port 1, button 1, speed 2, so period 6; sending it again clears the
    // channel.
    if (channel.period == period) channel = {AUTO_FIRE_OFF, 0, 0};
    else channel = {AUTO_FIRE_ARMED, 0, period};
}

u32 autoFireState(u32 port) {
    if (port >= PAD_PORTS) return 0;
    return (gAutoFireChannels[port][0].period ? 1u : 0u) | (gAutoFireChannels[port][1].period ? 2u : 0u);
}

void setPadRoute(u32 slot, u32 port) {
    if (slot < PAD_PORTS && port < PAD_PORTS) gPadRouteTable[slot] = port;
}

u32 padRoute(u32 slot) { return slot < PAD_PORTS ? gPadRouteTable[slot] : 0; }

const u32 *corePadWords() { return gPadWords; }

const u32 *padWordsOfMessage(long a, long b) { return a == kPadWordsTag && b == PAD_PORTS ? gPadWords : nullptr; }

void clearPadWords() {
    for (u32 p = 0; p < PAD_PORTS; ++p) {
        gKeyboardWords[p] = gGamepadWords[p] = gPadWords[p] = gPadRouteTable[p] = 0;
        gAutoFireChannels[p][0] = gAutoFireChannels[p][1] = {AUTO_FIRE_OFF, 0, 0};
    }
}
