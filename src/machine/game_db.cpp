/*
 * Names a disc by comparing its READ TOC reply with a constant table of games. A lookup first
 * rewrites the reply in the caller's buffer so that drive differences vanish, takes its CRC-32,
 * and walks the rows from the top until CRC, length and any stored bytes agree. When no row
 * agrees, the CRC of one disc sector is tried through the lookup by id, which also serves callers
 * that hold just a TOC CRC. Nothing here changes the table, so records handed out point straight
 * into it.
 */
#include "machine/game_db.h"

#include "cdrom/cd_toc.h"
#include "core/crc32.h"

namespace {

// Normalised READ TOC replies: track 1 audio, tracks 2 and 3 data.
// clang-format off
const u8 kAaMegamiSamaA[36] = {
    0x00, 0x22, 0x01, 0x03,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00,
    0x00, 0x04, 0x02, 0x00, 0x00, 0x02, 0x16, 0x04,
    0x00, 0x04, 0x03, 0x00, 0x00, 0x02, 0x1B, 0x0F,
    0x00, 0x00, 0xAA, 0x00, 0x00, 0x35, 0x22, 0x27,
};

// The games in table order. Only what is known of each row is filled in: a row
// without a TOC CRC and length is never found by a disc, and unknown texts stay
// null. The four magazine volumes close the games; their place among them is not
// known.
const GameDbRecord kRows[] = {
    {"Aa! Megami Sama - Disc A", "Aa! Megami Sama - Disc A", "Aa Megami Sama", "Aa Megami Sama", 0x81, 0xD8C65869, kAaMegamiSamaA, "Aa Megami Sama", 36},
    {"Aa! Megami Sama - Disc B", "Aa! Megami Sama - Disc B", "Aa Megami Sama", "Aa Megami Sama", 0x81, 0xD0974678, nullptr, "Aa Megami Sama", 36},
    {"Akazukin Cha Cha", "Akazukin Cha Cha", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"All Japan Female Pro Wrestle - Queen of Queens - Disc A", "All Japan Female Pro Wrestle - Queen of Queens - Disc A", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"All Japan Female Pro Wrestle - Queen of Queens - Disc B", "All Japan Female Pro Wrestle - Queen of Queens - Disc B", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Angelique Special 2", "Angelique Special 2", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Angelique Special", "Angelique Special", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Angelique Tenkuu no Requiem", "Angelique Tenkuu no Requiem", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Anime Freak FX Vol.1", "Anime Freak FX Vol.1", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Anime Freak FX Vol.2", "Anime Freak FX Vol.2", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Anime Freak FX Vol.3", "Anime Freak FX Vol.3", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Anime Freak FX Vol.4", "Anime Freak FX Vol.4", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Anime Freak FX Vol.5 - Disc 1", "Anime Freak FX Vol.5 - Disc 1", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Anime Freak FX Vol.5 - Disc 2", "Anime Freak FX Vol.5 - Disc 2", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Anime Freak FX Vol.6 - Disc 1", "Anime Freak FX Vol.6 - Disc 1", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Anime Freak FX Vol.6 - Disc 2", "Anime Freak FX Vol.6 - Disc 2", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Aruberea's Maiden", "Aruberea's Maiden", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Battle Heat", "Battle Heat", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Blue Breaker", "Blue Breaker", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Blue Chicago Blues - Disc A", "Blue Chicago Blues - Disc A", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Blue Chicago Blues - Disc B", "Blue Chicago Blues - Disc B", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Boundary Gate - Daughter of Kingdom", "Boundary Gate - Daughter of Kingdom", "Boundary Gate", "Boundary Gate", 0x81, 0xDB8822C5, nullptr, "Boundary Gate Daughter of Kingdom", 740},
    {"Can Can Bunny Extra DX", "Can Can Bunny Extra DX", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Chip-chan Kick!", "Chip-chan Kick!", "Chip-chan Kick", "Chip-chan Kick", 0x81, 0xB2BD355D, nullptr, "Chip-chan Kick", 196},
    {"Comic Road", "Comic Road", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Cutey Honey FX", "Cutey Honey FX", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Deep Blue Fleet", "Deep Blue Fleet", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Der Langrisser FX", "Der Langrisser FX", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Doukyusei 2", "Doukyusei 2", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Dragon Knight IV", "Dragon Knight IV", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Farland Story FX", "Farland Story FX", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Fire Woman Matoi-Gumi", "Fire Woman Matoi-Gumi", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"First Kiss Monogatari", "First Kiss Monogatari", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Fushigi no Kuni no Angelique", "Fushigi no Kuni no Angelique", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Ginga Ojousama Densetsu Yuna FX - Kanashimi no Selene Taikenban", "Ginga Ojousama Densetsu Yuna FX - Kanashimi no Selene Taikenban", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Ginga Ojousama Densetsu Yuna FX - Kanashimi no Selene", "Ginga Ojousama Densetsu Yuna FX - Kanashimi no Selene", "Yuna FX", "Yuna FX", 0x81, 0x488A95D1, nullptr, "Yuna FX - Kanashimi no Selene", 28},
    {"Graduation Real", "Graduation Real", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Kishin Douji Zenki FX", "Kishin Douji Zenki FX", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Kokuu Hyouryuu Nirgends", "Kokuu Hyouryuu Nirgends", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Last Imperial Prince - Disc A", "Last Imperial Prince - Disc A", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Last Imperial Prince - Disc B", "Last Imperial Prince - Disc B", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Lunatic Dawn", "Lunatic Dawn", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Mahjong Gokuu Tenjiku", "Mahjong Gokuu Tenjiku", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Makeruna! Makendou Z", "Makeruna! Makendou Z", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Megami Paradise II", "Megami Paradise II", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Minimum Nanonic", "Minimum Nanonic", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Miraculum - The Last Revelation", "Miraculum - The Last Revelation", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Ojousama Sousamou", "Ojousama Sousamou", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Pachio-Kun FX", "Pachio-Kun FX", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Pia Carrot e Youkoso", "Pia Carrot e Youkoso", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Power Dolls FX", "Power Dolls FX", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Return to Zork", "Return to Zork", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Ruruli Ra Rura", "Ruruli Ra Rura", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Shanghai - The Great Wall", "Shanghai - The Great Wall", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Sotsugyou II - Neo Generation FX", "Sotsugyou II - Neo Generation FX", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Sparkling Feather", "Sparkling Feather", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Super Power League FX", "Super Power League FX", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Super Real Mahjong P.V FX", "Super Real Mahjong P.V FX", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Team Innocent", "Team Innocent", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Tekipaki Working Love", "Tekipaki Working Love", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Tenchi Muyo FX - Disc A", "Tenchi Muyo FX - Disc A", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Tenchi Muyo FX - Disc B", "Tenchi Muyo FX - Disc B", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Tengai Makyo Karakuri Kakutouden", "Tengai Makyo Karakuri Kakutouden", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Tokimeki Card Paradise", "Tokimeki Card Paradise", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Tonari no Princess Rolfee", "Tonari no Princess Rolfee", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Choushin Heiki Zeroigar", "Choushin Heiki Zeroigar", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Voice Paradise - Disc A", "Voice Paradise - Disc A", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Voice Paradise - Disc B", "Voice Paradise - Disc B", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Wakusei Koukitai Little Cats", "Wakusei Koukitai Little Cats", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Zoku Hatsukoi Monogatari - Disc A", "Zoku Hatsukoi Monogatari - Disc A", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Zoku Hatsukoi Monogatari - Disc B", "Zoku Hatsukoi Monogatari - Disc B", "Zoku Hatsukoi Monogatari", "Zoku Hatsukoi Monogatari", 0x81, 0xEEEC581B, nullptr, "Zoku Hatsukoi Monogatari", 28},
    {"Console magazine special CD-ROM Vol.2", "Console magazine special CD-ROM Vol.2", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Console magazine special CD-ROM Vol.3", "Console magazine special CD-ROM Vol.3", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Console magazine special CD-ROM Deluxe Vol.1", "Console magazine special CD-ROM Deluxe Vol.1", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {"Console magazine special CD-ROM Deluxe Vol.2", "Console magazine special CD-ROM Deluxe Vol.2", nullptr, nullptr, 0x81, 0, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr},
};
// clang-format on

i32 tocLength(const u8 *toc) { return toc[0] * 256 + toc[1] + 2; }

// A row's own bytes carry their length; a row without them has it in a field.
i32 rowLength(const GameDbRecord &row) { return row.tocBytes ? tocLength(row.tocBytes) : row.tocLength; }

// Compares from cheap to costly: the CRC and length reject nearly every row before bytes are read.
// Rows with nothing filled in have length 0, and the one caller passes at least 4, so such a row
// fails here even if a disc's CRC came out as 0.
bool rowMatches(const GameDbRecord &row, const u8 *toc, i32 length, u32 crc) {
    // The length test also bounds the loop below: a row's length comes from its own first two
    // bytes, for example 0x00 0x22 gives 34 + 2 = 36, the size of the stored array. A new byte
    // array must keep its length word in step with its size.
    if (row.tocCrc != crc || rowLength(row) != length) return false;
    if (!row.tocBytes) return true;
    // Rules out a different disc whose reply happens to share both CRC and length.
    for (i32 k = 0; k < length; ++k)
        if (row.tocBytes[k] != toc[k]) return false;
    return true;
}

}  // namespace

// The count comes from the array, so a new row needs no other change. It includes the two closing
// rows of null texts; code that walks the rows by count has to expect null titles.
const GameDb gGameDb = {kRows, static_cast<i32>(sizeof kRows / sizeof kRows[0])};

// The table is constant data, so there is nothing to build and this cannot fail.
i32 gameDbInit() { return 1; }

void gameDbShutdown() {}

// Works on the MSF form of the reply: a 4-byte header, then 8 bytes for each track and for the
// lead-out. The header, track numbers and times stay as they are. Running it again on its own
// result changes nothing, so a reply that is already normalised can be passed in.
void gameDbNormalise(u8 *toc, i32 length) {
    // A 36-byte reply gives (36 - 4) / 8 = 4 descriptors, three tracks and the lead-out. Bytes of
    // an incomplete last descriptor are left alone, and a length below 12 gives no descriptor to
    // change.
    i32 descriptors = (length - 4) / 8;
    for (i32 i = 0; i < descriptors; ++i) {
        u8 *d = toc + 4 + i * 8;
        // Bytes 0 and 3 are reserved, and byte 4 is the unused first byte of an MSF address;
        // minute, second and frame follow in bytes 5 to 7.
        d[0] = d[3] = d[4] = 0;
        // Bit 0x04 of the control nibble marks a data track and is the one bit kept: 0x14 becomes
        // 0x04, and an audio track's 0x10 becomes 0x00. The lead-out is recognised by being last,
        // not by its track number 0xAA, so a wrong length would clear the data bit of a real
        // track.
        d[1] = (i == descriptors - 1) ? 0 : (d[1] & 0x04);
    }
}

// The caller's buffer is modified even when no game is found. `record` may be null when just the
// kind of match matters; otherwise it is null after a failed lookup.
i32 gameDbFindByToc(const GameDb &db, const GameDbRecord **record, u8 *toc, i32 length, u32 sectorCrc) {
    if (record) *record = nullptr;
    // Without a TOC the lookup ends here, before the sector CRC is considered; the same holds for
    // a length that is refused below.
    if (!toc) return GAME_DB_UNKNOWN;
    // The length word does not count its own two bytes, hence the 2 that tocLength adds.
    if (length == 0) length = tocLength(toc);
    // Every caller's reply buffer holds kCdTocMaxReply bytes; a longer header is damaged.
    if (length <= 3 || length > kCdTocMaxReply) return GAME_DB_UNKNOWN;
    // Has to come before the CRC, because the table's CRCs and bytes are those of normalised
    // replies. The length is already bounded here, so the writes stay within the buffer.
    gameDbNormalise(toc, length);
    u32 crc = crc32(coreCrcTable(), toc, 0, static_cast<u32>(length), 0);
    for (i32 i = 0; i < db.count; ++i) {
        const GameDbRecord &row = db.rows[i];
        // The first row that agrees wins, so of two equal rows the later one is unreachable by
        // this lookup.
        if (!rowMatches(row, toc, length, crc)) continue;
        // Points into the caller's table, not at a copy, so it stays valid as long as that table
        // does.
        if (record) *record = &row;
        return GAME_DB_BY_TOC;
    }
    // A TOC CRC of 0 skips the TOC search in gameDbFindById, leaving the sector CRC as the one
    // key. That call also sets `record`, to the row or back to null.
    return gameDbFindById(db, record, 0, sectorCrc) == GAME_DB_BY_SECTOR ? GAME_DB_BY_SECTOR : GAME_DB_UNKNOWN;
}

// Trusts the CRC alone, with no check of length or bytes, for callers that kept just the id of a
// disc. The TOC CRC takes precedence; the sector CRC is looked at when no row carries it.
i32 gameDbFindById(const GameDb &db, const GameDbRecord **record, u32 tocCrc, u32 sectorCrc) {
    if (record) *record = nullptr;
    // Zero means that no TOC CRC is known. It must not be searched for, since the unfilled rows
    // hold 0 and the first of them would be returned as the game.
    for (i32 i = 0; tocCrc != 0 && i < db.count; ++i) {
        if (db.rows[i].tocCrc != tocCrc) continue;
        if (record) *record = &db.rows[i];
        return GAME_DB_BY_TOC;
    }
    // One sector CRC is known, so any other value ends the lookup without a walk through the
    // table.
    if (sectorCrc != kGameDbSectorCrc) return GAME_DB_UNKNOWN;
    for (i32 i = 0; i < db.count; ++i) {
        // The row is sought by its TOC CRC rather than by a fixed index, so rows can be inserted
        // or moved. A table that holds no such row gives GAME_DB_UNKNOWN.
        if (db.rows[i].tocCrc != kGameDbSectorRow) continue;
        if (record) *record = &db.rows[i];
        return GAME_DB_BY_SECTOR;
    }
    return GAME_DB_UNKNOWN;
}
