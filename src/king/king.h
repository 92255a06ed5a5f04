// KING controller: the console's register file on port page 0x600 and region
// 0xBC000000, KRAM and the four background layers, the SCSI bus with the
// emulated CD-ROM drive, the CD read thread and the state chunk.
//   king.cpp          record life cycle, ports and register table, line and frame steps
//   king_bg.cpp       KRAM ports, write tracking, BG modes, sizes, line latch
//   king_bg_draw.cpp  drawing the latched lines: priority runs, mark-test ranks, quads, sub-screen
//   king_scsi.cpp     bus phases, handshake, data-in path, DMA into KRAM, transfer step
//   king_drive.cpp    the emulated drive's command set
//   king_cdread.cpp   CD read thread, double buffer, hand-off, background transfer record
//   king_adpcm.cpp    ADPCM channels: start/stop, KRAM fetch, decoder, ticks, ramps, fades
//   king_adpcm_output.cpp  per frame: history, 737-pair blocks, resampler, low-pass, queue, fill callback
//   king_state.cpp    the "KING" state chunk
//   king_links.*      every call out of KING: the machine's chips, the machine, the CD side, settings
//   king_internal.h   what the KING files call of each other
#pragma once
#include <atomic>

#include "core/types.h"
#include "core/host_types.h"
#include "machine/bus.h"        // the data port cursor
#include "machine/scheduler.h"  // the SCSI event numbers

class PatternCache;
struct ColourRecord;

// Where the background drawing goes: the render list and the BG caches
// (cache 0 the sub-screen, 1..4 BG0..BG3), or a test's recorder.
struct KingBgSink {
    virtual void enable(u32 capability) = 0;
    virtual void disable(u32 capability) = 0;
    virtual void setTest(u32 operation, u32 value, u32 mask) = 0;
    virtual void quad(u32 cache, int x, int y, int w, int h, const int *uv, const ColourRecord *record) = 0;
};

// CD data moved straight into RAM or KRAM by the per-game hooks.
struct CdBackgroundTransfer {
    u32 bytesLeft;
    u32 kind;  // low 4 bits 1 = main RAM, 2 = KRAM; bit 7 = signal the end
    u32 kramBase;
    u32 address;
    u32 nextSector;
    u32 sectorsLeft;
    u32 bytesBuffered;
    u32 bufferIndex;
    u8 sector[2048];
};

enum ScsiSignals : u32 {
    SCSI_BSY = 0x40,
    SCSI_REQ = 0x20,
    SCSI_MSG = 0x10,
    SCSI_CD = 0x08,
    SCSI_IO = 0x04,
};

enum ScsiPhase : u32 {
    PHASE_BUS_FREE = 0x00,
    PHASE_COMMAND = 0x68,
    PHASE_COMMAND_ACK = 0x48,
    PHASE_DATA_IN_WAIT = 0x44,
    PHASE_DATA_IN = 0x64,
    PHASE_STATUS_WAIT = 0x4C,
    PHASE_STATUS = 0x6C,
    PHASE_MESSAGE_IN = 0x7C,
    PHASE_MESSAGE_IN_ACK = 0x5C,
    PHASE_MESSAGE_OUT = 0x78,
    PHASE_MESSAGE_OUT_ACK = 0x58,
};

