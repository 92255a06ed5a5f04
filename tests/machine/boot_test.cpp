/*
 * Boots real and generated CD images through bootCdGame and checks what it leaves in RAM, the CPU
 * and gMachine. Generated discs come from makeDisc, are written as cue sheets below the fixture's
 * host directory, and are registered and selected on gCdDrive by insert. The boot, the naming and
 * the saved state then work on the selected drive. Program checksums are recomputed from the disc
 * contents with crcOf. The machine, the drive and the table of contents are globals shared by the
 * tests, so loops drop their images after each pass.
 */
#include "bios_fixture.h"
#include "cdrom/cd_drive.h"
#include "cdrom/disc_images.h"
#include "core/crc32.h"
#include "discimage/disc_image_writer.h"
#include "video/vdc.h"
#include "machine/boot.h"
#include "machine/game_state.h"
#include "machine/io_unit.h"
#include "machine/machine.h"
#include "support/boot_sector.h"

namespace {

class Boot : public BiosFixture {
protected:
    // Runs after a failed ASSERT too, so images registered by a test that stopped early are gone
    // before the next one starts.
    void TearDown() override {
        gCdDrive.select(0);
        cdromRemoveAllDrives();
        BiosFixture::TearDown();
    }

    // A usable id is above 0; otherwise the error text is shown. A failed ASSERT returns from this
    // helper only, and the calling test goes on.
    void insert(const std::string &path) {
        std::string error;
        int id = cdromAddImage(path, &error);
        ASSERT_GT(id, 0) << error;
        ASSERT_EQ(gCdDrive.select(static_cast<u32>(id)), 0);
    }

