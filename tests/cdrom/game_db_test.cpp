// Finding games by the normalised table of contents of their disc.
#include <gtest/gtest.h>

#include "cdrom/cd_toc.h"

#include <vector>

#include "cd_fixture.h"
#include "machine/game_db.h"

namespace {

// The first row's disc as a drive might report it: ADR 1 in the control
// bytes, reserved bytes set, a lead-out with data control bits.
std::vector<u8> megamiA() {
    return {0x00, 0x22, 0x01, 0x03, 0x01, 0x10, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x14, 0x02, 0x07, 0x00, 0x02,
            0x16, 0x04, 0x00, 0x16, 0x03, 0x00, 0x05, 0x02, 0x1B, 0x0F, 0x00, 0x14, 0xAA, 0x00, 0x00, 0x35, 0x22, 0x27};
}

class GameDbTest : public ::testing::Test {
protected:
    CdHost host;
};

TEST_F(GameDbTest, KnownDiscIsFoundWhateverTheDriveReportsInItsSpareBits) {
    EXPECT_EQ(gameDbInit(), 1);
    const GameDbRecord *record = nullptr;
    std::vector<u8> toc = megamiA();
    ASSERT_EQ(gameDbFindByToc(gGameDb, &record, toc.data(), 0, 0), GAME_DB_BY_TOC);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->displayTitle, "Aa! Megami Sama - Disc A");
    EXPECT_STREQ(record->shortName, "Aa Megami Sama");
    EXPECT_STREQ(record->stem, "Aa Megami Sama");
    EXPECT_EQ(record->tocCrc, 0xD8C65869u);
    // The bytes are normalised in place.
    EXPECT_EQ(toc[4], 0);
    EXPECT_EQ(toc[5], 0);
    EXPECT_EQ(toc[13], 4);
    EXPECT_EQ(toc[15], 0);
    EXPECT_EQ(toc[21], 4);
    EXPECT_EQ(toc[24], 0);
    EXPECT_EQ(toc[29], 0);

    // One address differs: unknown.
    toc = megamiA();
    toc[27] = 0x10;
    EXPECT_EQ(gameDbFindByToc(gGameDb, &record, toc.data(), 0, 0), GAME_DB_UNKNOWN);
    EXPECT_EQ(record, nullptr);
    toc = megamiA();
    EXPECT_EQ(gameDbFindByToc(gGameDb, &record, toc.data(), 3, 0), GAME_DB_UNKNOWN);
    // A reply whose own length runs past any reply buffer is damaged, not read on.
    std::vector<u8> reply(kCdTocMaxReply, 0);
    reply[0] = 0xED;
    reply[1] = 0xB4;
    EXPECT_EQ(gameDbFindByToc(gGameDb, &record, reply.data(), 0, 0), GAME_DB_UNKNOWN);
    EXPECT_EQ(gameDbFindById(gGameDb, &record, 0xD0974678, 0), GAME_DB_BY_TOC);
    EXPECT_STREQ(record->displayTitle, "Aa! Megami Sama - Disc B");
    gameDbShutdown();
}

TEST_F(GameDbTest, RowOrderAndTheSectorFallback) {
    std::vector<u8> toc = megamiA();
    gameDbNormalise(toc.data(), static_cast<i32>(toc.size()));
    const GameDbRecord rows[] = {
        {"first", "first", "f", "f", 0x81, 0xD8C65869, toc.data(), "one"},
        {"second", "second", "s", "s", 0x81, 0xD8C65869, toc.data(), "two"},
        {"by sector", "by sector", "b", "b", 0x81, kGameDbSectorRow, nullptr, "three"},
    };
    GameDb db{rows, 3};
    const GameDbRecord *record = nullptr;
    std::vector<u8> asked = megamiA();
    EXPECT_EQ(gameDbFindByToc(db, &record, asked.data(), 0, 0), GAME_DB_BY_TOC);
    EXPECT_STREQ(record->stem, "one");
    std::vector<u8> other = {0x00, 0x12, 0x01, 0x01, 0, 0x14, 1, 0, 0, 0, 2, 0, 0, 0x10, 0xAA, 0, 0, 0, 6, 0};
    EXPECT_EQ(gameDbFindByToc(db, &record, other.data(), 0, kGameDbSectorCrc), GAME_DB_BY_SECTOR);
    EXPECT_STREQ(record->stem, "three");
    EXPECT_EQ(gameDbFindByToc(db, &record, other.data(), 0, 0x12345678), GAME_DB_UNKNOWN);
    // The shipped table has no row to fall back to.
    EXPECT_EQ(gameDbFindByToc(gGameDb, &record, other.data(), 0, kGameDbSectorCrc), GAME_DB_UNKNOWN);
    EXPECT_EQ(gGameDb.count, 73);
}

}  // namespace