// The register file behind port 0x604, selected by the index of port 0x600.
enum KingRegister : u32 {
    KING_SCSI_DATA = 0x00,           // SCSI output data; status or message byte
    KING_SCSI_CONTROL = 0x01,        // SCSI initiator control, handshake
    KING_SCSI_SPARE = 0x02,          // stored, no effect
    KING_SCSI_PHASE = 0x03,          // SCSI target phase bits
    KING_SCSI_DATA_IN = 0x05,        // data-in bytes left; high half: next data-in byte
    KING_DMA_PHASE = 0x07,           // a write clears the DMA byte phase
    KING_DMA_ADDRESS = 0x09,         // DMA KRAM address
    KING_DMA_COUNT = 0x0A,           // DMA byte count
    KING_DMA_CONTROL = 0x0B,         // DMA control: bit 0 start, bit 1 interrupt at the end
    KING_KRAM_READ_ADDRESS = 0x0C,   // KRAM read address, increment, bank
    KING_KRAM_WRITE_ADDRESS = 0x0D,  // KRAM write address, increment, bank
    KING_KRAM_DATA = 0x0E,           // KRAM data
    KING_KRAM_BANKS = 0x0F,          // KRAM banks: SCSI DMA, BG, ADPCM, picture decoder
    KING_BG_MODES = 0x10,            // BG modes, 4 bits per BG
    KING_BG_PRIORITIES = 0x12,       // BG priorities, 3 bits per BG
    KING_FETCH_INDEX = 0x13,         // fetch program index
    KING_FETCH_WORD = 0x14,          // fetch program word
    KING_FETCH_CONTROL = 0x15,       // fetch program control: bit 0 runs the program
    KING_BG_WRAP = 0x16,             // BG wrap bits, one per BG
    KING_BG0_DATA = 0x20,            // BG0 tile-data base, then its base address
    KING_BG0_BASE = 0x21,
    KING_SUB_DATA = 0x22,  // BG0 sub-screen tile-data base and base address
    KING_SUB_BASE = 0x23,
    KING_BG1_DATA = 0x24,
    KING_BG1_BASE = 0x25,
    KING_BG_SPARE = 0x26,  // 0x26, 0x27: stored, no effect
    KING_BG2_DATA = 0x28,
    KING_BG2_BASE = 0x29,
    KING_BG3_DATA = 0x2A,
    KING_BG3_BASE = 0x2B,
    KING_BG_SIZE = 0x2C,      // BG n size at 0x2C + n
    KING_BG_SCROLL_X = 0x30,  // BG n X scroll at 0x30 + 2n
    KING_BG_SCROLL_Y = 0x31,  // BG n Y scroll at 0x31 + 2n
    KING_BG_SCROLL_LAST = 0x37,
    KING_BG_SPARE_FIRST = 0x38,  // 0x38 to 0x3D: stored, no effect
    KING_BG_SPARE_LAST = 0x3D,
    KING_PICTURE_CONTROL = 0x40,  // picture decoder control, bit 0 enable
    KING_PICTURE_ADDRESS = 0x41,  // picture data address in KRAM
    KING_PICTURE_LINE = 0x42,     // picture decoder trigger line
    KING_PICTURE_STRIPS = 0x43,   // picture decoder strip count
    KING_PICTURE_SPARE = 0x44,    // stored, no effect
    KING_ADPCM_CONTROL = 0x50,    // ADPCM control
    KING_ADPCM0_CONTROL = 0x51,   // channel 0 control
    KING_ADPCM1_CONTROL = 0x52,   // channel 1 control
    KING_ADPCM_STATUS = 0x53,     // ADPCM status, cleared by a read
    KING_ADPCM0_START = 0x58,     // channel 0 start, end and intermediate addresses
    KING_ADPCM0_END = 0x59,
    KING_ADPCM0_MIDDLE = 0x5A,
    KING_ADPCM1_START = 0x5C,  // channel 1 start, end and intermediate addresses
    KING_ADPCM1_END = 0x5D,
    KING_ADPCM1_MIDDLE = 0x5E,
    KING_LAST_READ = 0x53,   // reads above give 0
    KING_LAST_WRITE = 0x61,  // writes above are ignored
};

constexpr u32 kKingIrqLine = 13;
constexpr u32 kKingStatusAdpcm = 0x400;
constexpr u32 kKingStatusTransfer = 0x2000;

enum CdAudioMode : u32 {
    CDDA_IDLE = 0,
    CDDA_PLAYING = 1,
    CDDA_PAUSED = 2,
    CDDA_STOPPED = 3,
    CDDA_RESTART = 4,
};

