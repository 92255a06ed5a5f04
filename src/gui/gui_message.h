// The numbers the GUI speaks: messages, commands, widget flags and kinds.
#pragma once
#include "core/types.h"

// Message numbers carried by sendMessage and the host event queue.
enum GuiMessage : u32 {
    MSG_WHEEL = 101,
    MSG_POINTER_MOVE = 102,
    MSG_POINTER_REFRESH = 103,
    MSG_POINTER_ENTER = 104,
    MSG_POINTER_LEAVE = 105,
    MSG_BUTTON_DOWN = 106,
    MSG_BUTTON_UP = 107,
    MSG_CLICK = 108,
    MSG_KEY_DOWN = 201,
    MSG_KEY_UP = 202,
    MSG_ACTIVATE = 300,
    MSG_COMMAND = 301,
    MSG_TIMER = 302,
    MSG_HINT = 303,
    MSG_SETTING_CHANGED = 304,
    MSG_DISPLAY_MODE = 305,
    MSG_LANGUAGE_CHANGED = 306,
    MSG_PAD_BUTTONS = 308,
    MSG_SCROLL = 309,
    MSG_FILE_SELECTION = 310,
    MSG_CLOSED = 401,
    MSG_OPENED = 402,
    MSG_CLOSING = 403,
    MSG_WINDOW_ENABLED = 405,
    MSG_WINDOW_DISABLED = 406,
    MSG_WINDOW_SHOWN = 407,
    MSG_WINDOW_HIDDEN = 408,
    MSG_SHIFT_LEFT = 409,
    MSG_ITEMS_FADED_OUT = 411,
    MSG_ITEMS_FADED_IN = 412,
    MSG_ANSWER = 421,
    MSG_UNSENT_422 = 422,
};

// Codes carried by MSG_COMMAND (code, value).
// The first value of a queued MSG_PAD_BUTTONS: it names the core's pad words, it is
// not their address. Windows get the words themselves from the pump.
constexpr intptr_t kPadWordsTag = 0x50414453;  // "PADS"

enum GuiCommand : i32 {
    CMD_ITEM_TOGGLED = 100,
    CMD_ITEM_CHOSEN = 101,
    CMD_ITEM_HOVERED = 102,
    CMD_ITEM_ICON_HOVERED = 103,
    CMD_VALUE_CHANGED = 104,
    CMD_PUSHED = 105,
    CMD_RADIO_SELECTED = 106,
    CMD_CLICKED = 107,
    CMD_FILE_CHOSEN = 108,
    CMD_FILE_SELECTED = 109,
    CMD_TAB_SELECTED = 110,
    CMD_CHOICE_SELECTED = 112,
    CMD_NAV_UP = 200,
    CMD_NAV_RIGHT = 201,
    CMD_NAV_DOWN = 202,
    CMD_NAV_LEFT = 203,
    CMD_NAV_OK = 204,
    CMD_NAV_BACK = 205,
    CMD_NAV_RUN = 206,
    CMD_NAV_SELECT = 207,
    CMD_WHEEL_UP = 208,
    CMD_WHEEL_DOWN = 209,
    // Hotkey commands: the toolkit only routes them.
    CMD_HIGH_RES_TOGGLE = 300,
    CMD_FULLSCREEN_ZOOM_TOGGLE = 301,
    CMD_GAMMA_UP = 303,
    CMD_GAMMA_DOWN = 304,
    CMD_MUTE_TOGGLE = 305,
    CMD_VOLUME_UP = 306,
    CMD_VOLUME_DOWN = 307,
    CMD_INTERPOLATION_TOGGLE = 308,
    CMD_PSG_CHANNEL_TOGGLE = 309,
    CMD_LOAD_STATE = 310,
    CMD_SAVE_STATE = 311,
    CMD_SCREENSHOT = 312,
    CMD_AUTO_FIRE = 313,
    CMD_SLOW_MODE = 314,
    CMD_TURBO_MODE = 315,
    CMD_PAUSE = 316,
    CMD_FRAMESKIP = 317,
    CMD_LAYER_TOGGLE = 318,
    CMD_FPS_COUNTER_TOGGLE = 319,
    CMD_VU_METER_TOGGLE = 320,
    CMD_GAMEPAD_CONFIG = 321,
    CMD_KEYBOARD_CONFIG = 322,
    CMD_RESET_GAME = 323,
    CMD_MAIN_MENU = 324,
    CMD_LOAD_ROM_MENU = 325,
    CMD_AUDIO_CONFIG_MENU = 326,
    CMD_VIDEO_CONFIG_MENU = 327,
};

enum WidgetFlags : u32 {
    WF_POINTER_INSIDE = 0x01,  // the hovered widget
    WF_POINTER_OVER = 0x02,    // pointer over the rectangle
    WF_HELD = 0x04,            // button held on the widget
    WF_CHECKED = 0x08,
    WF_ENABLED = 0x40,
    WF_VISIBLE = 0x80,
};

// Class kind written into the list node's key by each constructor.
enum WidgetKind : i32 {
    KIND_CURSOR_SPRITE = 100,
    KIND_CONTROL = 0x8000,
    KIND_DESKTOP = 0x8001,
    KIND_SCREEN = 0x8002,
    KIND_CONTAINER = 0x8003,
    KIND_PANEL = 0x8005,
    KIND_GROUP_BOX = 0x8006,
    KIND_GROUP_PANEL = 0x8007,
    KIND_BUTTON = 0x8008,
    KIND_MENU_LIST = 0x800a,
};

// Key codes the lists react to.
enum GuiKey : i32 {
    KEY_RETURN = 19,
    KEY_HOME = 22,
    KEY_END = 23,
    KEY_PAGE_UP = 24,
    KEY_PAGE_DOWN = 25,
    KEY_UP = 26,
    KEY_DOWN = 27,
    KEY_LETTER_A = 64,  // the letters run on to Z at 89
    KEY_LETTER_Z = 89,
};
