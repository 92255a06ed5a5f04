// The play-time log (time.dat: 16-byte records {kind, game id, TOC id, seconds})
// and the numbering of screenshots.
#pragma once
#include "core/types.h"

struct Machine;

constexpr u32 kPlayTimeMaxRecords = 4096;  // room made at first; the log grows past it
constexpr u32 kPlayTimeRecordSize = 16;

struct PlayTimeRecord {
    u32 kind;  // 1 the disc-less system (TOC id 0), 2 a disc
    u32 gameId;
    u32 tocId;
    u32 seconds;
};

struct PlayTimeLog {
    u32 count;
    PlayTimeRecord *records;  // room for capacity; seconds as last merged with the file
    u64 *unsaved;             // per record: frames played this run not yet in time.dat
    u32 capacity;
    void *unusedBlocks[3];  // only ever freed
    char path[256];         // the time.dat being kept
    u8 blocked;             // time.dat exists but could not be read: never written this run
    u8 warned;              // the one message about lost play time is out
};

extern PlayTimeLog gPlayTimeLog;

// Loads time.dat from the settings' config folder. 1, or 0 when it cannot be read completely.
i32 playTimeInit(PlayTimeLog *log);
// The same with the folder given (ending in a separator).
i32 playTimeInitIn(PlayTimeLog *log, const char *configFolder);
void playTimeFree(PlayTimeLog *log);
// Seconds of the game, counting what this run has not saved yet.
u32 playTimeLookup(const PlayTimeLog *log, u32 gameId);
// Raises the game's seconds to the value given (appends a record when new) and saves. 1, or 0.
i32 playTimeUpdate(PlayTimeLog *log, u32 gameId, u32 tocId, u32 seconds);
// Adds frames of play to the game (appends a record when new) and saves whole seconds. 1, or 0.
i32 playTimeAddFrames(PlayTimeLog *log, u32 gameId, u32 tocId, u64 frames);
// Merges the whole seconds played this run into time.dat as it is on disk now, under
// a lock, so runs sharing the folder keep each other's time. With roundUp (the end of
// a run) a remainder of half a second or more counts as a second. 1, or 0.
i32 playTimeSave(PlayTimeLog *log, bool roundUp = false);
// Closes the machine's current play interval and records it. 1.
i32 playTimeMark(Machine *machine);

// Highest picture number of the game in the screenshots and previews folders.
i32 countScreenshots(void *object, const char *gameName, u32 gameId, u32 tocId, i32 *count, i32 *count2);
i32 countScreenshotsIn(const char *screenshots, const char *previews, const char *gameName, u32 gameId, i32 *count);
// One folder, counting on from highest; calls back (when given) for each picture of the game.
using ScreenshotEntryProc = void (*)(void *context, const char *name, i32 isPng, i32 number);
i32 scanScreenshotFolder(const char *folder, const char *gameName, u32 gameId, i32 highest, i32 *count,
                         ScreenshotEntryProc proc = nullptr, void *context = nullptr);
i32 nextScreenshotNumber(Machine *machine, i32 *number, i32 limit);
