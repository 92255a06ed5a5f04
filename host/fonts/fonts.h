// The font rasteriser of the Linux host (slot 95): FreeType draws the
// glyphs of a system face into the font's locked atlas.
//   The face "arial" (any case) is Liberation Sans (Debian fonts-liberation2);
//   style flag A selects the bold face. Other faces are refused.
#pragma once
#include <string>

#include "core/host_services.h"

// Folder that holds the Liberation fonts, ending with '/'.
constexpr const char *kDefaultFontDir = "/usr/share/fonts/truetype/liberation2/";

// Declared in host_parts.h for the table builder.

// Where the host looks for the font files (tests point it elsewhere); an
// empty path restores the default. Cached faces are dropped.
void linuxHostSetFontDir(const std::string &dir);
// The file a face maps to, empty for a face the host does not know.
std::string linuxHostFontFile(const char *face, int bold);
