// The GUI host: the GUI root, display modes with the menus' temporary
// modes, the eight frame-counted timers, pointer position and capture, and
// the event pump that routes host events to the widgets.
//   root, fonts, timers, pointer, pump, guiFrame, guiDraw   gui_host.cpp
//   display modes, the menu-size rule, findDisplayMode      display_mode.cpp
#pragma once
#include <cstdint>

#include "core/types.h"
#include "gui/widget.h"

struct DisplayMode;
class Desktop;
class Font;
class Widget;

// 0x100 + n fullscreen mode n, 0x010 window, 0x011 window of desktop size,
// 0x020 desktop (the DISPLAY_* names of core/host_types.h).
using DisplayModeCode = i32;

struct DisplayState {
    i32 guiWidth = 512, guiHeight = 448;
    i32 width = 0, height = 0, depth = 0, refresh = 0;
    i32 code = 0;
    i32 fullscreen = 0;
    i32 vsync = 0;
    i32 modeCode = 0;
    i32 lastFullscreenCode = 0x100;
    i32 lastWindowedCode = 0x010;
    i32 lastWindowedWidth = 640, lastWindowedHeight = 480;
};

constexpr int kGuiTimers = 8;

// The one display record of the run.
extern DisplayState gDisplayState;

// The root: the menus install the GuiManager's factory as the default at
// start-up; a factory set with guiSetRootFactory wins over it (tests), and
// with neither the root is a bare Desktop.
using GuiRootFactory = Desktop *(*)();
void guiSetRootFactory(GuiRootFactory factory);
void guiSetDefaultRootFactory(GuiRootFactory factory);

// The interface texts by id (the menus install theirs); without one every
// text is empty.
using GuiTextLookup = const char *(*)(i32 id);
void guiSetTextLookup(GuiTextLookup lookup);
const char *guiText(i32 id);

int guiCreateRoot(DisplayState *state);
void guiDestroyRoot();
Desktop *guiRoot();
int guiGetFont(Font **out, i32 kind, i32 size);

int setDisplayMode(DisplayState *state, i32 code, i32 width, i32 height);
// The host's full-screen mode of that size and depth: its code and record.
int findDisplayMode(int *code, const DisplayMode **mode, int width, int height, int depth);
int enterTemporaryMode(DisplayState *state, i32 kind);
int leaveTemporaryMode(DisplayState *state);
int isTemporaryMode();

int guiFrame();
int guiDraw();
void pumpGuiEvents();

int guiAddTimer(i32 *index, Widget *owner, i32 period);
void guiRemoveTimer(u32 index);

// Pad words reach the screens only from a buffer of the core: the resolver
// turns the values of a MSG_PAD_BUTTONS event into the words, or null for
// an event the core did not post. The input layer installs its own; the
// default knows the buffer last posted with postPadWords.
using PadWordsResolver = const u32 *(*)(intptr_t a, intptr_t b);
void guiSetPadWordsResolver(PadWordsResolver resolver);
void postPadWords(const u32 *words, i32 count);

void guiGetPointer(i32 *x, i32 *y);
void guiSetPointer(i32 x, i32 y);
int guiCapturePointer(Widget *w);
void guiReleasePointer();

// Back to the static initial state (no root kept): start-up and tests.
void guiResetState();
void resetTemporaryMode();
// Clears every pointer of the GUI host that still reaches a dying widget.
void guiForgetWidget(Widget *w);
