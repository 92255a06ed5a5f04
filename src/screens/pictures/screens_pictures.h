// The embedded pictures of the screens, complete PNG files drawn by
// tools/pictures/screens_pictures.py (data in screens_pictures.cpp).
#pragma once

extern const unsigned char padPicture[];        // 384 x 182 RGBA, key 0xff00ff
extern const unsigned padPictureSize;
extern const unsigned char keyboardPicture[];   // 647 x 236 RGBA, key 0xff00ff
extern const unsigned keyboardPictureSize;
extern const unsigned char aboutLogo[];         // 443 x 160 RGB, key 0xff00ff
extern const unsigned aboutLogoSize;
extern const unsigned char bootCdIcons[];       // 256 x 256 RGB icon strip
extern const unsigned bootCdIconsSize;
