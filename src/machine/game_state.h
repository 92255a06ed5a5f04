// Game states: one chunk file of kind "PCFX" per slot, "%s%s.bv%i" in the
// saved-games folder; eight slots per game with thumbnails for the menus.
//   game_state.cpp  save, load, slot scan, thumbnails
#pragma once
#include "core/types.h"

class ChunkFile;
struct Machine;

constexpr int kStateSlotCount = 8;
constexpr u32 kThumbnailMaxWidth = 150;
constexpr u32 kThumbnailMaxHeight = 112;
constexpr u32 kThumbnailPixelBytes = 67584;   // 32-bit pixels of one slot picture
constexpr u32 kThumbnailSharedBytes = 33792;  // 15-bit pixels of one thumbnail

struct StateSlot {
    u32 inUse;  // the slot holds a state of the current game
    u32 valid;  // always 1
    u32 gameId;
    u32 tocId;
    u32 frameCounter;
    u32 *pixels;  // kThumbnailPixelBytes, in the host's preferred order for format 10
    u32 thumbWidth;
    u32 thumbHeight;
    char fileName[128];  // lower case
};

struct StateSlots {
    StateSlot slots[kStateSlotCount];
    u32 mask;     // bit n: slot n in use
    u16 *shared;  // kThumbnailSharedBytes
};

extern StateSlots gStateSlots;

int stateSlotInit();  // 1, or 0 when a buffer cannot be allocated
void stateSlotFree();
int saveGameState(Machine *machine, int slot);  // slot 0..7; 1 or 0
int loadGameState(Machine *machine, int slot);  // 1 or 0; a failed load leaves the machine as it was
u32 scanStateSlots(Machine *machine);           // the slot mask
u32 stateSlotMask();
int stateSlotInfo(Machine *machine, StateSlot **record, int slot);

// The SCREEN payload: the frame reduced to at most 150 x 112 in 15-bit RGB.
void captureThumbnail(Machine *machine, StateSlot *slot, ChunkFile *file, u16 *buffer);
// Reads a SCREEN payload into buffer and the slot's picture when given; 1
// when the file's status is good (a thumbnail above 150 x 112 fails it).
int readThumbnail(Machine *machine, StateSlot *slot, ChunkFile *file, u16 *buffer);

// The reduction of the SCREEN chunk: w x h pixels of 4 bytes (format 10 R,G,B
// or format 11 B,G,R), every scale-th column used for kind 1. Returns the kind
// (0, 1, 2) and the output size; 0 x 0 when the width is too large.
int reduceThumbnail(const u8 *pixels, i32 pitch, i32 format, u32 w, u32 h, i32 scale, u16 *out, u32 *outWidth,
                    u32 *outHeight);
// 15-bit picture -> the slot's 32-bit picture (order: the host's preferred one for format 10).
void setSlotThumbnail(StateSlot *slot, const u16 *pixels, u32 width, u32 height);
