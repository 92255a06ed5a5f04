// Colour encoder: palette, layer enables and priorities, cellophane, per-line
// register snapshots, frame composition and colour conversion.
//   vce.cpp          ports, registers, line step, life cycle, settings link
//   vce_state.cpp    the "VCE" state chunk
//   vce_colour.cpp   YuvColour to host pixels, picture adjustments
//   vce_compose.cpp  frame composition band by band, redraw
#pragma once
#include "core/types.h"
#include "render/draw_list.h"
#include "video/video_settings.h"

class ChunkFile;

// Console colour word: Y bits 8-15, U bits 4-7, V bits 0-3.
using YuvColour = u16;

enum LayerId : u32 {
    LAYER_BG0 = 1,
    LAYER_BG1 = 2,
    LAYER_BG2 = 3,
    LAYER_BG3 = 4,
    LAYER_PICTURE = 7,
    LAYER_VDC_BACKGROUND = 10,
    LAYER_VDC_SPRITES = 11,
};

// Register numbers (value = the word written to port 0x304 after selecting it).
enum VceRegister : u32 {
    VCE_CONTROL = 0,
    VCE_PALETTE_ADDRESS = 1,
    VCE_PALETTE_WRITE = 2,
    VCE_PALETTE_READ = 3,
    VCE_VDC_PALETTES = 4,
    VCE_BG01_PALETTES = 5,
    VCE_BG23_PALETTES = 6,
    VCE_PICTURE_PALETTE = 7,
    VCE_PRIORITY_0 = 8,
    VCE_PRIORITY_1 = 9,
    VCE_KEY_Y = 10,
    VCE_KEY_U = 11,
    VCE_KEY_V = 12,
    VCE_FIXED_COLOUR = 13,
    VCE_CELLOPHANE = 14,
    VCE_SPRITE_CELLOPHANE = 15,
    VCE_COEFFICIENT_0 = 16,  // pairs (16, 17), (18, 19), (20, 21)
    VCE_LAST_REGISTER = 21,
};

enum : u32 {
    VCE_ARMED_ALL = 0x7F00,  // layer-enable bits 8-14 of register 0
    VCE_FIRST_DISPLAY_LINE = 21,
    VCE_LAST_DISPLAY_LINE = 260,
    VCE_SNAPSHOT_LINES = 263,
    VCE_VISIBLE_FIRST = 8,  // snapshot entry of the first composed line (raster 29)
    VCE_VISIBLE_LINES = 224,
    VCE_PALETTE_WORDS = 1024,  // only 512 are addressable; all are cleared and saved
    VCE_STATE_VERSION = 257,
    VCE_CLEAR_COLOUR = 0x0088,  // black, the frame surface's clear
};

struct Vce {
    u32 registers[32];  // low 16 bits; 0 to 21 have a role
    u32 registerIndex;  // 0 to 31
    u32 frameCounter;
    ColourRecord layerBlend[12];  // cellophane record per LayerId
    u32 armedLayers;              // enables not yet seen this frame
    u32 baseWidth;                // 256 or 336 dots
    u32 outputWidth;              // from screen_width_5mhz / screen_width_7mhz
    u32 frozen;                   // non-zero: line steps ignored until frame start
    u32 outputScale, pictureScale, kingScale, vdcScale;
    u32 rasterLine;                            // 0 to 262
    u32 controlSnapshot[VCE_SNAPSHOT_LINES];   // register 0, index line - 21
    u32 prioritySnapshot[VCE_SNAPSHOT_LINES];  // register 9 << 16 | register 8
    u32 palette[VCE_PALETTE_WORDS];            // YuvColour words
    u32 paletteWrites;                         // + 1 on every palette write, reset and load (never 0 after them)
    u32 adjustFlags;                           // bit 0 gamma, 1 saturation, 2 contrast, 3 brightness
    u32 adjustGeneration;                      // + 1 whenever an adjustment changes
    float gamma, contrast, saturation, brightness;
    u32 correctionFolded;    // colour correction the converted colours carry (0: the frame pass applies it)
    u32 correctionFoldable;  // the last frame composed needed no blend over its pixels
};

// The palette changed: the count moves on (and skips 0, which means never counted).
inline void vceCountPaletteWrite(Vce &vce) { vce.paletteWrites = vce.paletteWrites + 1 ? vce.paletteWrites + 1 : 1; }

extern Vce gVce;

// The settings link, installed by the machine: the output widths and the
// colour correction.
struct VceLinks {
    void (*readSettings)(VideoSettings *out) = nullptr;
};
extern VceLinks gVceLinks;
// The settings through the link (the defaults without one).
void vceReadSettings(VideoSettings *out);

// vce.cpp: life cycle and line step (machine object, scheduler)
int vceInit(Vce *vce);
void vceShutdown(Vce *vce);
int vceReset(Vce *vce, int kind);
void vceFrameStart(Vce *vce, u32 frameNumber);
void vceLineStep(Vce *vce, u32 line);
void vceUpdateWidth(Vce *vce);
void vceFrameSize(const Vce *vce, int *width, int *height);

// vce.cpp: the games' view (page 0x300, region 0xB0000000)
u32 vcePortRead16(u32 port);
void vcePortWrite16(u32 port, u32 value);
void vcePortWrite32(u32 port, u32 value);
u32 vceRegionRead16(u32 address);
void vceRegionWrite16(u32 address, u32 value);
u32 vceReadRegister(Vce *vce);
void vceWriteRegister(Vce *vce, u32 value);

// vce_state.cpp
struct StateUnit;
extern const StateUnit kVceState;  // the "VCE" chunk of gVce
int vceSaveState(Vce *vce, ChunkFile *file);
int vceLoadState(Vce *vce, ChunkFile *file, const char *tag, u32 version);

// vce_colour.cpp
u32 vceYuvToHost(const Vce *vce, u32 colour, int opaque);         // SurfaceFormat 10
u32 vceYuvToHostSwapped(const Vce *vce, u32 colour, int opaque);  // SurfaceFormat 11
u32 vcePaletteToHost(const Vce *vce, u32 *out, u32 *cached, u32 first, u32 pixelMode, u32 *generationSlot);
// Stores the four adjustments (already converted from the settings); 1 when
// anything changed (flags rebuilt, generation + 1), 0 when all were equal.
int vceSetAdjustments(Vce *vce, float gamma, float saturation, float contrast, float brightness);
// The conversion behind both: alpha byte as given, format 11 when swapped.
u32 vceConvert(const Vce *vce, u32 colour, u32 alpha, int swapped);
// The same with the folded colour correction, for the layers' colours.
u32 vceConvertCorrected(const Vce *vce, u32 colour, u32 alpha, int swapped);
// A host pixel (colour bytes 0-2) with the folded colour correction.
u32 vceCorrectPixel(const Vce *vce, u32 pixel);

// vce_compose.cpp (machine object's show and redraw)
// At the first display line: whether this frame's colours carry the colour
// correction (any change makes every palette convert again).
void vceChooseCorrection(Vce *vce);
void vceRenderFrame(Vce *vce, int x, int y, int width, int height, int alpha);
void vceComposeLines(Vce *vce, int x, int y, int first, int end, u32 control, u32 priorities);
void vceRedrawFrame(Vce *vce, int x, int y, int width, int height, int alpha);
