// The keys of the keyboard picture: their rectangles in picture pixels, the
// scale of the fitted picture and the hover search with its 2-pixel margin.
//   keyRects, KeyboardScale, keyAt      keyboard_keys.cpp
#pragma once
#include "core/types.h"

constexpr i32 kKeyboardPictureWidth = 647;
constexpr i32 kKeyboardPictureHeight = 236;
constexpr int kKeyRectCount = 97;

struct KeyRect {
    i32 x, y, width, height;
    i32 keyCode;
};

// 97 keys in marking and hit-test order (the first hit wins), then zeros.
extern const KeyRect keyRects[kKeyRectCount + 1];

// The fitted picture inside the view: a picture pixel p maps to
// origin + ((scale x p + 128) >> 8), scales in 8.8 fixed point.
struct KeyboardScale {
    i32 x0, y0, sx, sy;

    static KeyboardScale fit(i32 x0, i32 y0, i32 width, i32 height);
    // The key's own rectangle in view pixels {x, y, width, height}.
    void keyRect(const KeyRect &key, i32 *out) const;
};

// The first key whose rectangle, grown by 2 picture pixels on every side,
// holds the view point (left and top inclusive); null when none does.
const KeyRect *keyAt(const KeyboardScale &scale, i32 px, i32 py);

// The translucent mark of a key bound to code (an ActionCode): by its slot,
// hotkeys (class 3) in their own colour; 0 for a key without a function.
u32 keyMarkColour(u32 code);

// A value chosen in the action pop-up made into the ActionCode of a slot.
inline u32 slotActionCode(i32 value, i32 slot) { return static_cast<u32>(value) | static_cast<u32>(slot) << 16; }

// What a hovered pop-up value describes: a sub-menu item (0x990 and above)
// nothing, -1 (the pop-up closing) the key's present binding, any other
// value that choice for the edited slot.
u32 hoveredActionCode(i32 value, i32 slot, u32 boundCode);
