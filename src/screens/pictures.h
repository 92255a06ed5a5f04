// The menus' built-in pictures: whole PNG files (128x128 RGB, 0xFF00FF
// transparent) embedded at build time from src/screens/pictures, which
// tools/pictures/make_pictures.py draws.
#pragma once
#include "core/types.h"

extern const u8 kIconPicturePng[];
extern const u32 kIconPicturePngSize;
extern const u8 kBackdropLogoPng[];
extern const u32 kBackdropLogoPngSize;
