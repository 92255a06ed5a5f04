// The high-level BIOS: the ROM image, the BIOS call dispatch, the font
// service and the backup-file service. One global record (gBios).
//   bios.cpp          ROM image, trap dispatch, font service, reset, shut-down, "SYSTEM" chunk
//   backup_files.cpp  the file functions behind trap 5, the empty backup image
//   bios_names.cpp    console-to-host name translation (pure, no host calls)
#pragma once
#include "core/host_types.h"
#include "core/types.h"

class ChunkFile;

constexpr u32 kBiosMaxFileSize = 32768;
constexpr u32 kBiosPathSize = 256;
constexpr int kBiosHandleCount = 8;  // handles 1..7; record 0 is never used
constexpr int kBiosFindSearch = 5;   // the host search number of the file service

// Results of the file functions (r10).
enum : i32 {
    BiosErrUnsupported = -1,
    BiosErrNotSram = -14,
    BiosErrSearch = -15,
    BiosErrPath = -16,
    BiosErrOpen = -21,
    BiosErrHandle = -22,
    BiosErrMode = -24,
};

struct BiosFileHandle {
    u32 hostFile;  // non-zero only inside open and close
    u32 mode;      // 0 = free; bit 0 read, bit 1 write
    u32 position;
    u8 *buffer;  // kBiosMaxFileSize bytes, kept until biosShutdown
    u32 size;
    char hostPath[kBiosPathSize];
};

struct Bios {
    u32 searchOpen;
    FindEntry searchEntry;
    char currentFolder[kBiosPathSize];  // console form, saved in the "SYSTEM" chunk
    char searchFolder[kBiosPathSize];   // host folder of the open search
    BiosFileHandle handles[kBiosHandleCount];
};

extern Bios gBios;

// ROM image and dispatch (bios.cpp).
int buildBiosRom(Bios *bios);
int biosTrap(Bios *bios, u32 code);  // 1 handled, 0 refused (the machine halts)
u32 biosFontAddress(Bios *bios, u32 character, u32 kind);
int biosReset(Bios *bios, int kind);
void biosShutdown(Bios *bios);
struct StateUnit;
extern const StateUnit kBiosState;  // the "SYSTEM" chunk of gBios
int biosSaveState(Bios *bios, ChunkFile *file);
int biosLoadState(Bios *bios, ChunkFile *file, const char *tag, u32 version);

// Emulated memory for the BIOS functions (bios.cpp): length bytes at a
// console address, all inside RAM (below 0x200000) or the ROM image; null
// for address 0 or a range that leaves them.
u8 *biosMemory(u32 address, u32 length);
// Copies a NUL-terminated text from emulated memory; 0 when there is none
// or it does not end within size bytes and the memory.
int biosReadString(u32 address, char *out, u32 size);

// The file functions (backup_files.cpp).
i32 biosFileService(Bios *bios, u32 gp, u32 function);
int formatBackupImage(void *object, u8 *buffer);  // 32768 bytes

// Name translation (bios_names.cpp). Results never are cut short: a text
// that does not fit fails.
// Console path -> translated path such as "sram\abc\x"; 1, or 0 on failure.
int biosTranslatePath(const char *path, const char *currentFolder, char *out, u32 outSize);
// Translated path -> host path in the sram folder (which ends in '\'):
// 1, 0 when the path is not under "sram\" or names one of the core's own
// files, -1 when the result would not fit.
int biosHostPath(const char *translated, const char *sramDir, char *out, u32 outSize);
// Host name (components separated by '\') -> console name; 1, or 0 when it does not fit.
int biosUntranslateName(const char *hostName, char *out, u32 outSize);
// 1 when a host file name is one the game must not see or touch: the core's
// own files, state files and the temporaries of safe replacement.
int biosReservedName(const char *name);
