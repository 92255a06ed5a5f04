// Keyboard slots: 256 key state bytes (bit 7 = down) set by the front end or a
// test script, and the table from host scancode to the core's key numbers.
#include <array>
#include <atomic>

#include "host_groups.h"
#include "input/scancodes.h"

using namespace linuxhost;

namespace {

struct KeyRow {
    int scancode;
    u8 keyCode;
};

// One row per key; runs of consecutive keys are expanded in buildTable.
constexpr KeyRow kKeys[] = {
    {SC_LSHIFT, 1},        {SC_RSHIFT, 2},      {SC_LCTRL, 3},        {SC_RCTRL, 4},         {SC_LALT, 5},
    {SC_RALT, 6},          {SC_LGUI, 7},        {SC_RGUI, 8},         {SC_CAPSLOCK, 11},     {SC_ESCAPE, 16},
    {SC_TAB, 17},          {SC_BACKSPACE, 18},  {SC_ENTER, 19},       {SC_INSERT, 20},       {SC_DELETE, 21},
    {SC_HOME, 22},         {SC_END, 23},        {SC_PAGEUP, 24},      {SC_PAGEDOWN, 25},     {SC_UP, 26},
    {SC_DOWN, 27},         {SC_LEFT, 28},       {SC_RIGHT, 29},       {SC_SPACE, 30},        {SC_0, 48},
    {SC_MINUS, 96},        {SC_EQUALS, 97},     {SC_LEFTBRACKET, 98}, {SC_RIGHTBRACKET, 99}, {SC_SEMICOLON, 100},
    {SC_APOSTROPHE, 101},  {SC_GRAVE, 102},     {SC_BACKSLASH, 103},  {SC_COMMA, 104},       {SC_PERIOD, 105},
    {SC_SLASH, 106},       {SC_KP_0, 112},      {SC_KP_PERIOD, 122},  {SC_KP_PLUS, 123},     {SC_KP_MINUS, 124},
    {SC_KP_MULTIPLY, 125}, {SC_KP_DIVIDE, 126}, {SC_KP_ENTER, 128},
};

struct KeyRun {
    int firstScancode;
    u8 firstKeyCode;
    int count;
};

constexpr KeyRun kRuns[] = {
    {SC_A, 64, 26},     // letters
    {SC_1, 49, 9},      // digits 1..9
    {SC_F1, 32, 12},    // F1..F12
    {SC_KP_1, 113, 9},  // keypad 1..9
};

std::array<u8, 256> buildTable() {
    std::array<u8, 256> table{};
    for (const KeyRow &row : kKeys) table[row.scancode] = row.keyCode;
    for (const KeyRun &run : kRuns)
        for (int i = 0; i < run.count; ++i) table[run.firstScancode + i] = static_cast<u8>(run.firstKeyCode + i);
    return table;
}

const std::array<u8, 256> kScancodeTable = buildTable();

// Written by the front end's thread, read by the core once a frame. A press
// also sets kUnseen until a poll has reported it, so a key let go within one
// frame is still seen down once, and its release comes with the next poll.
constexpr u8 kDown = 0x80;
constexpr u8 kUnseen = 0x01;
std::array<std::atomic<u8>, 256> gKeys{};
std::array<u8, 256> gSnapshot{};

const u8 *scancodeTable() { return kScancodeTable.data(); }

const u8 *keyState() {
    for (int i = 0; i < 256; ++i) {
        u8 state = gKeys[i].fetch_and(static_cast<u8>(~kUnseen), std::memory_order_relaxed);
        gSnapshot[i] = state & (kDown | kUnseen) ? kDown : 0;
    }
    return gSnapshot.data();
}

}  // namespace

void linuxHostSetKey(int scancode, bool down) {
    if (scancode < 0 || scancode > 255) return;
    std::atomic<u8> &key = gKeys[scancode];
    if (down) {
        // Only a key that was up makes a new press.
        if (!(key.fetch_or(kDown, std::memory_order_relaxed) & kDown)) key.fetch_or(kUnseen, std::memory_order_relaxed);
    } else {
        key.fetch_and(static_cast<u8>(~kDown), std::memory_order_relaxed);
    }
}

void linuxhost::keyboardReset() {
    for (auto &key : gKeys) key.store(0);
}

void linuxhost::keyboardFill(HostServices &table) {
    table.hostGetScancodeTable = scancodeTable;
    table.hostGetKeyState = keyState;
}
