// The play-time log (time.dat: 16-byte records {kind, game id, TOC id, seconds})
// and the numbering of screenshots.
#pragma once
#include "core/types.h"

struct Machine;

constexpr u32 PLAY_TIME_MAX_RECORDS = 4096;
constexpr u32 PLAY_TIME_RECORD_SIZE = 16;

struct PlayTimeRecord {
    u32 kind;     // 1 the disc-less system (TOC id 0), 2 a disc
    u32 gameId;
    u32 tocId;
    u32 seconds;
};

struct PlayTimeLog {
    u32 count;
    PlayTimeRecord *records;  // room for PLAY_TIME_MAX_RECORDS
    void *spare[3];           // only ever freed
    char path[256];           // the time.dat being kept
};

extern PlayTimeLog gPlayTimeLog;

// Loads time.dat from the settings' config folder. 1, or 0 when it cannot be read completely.
i32 playTimeInit(PlayTimeLog *log);
// The same with the folder given (ending in a separator).
i32 playTimeInitIn(PlayTimeLog *log, const char *configFolder);
void playTimeFree(PlayTimeLog *log);
u32 playTimeLookup(const PlayTimeLog *log, u32 gameId);
// Sets the game's seconds (appends a record when new) and rewrites time.dat. 1, or 0.
i32 playTimeUpdate(PlayTimeLog *log, u32 gameId, u32 tocId, u32 seconds);
i32 playTimeSave(PlayTimeLog *log);
// Closes the machine's current play interval and records it. 1.
i32 playTimeMark(Machine *machine);

// Highest picture number of the game in the screenshots and previews folders.
i32 countScreenshots(void *object, const char *gameName, u32 gameId, u32 tocId, i32 *count, i32 *count2);
i32 countScreenshotsIn(const char *screenshots, const char *previews, const char *gameName, u32 gameId,
                       i32 *count);
// One folder, counting on from highest; calls back (when given) for each picture of the game.
using ScreenshotEntryProc = void (*)(void *context, const char *name, i32 isPng, i32 number);
i32 scanScreenshotFolder(const char *folder, const char *gameName, u32 gameId, i32 highest, i32 *count,
                         ScreenshotEntryProc proc = nullptr, void *context = nullptr);
i32 nextScreenshotNumber(Machine *machine, i32 *number, i32 limit);
