#include "machine/game_quirks.h"

GameQuirks gGameQuirks;

namespace {

// Boot-header CRCs.
constexpr u32 LooseHandshakeGameA = 0x45F60DDD;
constexpr u32 LooseHandshakeGameB = 0x4B7140C3;  // also stores the bus signals in any phase
constexpr u32 BackgroundRestGame = 0xCA857777;
constexpr u32 PictureScrollGame = 0xE95A8757;
constexpr u32 PadRereadGame = 0x9E762FDD;  // reads its pad word twice a frame through 32-bit reads

// Game ids of the two multi-disc games, with their check sectors.
constexpr u32 MultiDiscGameA = 0xE94E1DCA;
constexpr u32 MultiDiscSectorA = 0x152C;
constexpr DiscCheckAnswer MultiDiscAnswersA[] = {{0x55487612, 0x63488345}, {0xB2C2C996, 0x2A6A668C}};
constexpr u32 MultiDiscGameB = 0xFDAE217E;
constexpr u32 MultiDiscSectorB = 0x142D;
constexpr DiscCheckAnswer MultiDiscAnswersB[] = {{0xD1A48C1B, 0xE8D76446}, {0x80EE1798, 0x2EF84D5B}};

}  // namespace

void gameQuirksFill(GameQuirks *q, u32 bootHeaderCrc, u32 gameId) {
    *q = {};
    q->looseScsiHandshake = bootHeaderCrc == LooseHandshakeGameA || bootHeaderCrc == LooseHandshakeGameB;
    q->ackStoresSignalsInAnyPhase = bootHeaderCrc == LooseHandshakeGameB;
    q->hideBackground0AtRest = bootHeaderCrc == BackgroundRestGame;
    q->pictureScrollStaysZero = bootHeaderCrc == PictureScrollGame;
    q->padWordThroughRepeats = bootHeaderCrc == PadRereadGame;
    if (gameId == MultiDiscGameA) {
        q->discCheckSector = MultiDiscSectorA;
        q->discCheckAnswers = MultiDiscAnswersA;
    } else if (gameId == MultiDiscGameB) {
        q->discCheckSector = MultiDiscSectorB;
        q->discCheckAnswers = MultiDiscAnswersB;
    }
}