struct CdAudioState {
    u32 startSector;
    u32 endSector;  // first sector not played
    u32 positionSector;
    u32 byteOffset;
    u32 mode;
    u32 state;
    u32 savedOnlyWords[2];  // 0x10000 and 0 after a cold reset; only the chunk carries them
};

// One ADPCM channel's decoder and this frame's samples (king_adpcm.cpp); the
// chunk carries these fields, the output side (king_adpcm_output.cpp) is not saved.
struct KingAdpcmChannel {
    u32 startBank;
    u32 startOffset;
    u32 endCopy;
    u32 currentAddress;
    u32 channelIndex;
    u32 active;
    u32 stepIndex;
    u32 volumeLeft, volumeRight;
    i32 rampStepLeft, rampStepRight;
    u32 rampTargetLeft, rampTargetRight;
    i32 value;
    i32 lastValue;
    u32 savedOnlyWords[2];  // cleared by every reset; only the chunk carries them
    u32 halfWord;
    u32 nibbleCounter;
    i32 fadeStep;
    i32 fadeLevel;
    u32 savedOnlyLoadedWord;  // changed by loads alone (0 from chunks without it); nothing reads it
    u32 ringPosition;
    u32 rateFlags;
    u32 frameCount;
    i32 ring[576][2];
};

// Its KRAM write cursor and register index come first, where the decoded
// blocks' data port reads them (machine/bus.h).
struct King : BusDataCursor {
    CdBackgroundTransfer transfer;

    u32 regs[128];
    u32 frame;
    u32 line;
    u32 savedOnlyWords[8];  // 0 after a cold reset; only the chunk carries them

    u32 status;
    u32 pictureBank, bgBank;

    // Backgrounds (king_bg.cpp).
    u32 fetchProgram[16];
    u32 bgWidth[4], bgHeight[4], bgWidthMask[4], bgHeightMask[4];
    u32 subWidth, subHeight, subWidthMask, subHeightMask;
    PatternCache *caches[5];  // sub-screen, BG0..BG3
    u32 bgXOffset[4], bgYLine[4];
    u32 sizeValid;
    u32 linePriority[256];
    u32 lineWrap[256];
    u8 lineEnable[256];
    u32 lineX[4][256], lineY[4][256];
    u32 paletteOffset[4];
    u32 fetchMaskBit4, fetchMaskBit3, fetchMaskAny;
    u8 bgMode[4];
    u32 modeActive, active;
    u32 windowWidth, windowSkip, windowShift;
    i32 adjust5Offset, adjust5Width, adjust7Offset, adjust7Width;

    // ADPCM common state (king_adpcm.cpp).
    u32 ddaPosition, tickPosition, tickWord, adpcmBank, adpcmPlaying, rampFlags;
    KingAdpcmChannel adpcm[2];
    // Zero pairs both quiet channels owe their rings, and the rate flags they
    // carry: written out before anything else reads or writes a ring. Not saved.
    u32 quietPairs, quietFlags;

    // KRAM ports.
    u32 readBank, readSavedOnlyWord, readAddress, readIncrement;
    u32 writeSavedOnlyWord, writeRunStart, sameAddressChanged;  // bank, address, increment in the cursor
    u32 scsiDmaBank;

    // SCSI bus (king_scsi.cpp).
    u32 signals;
    u8 cdb[16];
    u32 commandCount;
    u32 statusByte;
    u32 messageByte;
    u32 lastCommand;
    u32 currentSector;
    u32 sectorsLeft;
    u32 dmaPhase;
    u32 dmaPair;  // bytes of the half-word being assembled: low in bits 0-7, high in 8-15

    CdAudioState cdda;

    // Read-ahead (king_cdread.cpp); words the CD read thread writes are atomic.
    std::atomic<u32> readAheadNext;
    u32 lastTaken;
    std::atomic<u32> readAheadLeft;
    std::atomic<u32> lastCount;
    std::atomic<u32> halfFirst[2], halfEnd[2], halfValid[2];
    u32 doubleBufferSize;
    u8 *doubleBuffer;
    u32 readThread;

