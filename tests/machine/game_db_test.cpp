// Finding games by the normalised table of contents of their disc.
#include <gtest/gtest.h>

#include "cdrom/cd_toc.h"

#include <algorithm>
#include <bitset>
#include <vector>

#include "cdrom/cd_fixture.h"
#include "core/crc32.h"
#include "machine/game_db.h"

namespace {

// The first row's disc as a drive might report it: ADR 1 in the control
// bytes, reserved bytes set, a lead-out with data control bits.
std::vector<u8> megamiA() {
    return {0x00, 0x22, 0x01, 0x03, 0x01, 0x10, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x14, 0x02, 0x07, 0x00, 0x02,
            0x16, 0x04, 0x00, 0x16, 0x03, 0x00, 0x05, 0x02, 0x1B, 0x0F, 0x00, 0x14, 0xAA, 0x00, 0x00, 0x35, 0x22, 0x27};
}

u32 tocCrc(const std::vector<u8> &toc) { return crc32(coreCrcTable(), toc.data(), 0, static_cast<u32>(toc.size()), 0); }

// A TOC already in normalised form, of `length` bytes, whose CRC-32 is `crc`:
// audio tracks from 1, the lead-out last, and address bytes chosen to reach the
// CRC (for one length the CRC of a flipped bit set is the XOR of each flip's).
std::vector<u8> tocWithCrc(i32 length, u32 crc) {
    std::vector<u8> toc(static_cast<size_t>(length), 0);
    const i32 descriptors = (length - 4) / 8;
    toc[0] = static_cast<u8>((length - 2) >> 8);
    toc[1] = static_cast<u8>(length - 2);
    toc[2] = 1;
    toc[3] = static_cast<u8>(descriptors - 1);
    for (i32 i = 0; i < descriptors; ++i) toc[static_cast<size_t>(6 + i * 8)] = i == descriptors - 1 ? 0xAA : i + 1;
    // Elimination over the flips of the address bits of the first descriptors:
    // each row a CRC change and the bits (numbered from the first address byte) that make it.
    struct Row {
        u32 change;
        std::bitset<96> bits;
    };
    auto at = [](size_t n) { return (4 + n / 24 * 8 + 5 + n % 24 / 8) * 8 + n % 8; };
    auto flip = [&](size_t n) { toc[at(n) / 8] ^= static_cast<u8>(1 << (at(n) % 8)); };
    std::vector<Row> basis;
    const u32 base = tocCrc(toc);
    for (size_t n = 0; n < 24 * static_cast<size_t>(std::min(descriptors, 4)); ++n) {
        flip(n);
        Row row{tocCrc(toc) ^ base, {}};
        flip(n);
        row.bits.set(n);
        for (const Row &r : basis)
            if ((row.change ^ r.change) < row.change) {
                row.change ^= r.change;
                row.bits ^= r.bits;
            }
        if (row.change) basis.push_back(row);
    }
    u32 want = crc ^ base;
    std::bitset<96> flips;
    for (const Row &r : basis)
        if ((want ^ r.change) < want) {
            want ^= r.change;
            flips ^= r.bits;
        }
    EXPECT_EQ(want, 0u) << "no flips reach the CRC";
    for (size_t n = 0; n < flips.size(); ++n)
        if (flips[n]) flip(n);
    return toc;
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
    EXPECT_EQ(gGameDb.count, 77);
}

// The shipped rows known by a TOC CRC and length alone are found by any TOC
// with both; the row with bytes still wants its bytes.
TEST_F(GameDbTest, RowsWithoutBytesMatchOnCrcAndLength) {
    struct Case {
        u32 crc;
        i32 length;
        const char *title;  // null: unknown
    } cases[] = {
        {0xD0974678, 36, "Aa! Megami Sama - Disc B"},
        {0xDB8822C5, 740, "Boundary Gate - Daughter of Kingdom"},
        {0xB2BD355D, 196, "Chip-chan Kick!"},
        {0x488A95D1, 28, "Ginga Ojousama Densetsu Yuna FX - Kanashimi no Selene"},
        {0xEEEC581B, 28, "Zoku Hatsukoi Monogatari - Disc B"},
        {0xEEEC581B, 36, nullptr},  // the CRC of one row at another length
        {0xD8C65869, 36, nullptr},  // the first row's CRC and length, not its bytes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.crc) + " " + std::to_string(c.length));
        std::vector<u8> toc = tocWithCrc(c.length, c.crc);
        ASSERT_EQ(tocCrc(toc), c.crc);
        const GameDbRecord *record = nullptr;
        if (!c.title) {
            EXPECT_EQ(gameDbFindByToc(gGameDb, &record, toc.data(), 0, 0), GAME_DB_UNKNOWN);
            continue;
        }
        ASSERT_EQ(gameDbFindByToc(gGameDb, &record, toc.data(), 0, 0), GAME_DB_BY_TOC);
        EXPECT_STREQ(record->displayTitle, c.title);
        ASSERT_NE(record->stem, nullptr);
        // One address byte changed: another disc.
        toc[toc.size() - 1] ^= 1;
        EXPECT_EQ(gameDbFindByToc(gGameDb, &record, toc.data(), 0, 0), GAME_DB_UNKNOWN);
        EXPECT_EQ(record, nullptr);
    }
    // The two discs of one game share their stem.
    const GameDbRecord *a = nullptr, *b = nullptr;
    ASSERT_EQ(gameDbFindById(gGameDb, &a, 0xD8C65869, 0), GAME_DB_BY_TOC);
    ASSERT_EQ(gameDbFindById(gGameDb, &b, 0xD0974678, 0), GAME_DB_BY_TOC);
    EXPECT_STREQ(a->stem, b->stem);
}

TEST_F(GameDbTest, TheFirstOfRowsWithOneCrcAndLengthWins) {
    std::vector<u8> toc = tocWithCrc(28, 0x12345678);
    std::vector<u8> other = toc;
    other[17] ^= 0x01;  // same length, another address
    const u32 crc = 0x12345678;
    const GameDbRecord byCrc = {"crc", "crc", "c", "c", 0x81, crc, nullptr, "by crc", 28};
    const GameDbRecord byBytes = {"bytes", "bytes", "b", "b", 0x81, crc, toc.data(), "by bytes"};
    const GameDbRecord otherBytes = {"other", "other", "o", "o", 0x81, crc, other.data(), "other bytes"};
    struct Case {
        std::vector<GameDbRecord> rows;
        const char *stem;
    } cases[] = {
        {{byCrc, byBytes}, "by crc"},
        {{byBytes, byCrc}, "by bytes"},
        {{otherBytes, byCrc}, "by crc"},  // a row whose bytes differ is passed over
        {{otherBytes, byBytes}, "by bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stem);
        GameDb db{c.rows.data(), static_cast<i32>(c.rows.size())};
        const GameDbRecord *record = nullptr;
        std::vector<u8> asked = toc;
        ASSERT_EQ(gameDbFindByToc(db, &record, asked.data(), 0, 0), GAME_DB_BY_TOC);
        EXPECT_STREQ(record->stem, c.stem);
    }
}

}  // namespace
