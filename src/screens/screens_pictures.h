// The pictures of the boot-CD, about and pad configuration screens: whole
// PNG files embedded at build time from src/screens/screens_pictures, which
// tools/pictures/screens_pictures.py draws.
#pragma once
#include "core/types.h"

extern const u8 kPadPicturePng[];  // 384 x 182 RGBA, 0xFF00FF transparent
extern const u32 kPadPicturePngSize;
extern const u8 kKeyboardPicturePng[];  // 647 x 236 RGBA, 0xFF00FF transparent
extern const u32 kKeyboardPicturePngSize;
extern const u8 kAboutLogoPng[];  // 443 x 160 RGB, 0xFF00FF transparent
extern const u32 kAboutLogoPngSize;
extern const u8 kBootCdIconsPng[];  // 256 x 256 RGB icon strip
extern const u32 kBootCdIconsPngSize;