    u32 readPending;
    u32 dataInPosition;
    u32 dataInLeft;
    std::atomic<u32> dataBufferSector;
    std::atomic<u32> firstSectorReady;
    u8 dataBuffer[2048];
    std::atomic<u32> singleDone, singleError;
    u32 singleLba;
    u8 singleBuffer[2048];

    u8 *kram;
    u8 kramMap[0x8000];
    // KRAM as of each granule's last mark, so a long write run marks only the
    // granules whose bytes it changed; a granule marked another way is stale
    // there until a run compares it again. Null without the shortcut. Not saved.
    u8 *kramShadow;
    u8 kramShadowStale[0x8000];
    u32 cacheReadInRun;  // a cache read KRAM while the write run held unmarked writes
};

extern King gKing;

// Life cycle and ports (king.cpp).
int kingInit(King &king);
int kingReset(King &king, u32 kind);
void kingShutdown(King &king);
void kingLineStep(King &king, u32 line);
void kingFrameEnd(King &king, u32 frame);


// KRAM and backgrounds (king_bg.cpp).
void kingSetPaletteOffset(King &king, u32 bg, u32 value);
void kingLineLatch(King &king, u32 line, u32 vceEnable);

// Drawing for the compositor (king_bg_draw.cpp); visible line v reads latched line v + 8.
void kingRenderBgs(King &king, int x, int y, u32 scale, u32 mask);
void kingRenderBgLayer(King &king, int x, int y, u32 scale, u32 first, u32 end, const ColourRecord *record, u32 bg,
                       u32 mask);
int kingReallocBgCaches(King &king, u32 mask);
void kingUpdateBgCaches(King &king, u32 mask);
void kingFlushBgTiles(King &king, u32 mask);
void kingInvalidateBgCaches(King &king, u32 mask);
void kingReplayLineWindows(King &king, u32 line);

// SCSI bus (king_scsi.cpp).
void kingTransferStep(King &king);
int scsiDataInReqEvent();  // on gKing; 0, the run goes on
int scsiStatusReqEvent();

// Drive commands (king_drive.cpp).
using ScsiHandler = void (*)(King &king);
void kingCdAudioHalt(King &king);
// Plays CD audio through KING's link to the player (the emulator view restarts
// a loaded state's track with it); 0 on success, -1 on failure.
int kingCddaPlay(u32 start, u32 position, u32 byteOffset, u32 end, u32 mode);

// ADPCM channels (king_adpcm.cpp, king_adpcm_output.cpp).
int kingAdpcmInit(King &king);
void kingAdpcmReset(King &king, u32 kind);
void kingAdpcmShutdown(King &king);
void kingAdpcmControl(King &king, u32 value);
void kingAdpcmSetStart(King &king, u32 reg, u32 value);
void kingAdpcmLineStep(King &king, u32 line);
void kingAdpcmSettle(King &king);  // the owed zero pairs into the rings
void kingAdpcmDecoderReset(King &king, u32 channel);
void kingAdpcmSetRamp(King &king, u32 channel, u32 side, u32 target);
void kingAdpcmFrameEnd(King &king);
int kingAdpcmStreamFill(void *channel, void *output, SoundRegions *unused, const SoundFillInfo *info);
void kingAdpcmSetVolume(King &king, int volume);
void kingAdpcmPause(King &king);
void kingAdpcmResume(King &king);
// The newest output block of a channel (tests and the mixer source); its length in pairs.
const i32 (*kingAdpcmNewestBlock(u32 channel, u32 *length))[2];
void *kingAdpcmOutputContext(u32 channel);  // the fill callback's context of a channel

// State chunk (king_state.cpp).
struct StateIo;
struct StateUnit;
class ChunkFile;
extern const StateUnit kKingState;  // the "KING" chunk of gKing
int kingSaveState(King &king, ChunkFile *file);
int kingLoadState(King &king, ChunkFile *file, const char *tag, u32 version, u32 flags);
