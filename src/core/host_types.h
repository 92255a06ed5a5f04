// Records that cross the boundary between the core and its host.
// Field order follows the host table; pointers are native size (64-bit host).
#pragma once
#include "core/types.h"
#include "core/render_types.h"

// Sound ------------------------------------------------------------------

struct SoundFormat {
    u32 hostValue;       // use is the host's (4)
    u32 channels;        // 2
    u32 sampleRate;      // 44100
    u32 bitsPerSample;   // 16
    u32 bytesPerSample;  // 2
    u32 bytesPerFrame;   // 4
    u32 videoFps;        // 60
    u32 framesPerVideo;  // 735
    u32 bufferDepth;     // use is the host's
    u32 sampleRate2;     // 44100
    u32 hostFlag;        // use is the host's
};

struct SoundRegions {
    void *piece[2];  // two pieces to fill, NULL = skip
    u32 bytes[2];
};

struct SoundFillInfo {
    u32 reserved0;
    u32 reserved1;
    u32 sampleRate;  // output rate in Hz
    u32 reserved3[4];
    u32 frameCount;  // sample frames wanted
};

// Fill callback run on the host's audio thread.
// No format: writes frameCount frames of two i32 (left, right); 1 written, 2 nothing.
// With format: fills the regions with 16-bit stereo or calls hostSoundSilence.
using SoundFillProc = int (*)(void *context, void *samples, SoundRegions *regions, const SoundFillInfo *info);

// Threads ----------------------------------------------------------------

// Run once per posted message; abort is NULL when called directly.
using WorkerProc = int (*)(void *context, int message, volatile int *abort);

// Files ------------------------------------------------------------------

enum : u32 {
    FIND_ATTR_FILE = 0x100,
    FIND_ATTR_FOLDER = 0x200,
};

struct FindEntry {
    u32 attributes;  // FIND_ATTR_*
    u32 unread[3];   // kept by the file tree, never interpreted
    u32 hashKey;
    char name[152];
};

// CD-ROM -----------------------------------------------------------------

struct CdDriveInfo {
    u32 reserved[9];
    u32 letter;  // 'A'..'Z'
    u32 spare[2];
};

enum : u32 {
    SCSI_NO_DATA = 0,
    SCSI_DATA_IN = 8,
    SCSI_DATA_IN_MULTI = 0x0C,
};

struct ScsiRequest {
    u32 driveId;
    u32 flags;      // SCSI_*
    u32 cdbLength;  // 6, 10 or 12
    u8 cdb[16];
    u32 dataLength;
    u8 *data;
};

// Display and events -----------------------------------------------------

struct DisplayMode {
    u32 width;
    u32 height;
    u32 depth;  // bits per pixel
    u32 refresh;
};

// Display-mode codes, as hostSetDisplayMode is given them: a window, a
// window of the desktop's size, the desktop, or a listed full-screen mode
// (the base plus its index).
enum : int {
    DISPLAY_WINDOW = 0x010,
    DISPLAY_WINDOW_DESKTOP = 0x011,
    DISPLAY_DESKTOP = 0x020,
    DISPLAY_FULLSCREEN_BASE = 0x100,
};

struct HostEvent {
    u32 code;  // GUI message number
    intptr_t a;
    intptr_t b;
};

// One render command: a code and eight operand words.
struct DrawCommand {
    u32 code;
    u32 word[8];
};
static_assert(sizeof(DrawCommand) == 36);

// Fonts -------------------------------------------------------------------

// One glyph in a font atlas (right and bottom exclusive) and the size of its quad.
struct GlyphInfo {
    i32 left, top, right, bottom;
    i32 width, height;
};

// Handed to hostRasterizeFont: the core writes the request, the host draws
// 8-bit coverage into the locked atlas from the origin row down and fills
// the glyph records, the advances and the metric words.
struct FontDescriptor {
    char faceName[64];
    i32 height;          // pixel height; 0: a font never created
    i32 styleA, styleB;  // passed to the host unchanged
    i32 alwaysBlend;     // host: text always alpha-blended
    i32 firstCode;
    i32 endCode;  // exclusive
    i32 reserved88;
    i32 request;       // 1 before rasterising
    i32 fixedAdvance;  // host: mode 0 advance
    i32 lineHeight;    // host
    i32 cellWidth;     // host: mode 1 cell
    u8 *pixels;        // locked atlas
    i32 pitch;
    i32 pixelFormat;  // 4 alpha, 10 RGBA when the host refused 4
    i32 originRow;    // first row the host may use
    i32 atlasWidth, atlasHeight;
    GlyphInfo glyphs[256];
    u8 reserved[2048];
    u8 advances[256];  // host: mode 2 advances
};

// Input devices: host-owned linked lists -----------------------------------

class NamedControl;

struct HostDeviceInput {
    HostDeviceInput *next;
    char name[260];  // as the host shows it
    u32 kind;        // InputKind: 1 axis, 2 hat, 3 button, 4 second axis kind
    u32 id;          // what regions refer to
    u32 index;       // position among the inputs of its kind
    u32 reserved276;
    i32 value;              // the input's current value; the core hands on its changes
    NamedControl *control;  // the bound control, written by the core
    u32 reserved288;
    u32 state;  // host word; the input list marks a non-zero one
};

struct HostDevicePicture {
    HostDevicePicture *next;
    char image[260];  // image file (core path)
    u32 reserved264;
    u32 pictureId;
};

struct HostDeviceRegion {
    HostDeviceRegion *next;
    char image[260];  // may be empty
    u32 reserved264;
    u32 pictureId;
    u32 inputId;
    u32 reserved276[4];
    i32 left, top, right, bottom;  // label area in picture pixels
    u32 alignment;                 // bit 0 left, 1 right, 2 top, 3 bottom; neither of a pair centres
    i32 points[5][2];              // leader line, picture pixels
    u32 pointCount;                // a line is drawn for 2 or more
};

// Entry ------------------------------------------------------------------

struct LaunchInfo {
    u32 reserved[2];
    const char *bootText;  // first character selects the start; may be NULL
};