    // What a refused boot must leave behind: the system's own name and id, no header CRC, and the
    // CPU on the idle trap instead of a half-loaded program.
    void expectPoweredOn() {
        EXPECT_STREQ(gMachine.gameName, "fxsystem");
        EXPECT_EQ(gMachine.gameId, kMachineSystemGameId);
        EXPECT_EQ(gMachine.bootHeaderCrc, 0u);
        EXPECT_EQ(gCpu.pc, kMachineIdleAddress);
    }
};

u32 crcOf(const u8 *data, size_t size) { return crc32(coreCrcTable(), data, 0, static_cast<u32>(size), 0); }

// Name expected for a game known by its id alone. Id 0x1A2B gives "FX_00001A2B": 11 characters,
// which fit the buffer with their terminator.
std::string unknownName(u32 id) {
    char name[16];
    std::snprintf(name, sizeof name, "FX_%08X", id);
    return name;
}

TEST_F(Boot, RealDiscsBoot) {
    struct Disc {
        const char *name;
        // Program length in sectors: 8 sectors are 16384 bytes and fill 0x8000 to 0xBFFF.
        u32 count;
    } discs[] = {{"hexview", 8}, {"ctrlr", 9}};
    for (const Disc &d : discs) {
        SCOPED_TRACE(d.name);
        std::string folder = std::string(PCFX_DISCS_DIR) + "/" + d.name + "/";
        insert(folder + d.name + ".cue");
        std::string image = slurp(folder + d.name + ".bin");
        // 300 sectors of 2048 bytes. The image holds user data only, so sector n starts at byte n
        // * 2048.
        ASSERT_EQ(image.size(), 614400u);
        const u8 *bytes = reinterpret_cast<const u8 *>(image.data());

        ASSERT_EQ(bootCdGame(&gMachine), 1);
        // The program: count sectors from sector 2, at 0x8000.
        EXPECT_EQ(std::memcmp(busRam() + 0x8000, bytes + 2 * 2048, d.count * 2048), 0);
        EXPECT_EQ(gCpu.pc, 0x8000u);
        // The boot leaves a block of words below the program: 0x7F44 holds the boot track, 0x7F48
        // the program's first sector within that track and 0x7F4C the entry address. The generated
        // discs use other values for these three.
        EXPECT_EQ(ramRead32(0x7F40), 0x81u);
        EXPECT_EQ(ramRead32(0x7F44), 1u);
        EXPECT_EQ(ramRead32(0x7F48), 2u);
        EXPECT_EQ(ramRead32(0x7F4C), 0x8000u);
        EXPECT_EQ(ramRead32(0x7F50), 0u);
        // The game id is the CRC of the loaded program, not of the disc, and the name is built
        // from it.
        u32 gameId = crcOf(bytes + 2 * 2048, d.count * 2048);
        EXPECT_EQ(gMachine.gameId, gameId);
        EXPECT_EQ(gMachine.gameName, unknownName(gameId));
        EXPECT_EQ(gMachine.bootHeaderCrc, crcOf(bytes + 2048, 2048));
        EXPECT_EQ(gMachine.tocId, gCdToc.crc());
        EXPECT_NE(gMachine.tocId, 0u);
        // The call stubs of the file and font services.
        EXPECT_EQ(memLoad16(busRom() + 8), 0xC805u);
        EXPECT_EQ(memLoad16(busRom() + 0xC), 0xC804u);
        // The internal backup memory is an empty medium.
        EXPECT_EQ(std::memcmp(gCpu.backupMemory + 3, "PCFXSram", 8), 0);
        cdromRemoveAllDrives();
    }
}

// Builds the sector after the identification sector: program start relative to the track, sector
// count, load address and entry address. With (4, 5, 0x10000, 0x10040), track sectors 4 to 8 land
// at 0x10000 to 0x127FF and execution starts 0x40 bytes in.
std::vector<u8> headerSector(u32 relative, u32 count, u32 load, u32 entry) {
    std::vector<u8> s(2048, 0);
    std::memcpy(s.data(), "boot header", 11);
    memStore32(s.data() + 0x20, relative);
    memStore32(s.data() + 0x24, count);
    memStore32(s.data() + 0x28, load);
    memStore32(s.data() + 0x2C, entry);
    return s;
}

// Each disc from makeDisc opens its boot track with this sector, so look here first when all
// generated boots fail.
TEST_F(Boot, ForgedIdentificationSectorHasTheCrc) {
    std::vector<u8> s = identificationSector();
    EXPECT_EQ(crcOf(s.data(), s.size()), kBootIdentificationCrc);
}

struct MadeDisc {
    discimage::Disc disc;
    // The number addTrack returned. It finds the track's start and is also the value expected at
    // 0x7F44.
    int bootTrack;
};

// Audio first; optionally a data track without the identification sector; then the boot track.
MadeDisc makeDisc(bool dataTrackBefore, u32 count, u32 load, u32 entry) {
    MadeDisc m;
    // Only sectors 0 and 1 of the boot track are replaced below. What gets loaded from sector 4 on
    // is whatever the disc already holds there, and tests read it back with userData.
    m.disc.fillWithPattern();
    m.disc.addTrack(discimage::Mode::Audio, 300);
    if (dataTrackBefore) m.disc.addTrack(discimage::Mode::Mode1_2048, 40);
    // With 60 sectors in this last track, a program at relative sector 4 can have 56 at most.
    m.bootTrack = m.disc.addTrack(discimage::Mode::Mode1_2352, 60, 150);
    int start = m.disc.trackStart(m.bootTrack);
    m.disc.setSector(start, identificationSector());
    m.disc.setSector(start + 1, headerSector(4, count, load, entry));
    return m;
}

TEST_F(Boot, GeneratedDiscsBootFromTheirBootTrack) {
    // With a second data track in front, taking the first data track is not enough: the boot has
    // to pass over the one without the identification sector. The two passes also cover one file
    // for the whole disc and one file per track.
    for (bool before : {false, true}) {
        SCOPED_TRACE(before ? "data track before" : "audio first");
        MadeDisc m = makeDisc(before, 5, 0x10000, 0x10040);
        insert(discimage::writeCue(m.disc, host.baseDir(), before ? "three" : "two",
                                   before ? discimage::Files::PerTrack : discimage::Files::Single));
        ASSERT_EQ(bootCdGame(&gMachine), 1);
        int start = m.disc.trackStart(m.bootTrack);
        // The boot track is stored in 2352-byte sectors, so the expected program is gathered
        // through userData and not by file offset.
        std::vector<u8> program;
        for (int i = 0; i < 5; i++) {
            std::vector<u8> s = m.disc.userData(start + 4 + i);
            program.insert(program.end(), s.begin(), s.end());
        }
        EXPECT_EQ(std::memcmp(busRam() + 0x10000, program.data(), program.size()), 0);
        EXPECT_EQ(ramRead32(0x7F44), static_cast<u32>(m.bootTrack));
        EXPECT_EQ(ramRead32(0x7F48), 4u);
        EXPECT_EQ(ramRead32(0x7F4C), 0x10040u);
        EXPECT_EQ(gCpu.pc, 0x10040u);
        EXPECT_EQ(gMachine.gameId, crcOf(program.data(), program.size()));
        EXPECT_EQ(gMachine.gameName, unknownName(gMachine.gameId));
        std::vector<u8> header = m.disc.userData(start + 1);
        EXPECT_EQ(gMachine.bootHeaderCrc, crcOf(header.data(), 2048));
        cdromRemoveAllDrives();
    }
}

TEST_F(Boot, RefusedBootsLeaveThePoweredOnSystem) {
    struct Case {
        const char *what;
        // Two sectors at 0x1FF800 end at 0x200800, past the 2 MB of RAM. One sector at 0xFFFFF800
        // ends at 2^32, which is 0 in 32 bits. 0x200001 sectors are 0x100000800 bytes, which 32
        // bits cut to 0x800, a harmless-looking single sector.
        u32 count, load;
    } cases[] = {
        {"past the end of RAM", 2, 0x1FF800},
        {"wraps around 32 bits", 1, 0xFFFFF800},
        {"sector count wraps", 0x200001, 0},
        {"reads past the disc", 100, 0x10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MadeDisc m = makeDisc(false, c.count, c.load, 0x8000);
        insert(discimage::writeCue(m.disc, host.baseDir(), "bad"));
        // Marks the last 2048 bytes of RAM, where the first case would load. A loader that copied
        // one sector before checking the range would overwrite the mark.
        std::memset(busRam() + 0x1FF800, 0x5A, 0x800);
        EXPECT_EQ(bootCdGame(&gMachine), 0);
        expectPoweredOn();
        EXPECT_EQ(busRam()[0x1FF800], 0x5A);
        cdromRemoveAllDrives();
    }

    // A disc without the identification sector, and no disc at all.
    discimage::Disc plain;
    plain.fillWithPattern();
    plain.addTrack(discimage::Mode::Audio, 200);
    plain.addTrack(discimage::Mode::Mode1_2048, 50);
    insert(discimage::writeCue(plain, host.baseDir(), "plain"));
    EXPECT_EQ(bootCdGame(&gMachine), 0);
    expectPoweredOn();
    cdromRemoveAllDrives();
    gCdDrive.select(0);
    EXPECT_EQ(bootCdGame(&gMachine), 0);
    expectPoweredOn();
}

TEST_F(Boot, UpdateGameNameKeepsTheGameId) {
    MadeDisc m = makeDisc(false, 3, 0x10000, 0x10000);
    insert(discimage::writeCue(m.disc, host.baseDir(), "one"));
    ASSERT_EQ(bootCdGame(&gMachine), 1);
    u32 id = gMachine.gameId, toc = gMachine.tocId;
    cdromRemoveAllDrives();
    // The new disc has a data track more than the first, so tocId must change while gameId stays.
    MadeDisc other = makeDisc(true, 3, 0x10000, 0x10000);  // the next disc of the game: another table of contents
    insert(discimage::writeCue(other.disc, host.baseDir(), "other", discimage::Files::PerTrack));
    EXPECT_EQ(updateGameName(&gMachine), 1);
    EXPECT_EQ(gMachine.gameId, id);
    EXPECT_NE(gMachine.tocId, toc);
    EXPECT_EQ(gMachine.gameName, unknownName(id));
    gCdDrive.select(0);
    EXPECT_EQ(updateGameName(&gMachine), 0);
}

// The lookup of the game's name leaves the drive's reply as it was: the
// table keeps its ADR bits and a saved state's CDTOC chunk holds that reply.
TEST_F(Boot, TheDrivesTocReplySurvivesTheNamingIntoTheState) {
    MadeDisc m = makeDisc(true, 3, 0x10000, 0x10000);
    insert(discimage::writeCue(m.disc, host.baseDir(), "raw", discimage::Files::PerTrack));
    ASSERT_EQ(gCdDrive.loadDisc(), 0);
    const u8 *raw = nullptr;
    i32 length = gCdToc.raw(&raw);
    // A 4-byte header, then 8 bytes for each of the three tracks and the lead-out: 36 bytes.
    ASSERT_EQ(length, 4 + 4 * 8);
    // raw hands out a pointer, so the bytes are copied before the boot and the naming can touch
    // them.
    const std::vector<u8> reply(raw, raw + length);
    EXPECT_EQ(reply[5], 0x10) << "the drive reports ADR 1";

    ASSERT_EQ(bootCdGame(&gMachine), 1);
    ASSERT_EQ(gCdToc.raw(&raw), length);
    EXPECT_EQ(std::vector<u8>(raw, raw + length), reply);
    ASSERT_EQ(updateGameName(&gMachine), 1);
    ASSERT_EQ(gCdToc.raw(&raw), length);
    EXPECT_EQ(std::vector<u8>(raw, raw + length), reply);

    // Without compression the chunk's name and bytes can be searched for in the file as they are.
    gConfigStore->compress_state_file.value = 0;
    ASSERT_EQ(saveGameState(&gMachine, 0), 1);
    const std::string state = slurp(host.posixPath(unknownName(gMachine.gameId) + ".bv1"));
    // The explicit length keeps the three zero bytes of the name; without it the string would end
    // after "CDTOC".
    const size_t chunk = state.find(std::string("CDTOC\0\0\0", 8));
    ASSERT_NE(chunk, std::string::npos);
    ASSERT_GE(state.size(), chunk + 20 + length);
    // The body starts 16 bytes after the chunk's name begins, with a 32-bit length in front of the
    // reply.
    const u8 *body = reinterpret_cast<const u8 *>(state.data()) + chunk + 16;
    EXPECT_EQ(memLoad32(body), static_cast<u32>(length));
    EXPECT_EQ(std::vector<u8>(body + 4, body + 4 + length), reply);
}

}  // namespace

namespace {

// A PPF 3.0 file with one record: bytes at an offset of the first data track.
std::string ppfFile(u32 offset, const std::string &bytes) {
    // The header is 60 bytes: 5 of magic, one method byte, 50 of description and four switches.
    // With the block check off, the first record follows at once.
    std::string f = "PPF30";
    f += '\x02';
    f += std::string(50, ' ');
    f += std::string(4, '\0');  // image type, block check, undo data, dummy
    // The offset field has 64 bits, low byte first. Shifting a 32-bit value by 32 or more is
    // undefined, so the upper four bytes are written as 0. Offset 0x200A becomes 0A 20 and six
    // zero bytes.
    for (int i = 0; i < 8; i++) f += static_cast<char>(i < 4 ? (offset >> (8 * i)) & 0xFF : 0);
    f += static_cast<char>(bytes.size());
    return f + bytes;
}

TEST_F(Boot, PatchFileByHeaderCrcPatchesTheProgramByGameIdOnlyLaterReads) {
    // The header CRC is known before the program is read, so that patch already applies to the
    // load. The game id is the CRC of the loaded program, so a patch filed under it comes too late
    // for RAM and shows only in later reads.
    for (bool byHeader : {true, false}) {
        SCOPED_TRACE(byHeader ? "by boot-header CRC" : "by game id");
        MadeDisc m = makeDisc(false, 3, 0x10000, 0x10000);
        insert(discimage::writeCue(m.disc, host.baseDir(), byHeader ? "ppfa" : "ppfb"));
        int start = m.disc.trackStart(m.bootTrack);
        std::vector<u8> program;
        for (int i = 0; i < 3; i++) {
            std::vector<u8> s = m.disc.userData(start + 4 + i);
            program.insert(program.end(), s.begin(), s.end());
        }
        std::vector<u8> header = m.disc.userData(start + 1);
        u32 key = byHeader ? crcOf(header.data(), 2048) : crcOf(program.data(), program.size());
        char name[32];
        std::snprintf(name, sizeof name, "game_%08x.ppf", key);
        spit(host.posixPath(name), ppfFile(4 * 2048 + 10, "PATCH"));

        ASSERT_EQ(bootCdGame(&gMachine), 1);
        std::string loaded(reinterpret_cast<char *>(busRam() + 0x10000 + 10), 5);
        if (byHeader) EXPECT_EQ(loaded, "PATCH");
        else EXPECT_EQ(loaded, std::string(reinterpret_cast<char *>(program.data()) + 10, 5));
        // The id is taken over the bytes as loaded, so in the header case it covers the patched
        // ones.
        EXPECT_EQ(gMachine.gameId, crcOf(busRam() + 0x10000, 3 * 2048));
        // Later patched reads see the patch either way.
        u8 sector[2048];
        ASSERT_EQ(gCdDrive.readSector(sector, 2048, start + 4, CD_READ_PATCHED), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(sector) + 10, 5), "PATCH");
        // Both passes have the same header sector. A patch file left from the first would match
        // the second by header CRC and patch its program as well.
        std::filesystem::remove(host.posixPath(name));
        cdromRemoveAllDrives();
    }
}

}  // namespace
