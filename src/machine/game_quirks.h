// What a few games need of the machine beyond the patches, in one place: named
// flags filled at boot from the game's identity (boot-header CRC and game id),
// which the units test instead of comparing CRCs of their own.
//   game_quirks.cpp  the games and their flags
#pragma once
#include "core/types.h"

// One disc of a multi-disc game: the CRC of its check sector and the TOC id it belongs with.
struct DiscCheckAnswer {
    u32 sectorCrc;
    u32 tocId;
};

struct GameQuirks {
    // SCSI: register 3 writes are ignored, command bytes go through register 5
    // without the ACK handshake, and any message byte aborts a transfer.
    bool looseScsiHandshake;
    // SCSI: dropping ACK in a phase without a handshake still stores register 1.
    bool ackStoresSignalsInAnyPhase;
    // KING: background 0 is not drawn while its X scroll is 0 and its Y scroll 128.
    bool hideBackground0AtRest;
    // Picture layer: writes to the scroll ports store 0.
    bool pictureScrollStaysZero;
    // IO: a 32-bit pad read gives the pad word even while its repeat count is non-zero.
    bool padWordThroughRepeats;
    // Multi-disc check: reading exactly this sector (count 1) names the disc by
    // its CRC; 0 when the game has none.
    u32 discCheckSector;
    const DiscCheckAnswer *discCheckAnswers;  // two of them
};

extern GameQuirks gGameQuirks;

// Fills the record for a game; an unknown game gets no quirk.
void gameQuirksFill(GameQuirks *quirks, u32 bootHeaderCrc, u32 gameId);
