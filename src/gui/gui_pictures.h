// The toolkit's built-in picture: the pointer arrow (128x64 RGB PNG, its
// opacity in the right half, 0xFF00FF transparent), embedded at build time
// from src/gui/pictures, which tools/pictures/make_pictures.py draws.
#pragma once
#include "core/types.h"

extern const u8 kCursorPicturePng[];
extern const u32 kCursorPicturePngSize;
