#include "machine/game_quirks.h"

GameQuirks gGameQuirks;

namespace {

// Boot-header CRCs.
constexpr u32 kLooseHandshakeGameA = 0x45F60DDD;
constexpr u32 kLooseHandshakeGameB = 0x4B7140C3;  // also stores the bus signals in any phase
constexpr u32 kBackgroundRestGame = 0xCA857777;
constexpr u32 kPictureScrollGame = 0xE95A8757;
constexpr u32 kPadRereadGame = 0x9E762FDD;  // reads its pad word twice a frame through 32-bit reads

// Game ids of the two multi-disc games, with their check sectors.
constexpr u32 kMultiDiscGameA = 0xE94E1DCA;
constexpr u32 kMultiDiscSectorA = 0x152C;
constexpr DiscCheckAnswer kMultiDiscAnswersA[] = {{0x55487612, 0x63488345}, {0xB2C2C996, 0x2A6A668C}};
constexpr u32 kMultiDiscGameB = 0xFDAE217E;
constexpr u32 kMultiDiscSectorB = 0x142D;
constexpr DiscCheckAnswer kMultiDiscAnswersB[] = {{0xD1A48C1B, 0xE8D76446}, {0x80EE1798, 0x2EF84D5B}};

}  // namespace

void gameQuirksFill(GameQuirks *q, u32 bootHeaderCrc, u32 gameId) {
    *q = {};
    q->looseScsiHandshake = bootHeaderCrc == kLooseHandshakeGameA || bootHeaderCrc == kLooseHandshakeGameB;
    q->ackStoresSignalsInAnyPhase = bootHeaderCrc == kLooseHandshakeGameB;
    q->hideBackground0AtRest = bootHeaderCrc == kBackgroundRestGame;
    q->pictureScrollStaysZero = bootHeaderCrc == kPictureScrollGame;
    q->padWordThroughRepeats = bootHeaderCrc == kPadRereadGame;
    if (gameId == kMultiDiscGameA) {
        q->discCheckSector = kMultiDiscSectorA;
        q->discCheckAnswers = kMultiDiscAnswersA;
    } else if (gameId == kMultiDiscGameB) {
        q->discCheckSector = kMultiDiscSectorB;
        q->discCheckAnswers = kMultiDiscAnswersB;
    }
}
