// PNG decoding for the core's image slots (one image open at a time) and
// PNG writing for screenshots and render dumps.
#pragma once
#include <string>

#include "core/types.h"

namespace render {

// A core path (C:\dir\name.png) as a POSIX path; empty when it is not one.
std::string hostPathFromCore(const char *path);

int imageOpen(const char *path, const void *memory, u32 memoryLength);
int imageWidth();
int imageHeight();
int imageRead(u8 *const *rows);  // one pointer per image row
int imageReadRow(void *row);
void imageFinish();
void imageClose();

// Rows of a SurfaceFormat (4, 5, 9, 10, 11) written as an RGB PNG with every
// pixel repeated horizontalScale times. 1 on success.
int savePng(const std::string &path, const void *pixels, int pitch, int width, int height, int horizontalScale,
            int format);

}  // namespace render
