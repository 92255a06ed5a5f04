// Access to what the software renderer drew, for tests and pcfx-headless,
// and the renderer's one setting.
#pragma once
#include "core/types.h"

// Writes a render target or surface (0: the last presented screen) as an
// RGB PNG at a host path. 1 on success, 0 for an unknown surface or a
// screen never presented.
int hostRenderDumpPng(u32 surface, const char *path);

// The pixels of a surface as RGBA colour words, width per row (0: the
// screen being drawn). Valid until the next drawing call. 0 when unknown.
int hostRenderPixels(u32 surface, const u32 **pixels, int *width, int *height);

// The 8-bit mark plane of a render target (0: the screen); null when none.
const u8 *hostRenderMarks(u32 surface, int *width, int *height);

// The last presented screen and the number of presents so far.
const u32 *hostRenderPresented(int *width, int *height);
int hostRenderPresentCount();
// The same pixels, valid until the next present, and a number that changes
// only when a present shows a frame other than the one before (a present
// with nothing drawn since shows the same frame).
const u32 *hostRenderPresentedFrame(int *width, int *height, u64 *frame);

// 1 when the core asks for the emulated picture to be scaled smoothly: the
// filter flag it last gave a render target (its picture surface); 0 until then.
int hostRenderPictureFiltered();

// Releases every surface and restores a black 640 x 480 screen as target.
void hostRenderReset();

// 1 (the default): a clear in the colour of the last one covers only what
// was drawn since and is written when first needed, and a frame drawn
// again as the last one onto an unchanged target is kept; 0: every clear
// covers the whole target at once and every frame is drawn. Same pixels.
void hostRenderSetClearDrawnOnly(int on);

// Helper threads that share the rows of large primitives (0, the default:
// the calling thread draws alone). The picture does not depend on it.
void hostRenderSetThreads(int helpers);
