#include "screens/config/keyboard_keys.h"

// Measured on our own keyboard picture; tools/pictures draws the picture
// from this table.
// clang-format off
const KeyRect keyRects[kKeyRectCount + 1] = {
    {22, 25, 19, 17, 16},     // Esc
    {73, 25, 19, 17, 32},     // F1
    {98, 25, 20, 17, 33},     // F2
    {124, 25, 19, 17, 34},    // F3
    {149, 25, 20, 17, 35},    // F4
    {192, 25, 19, 17, 36},    // F5
    {218, 25, 19, 17, 37},    // F6
    {243, 25, 19, 17, 38},    // F7
    {269, 25, 19, 17, 39},    // F8
    {310, 25, 20, 17, 40},    // F9
    {336, 25, 20, 17, 41},    // F10
    {361, 25, 20, 17, 42},    // F11
    {387, 25, 20, 17, 43},    // F12
    {22, 75, 20, 18, 102},    // grave accent
    {49, 75, 19, 18, 49},     // 1
    {74, 75, 20, 18, 50},     // 2
    {100, 75, 20, 18, 51},    // 3
    {126, 75, 19, 18, 52},    // 4
    {151, 75, 20, 18, 53},    // 5
    {177, 75, 19, 18, 54},    // 6
    {202, 75, 20, 18, 55},    // 7
    {228, 75, 19, 18, 56},    // 8
    {253, 75, 20, 18, 57},    // 9
    {279, 75, 19, 18, 48},    // 0
    {304, 75, 20, 18, 96},    // minus
    {329, 75, 20, 18, 97},    // equals
    {355, 75, 44, 18, 18},    // Backspace
    {23, 101, 32, 17, 17},    // Tab
    {62, 101, 19, 17, 80},    // q
    {88, 101, 19, 17, 86},    // w
    {113, 101, 19, 17, 68},   // e
    {139, 101, 19, 17, 81},   // r
    {164, 101, 19, 17, 83},   // t
    {190, 101, 19, 17, 88},   // y
    {215, 101, 19, 17, 84},   // u
    {241, 101, 19, 17, 72},   // i
    {266, 101, 19, 17, 78},   // o
    {292, 101, 19, 17, 79},   // p
    {317, 101, 19, 17, 98},   // left bracket
    {343, 101, 19, 17, 99},   // right bracket
    {374, 101, 24, 44, 19},   // Enter
    {23, 127, 41, 17, 11},    // Caps Lock
    {71, 127, 19, 16, 64},    // a
    {96, 127, 19, 16, 82},    // s
    {122, 127, 19, 16, 67},   // d
    {147, 127, 19, 16, 69},   // f
    {173, 127, 19, 16, 70},   // g
    {198, 127, 19, 16, 71},   // h
    {224, 127, 19, 16, 73},   // j
    {249, 127, 19, 16, 74},   // k
    {275, 127, 19, 16, 75},   // l
    {300, 127, 19, 16, 100},  // semicolon
    {326, 127, 19, 16, 101},  // quote
    {351, 127, 19, 16, 103},  // backslash
    {23, 151, 50, 17, 1},     // Left Shift
    {80, 151, 19, 17, 89},    // z
    {105, 151, 19, 17, 87},   // x
    {131, 151, 19, 17, 66},   // c
    {156, 151, 19, 17, 85},   // v
    {182, 151, 19, 17, 65},   // b
    {207, 151, 19, 17, 77},   // n
    {233, 151, 19, 17, 76},   // m
    {258, 151, 19, 17, 104},  // comma
    {284, 151, 19, 17, 105},  // full stop
    {309, 151, 19, 17, 106},  // slash
    {335, 151, 63, 17, 2},    // Right Shift
    {23, 177, 28, 17, 3},     // Left Ctrl
    {92, 177, 27, 17, 5},     // Left Alt
    {126, 177, 134, 17, 30},  // Space
    {266, 177, 28, 17, 6},    // Right Alt
    {370, 177, 28, 17, 4},    // Right Ctrl
    {426, 76, 20, 18, 20},    // Insert
    {452, 76, 19, 18, 22},    // Home
    {477, 76, 20, 18, 24},    // Page Up
    {426, 100, 20, 18, 21},   // Delete
    {452, 100, 19, 18, 23},   // End
    {477, 100, 20, 18, 25},   // Page Down
    {452, 152, 19, 16, 26},   // Up
    {427, 177, 18, 17, 28},   // Left
    {452, 177, 19, 17, 27},   // Down
    {477, 177, 19, 17, 29},   // Right
    {552, 76, 19, 18, 126},   // Keypad slash
    {577, 76, 20, 18, 125},   // Keypad star
    {603, 76, 19, 18, 124},   // Keypad minus
    {526, 100, 20, 17, 119},  // Keypad 7
    {552, 100, 19, 17, 120},  // Keypad 8
    {577, 100, 20, 17, 121},  // Keypad 9
    {603, 100, 19, 43, 123},  // Keypad plus
    {526, 126, 20, 17, 116},  // Keypad 4
    {552, 126, 19, 17, 117},  // Keypad 5
    {577, 126, 20, 17, 118},  // Keypad 6
    {526, 151, 20, 17, 113},  // Keypad 1
    {552, 151, 19, 17, 114},  // Keypad 2
    {577, 151, 20, 17, 115},  // Keypad 3
    {603, 150, 19, 43, 128},  // Keypad Enter
    {526, 177, 45, 17, 112},  // Keypad 0
    {577, 177, 20, 17, 122},  // Keypad point
    {0, 0, 0, 0, 0},
};
// clang-format on

KeyboardScale KeyboardScale::fit(i32 x0, i32 y0, i32 width, i32 height) {
    return {x0, y0, width * 256 / kKeyboardPictureWidth, height * 256 / kKeyboardPictureHeight};
}

void KeyboardScale::keyRect(const KeyRect &key, i32 *out) const {
    out[0] = x0 + ((sx * key.x + 128) >> 8);
    out[1] = y0 + ((sy * key.y + 128) >> 8);
    out[2] = (sx * key.width + 128) >> 8;
    out[3] = (sy * key.height + 128) >> 8;
}

const KeyRect *keyAt(const KeyboardScale &scale, i32 px, i32 py) {
    for (const KeyRect *key = keyRects; key->keyCode != 0; ++key) {
        i32 left = scale.x0 + (((key->x - 2) * scale.sx + 128) >> 8);
        i32 top = scale.y0 + (((key->y - 2) * scale.sy + 128) >> 8);
        i32 width = ((key->width + 4) * scale.sx + 128) >> 8;
        i32 height = ((key->height + 4) * scale.sy + 128) >> 8;
        if (px >= left && py >= top && px < left + width && py < top + height) return key;
    }
    return nullptr;
}

u32 keyMarkColour(u32 code) {
    static const u32 kMarks[6] = {0x80ff9090, 0x8090ffff, 0x8090ff90, 0x80ff90ff, 0x80ffff90, 0x809090ff};
    if ((code & 0xff) == 0) return 0;
    if ((code & 0xff00) == 0x300) return kMarks[5];
    u32 slot = code >> 16;
    return slot < 5 ? kMarks[slot] : kMarks[5];
}

u32 hoveredActionCode(i32 value, i32 slot, u32 boundCode) {
    if (value == -1) return boundCode;
    if (value >= 0x990) return 0;
    return slotActionCode(value, slot);
}
