// The address map of the bus functions and the handler slots.
#include "machine_fixture.h"

namespace {

// Counts reads and writes alike, so a test can tell whether an access reached a region handler.
u32 gRegionCalls;
// Returns the low half of the address it was given, which lets the caller see how the bus aligned
// that address.
u32 regionRead(u32 address) {
    ++gRegionCalls;
    return 0xC0DE0000 | (address & 0xFFFF);
}
void regionWrite(u32, u32) { ++gRegionCalls; }

TEST_F(MachineTest, HandlerSlotsCoverPortsAndRegionsOnly) {
    // Starts from a pointer that is neither null nor valid, so that both a found block and the
    // null of a refusal are seen to be written.
    BusHandlerBlock *block = reinterpret_cast<BusHandlerBlock *>(1);
    // A port page covers 256 ports: 0x5FF lies in page 5. Regions of 64 MB start at 0x80000000, so
    // 0xB0000000 is region 12 and 0xFC000000 is region 31, the last.
    EXPECT_EQ(busHandlerSlot(&gCpu, &block, 0x5FF, BUS_SLOT_IO_PAGE), 1);
    EXPECT_EQ(block, &gCpu.ioPages[5]);
    EXPECT_EQ(busHandlerSlot(&gCpu, &block, 0xB0000000, BUS_SLOT_REGION), 1);
    EXPECT_EQ(block, &gCpu.regions[12]);
    EXPECT_EQ(busHandlerSlot(&gCpu, &block, 0xFC000000, BUS_SLOT_REGION), 1);
    EXPECT_EQ(block, &gCpu.regions[31]);
    // In turn: the first port past the 16 pages, the last address below the regions, an unknown
    // kind, and a region address asked for as a port.
    struct Bad {
        u32 address;
        int kind;
    } bad[] = {{0x1000, BUS_SLOT_IO_PAGE}, {0x7FFFFFFF, BUS_SLOT_REGION}, {0x100, 2}, {0x80000000, BUS_SLOT_IO_PAGE}};
    for (const Bad &b : bad) {
        block = reinterpret_cast<BusHandlerBlock *>(1);
        EXPECT_EQ(busHandlerSlot(&gCpu, &block, b.address, b.kind), 0) << std::hex << b.address;
        EXPECT_EQ(block, nullptr);
    }
}

// Fills every region with a handler that answers 0xC0DE....
void installAllRegions() {
    for (BusHandlerBlock &b : gCpu.regions)
        b = {regionRead, regionRead, regionRead, nullptr, regionWrite, regionWrite, regionWrite, nullptr};
    gRegionCalls = 0;
}

TEST_F(MachineTest, ReadsFollowTheAddressMap) {
    installAllRegions();
    memStore32(gCpu.ram + 0x1000, 0x44332211);
    memStore32(gCpu.rom + 0x2000, 0x88776655);
    // The backup memory has one byte for every two bus addresses, so 0xE0000006 reads index 3,
    // which is 0xA3.
    for (u32 i = 0; i < 4; ++i) gCpu.backupMemory[i] = static_cast<u8>(0xA0 + i);
    // A marker in the table, not an expected value; this works because no row expects a real 1.
    constexpr u32 H = 1;  // "the region handler"
    struct ReadCase {
        u32 address;
        u32 read8, read16, read32;
    } cases[] = {
        {0x00001001, 0x22, 0x2211, 0x44332211},
        {0x00200000, 0xFF, 0xFFFF, 0xFFFFFFFF},
        {0x00400000, 0xFF, 0xFFFF, 0xFFFFFFFF},
        {0x80001234, H, H, H},
        {0xE0000003, 0xA1, 0xA1, H},  // byte index 1 for both 0xE0000002 and 0xE0000003
        {0xE0000006, 0xA3, 0xA3, H},
        {0xE0010000, H, H, H},
        {0xE8000000, 0xFF, H, H},
        {0xE8020000, H, H, H},
        {0xF8000000, H, 0, H},
        {0xFFF02001, 0x66, 0x6655, 0x88776655},
    };
    for (const ReadCase &c : cases) {
        // The handler's answer for a width, with the address aligned down to it: a 32-bit read of
        // 0xE0000003 reaches the handler as 0xE0000000 and gives 0xC0DE0000.
        auto handler = [&](u32 width) {
            u32 aligned = c.address & ~(width - 1);
            return 0xC0DE0000 | (aligned & 0xFFFF);
        };
        EXPECT_EQ(busRead8(c.address), c.read8 == H ? handler(1) : c.read8) << std::hex << c.address;
        EXPECT_EQ(busRead16(c.address), c.read16 == H ? handler(2) : c.read16) << std::hex << c.address;
        EXPECT_EQ(busRead32(c.address), c.read32 == H ? handler(4) : c.read32) << std::hex << c.address;
    }
}

// No handlers are installed here. An empty region reads 0, unlike the unmapped space at
// 0x00400000, which reads all ones.
TEST_F(MachineTest, UnhandledRegionsReadZero) {
    EXPECT_EQ(busRead32(0xE8000000), 0u);
    EXPECT_EQ(busRead16(0x80000000), 0u);
    EXPECT_EQ(busRead8(0xFC000000), 0u);
}

TEST_F(MachineTest, WritesFollowTheAddressMap) {
    installAllRegions();
    struct WriteCase {
        u32 address;
        int width;
        bool handler;  // reaches the region handler
    } cases[] = {
        {0x80000000, 1, true},  {0x80000000, 2, true},  {0x80000000, 4, true},  {0xE0000000, 1, true},
        {0xE0000000, 2, false}, {0xE0000000, 4, true},  {0xE8000000, 1, true},  {0xE8000000, 2, false},
        {0xE8000000, 4, true},  {0xF8000000, 1, false}, {0xF8000000, 2, false}, {0xF8000000, 4, true},
        {0xFFF00000, 1, false}, {0xFFF00000, 2, false}, {0xFFF00000, 4, false}, {0x00300000, 1, false},
        {0x00300000, 2, false}, {0x00300000, 4, false},
    };
    // Three of the rows write to the start of ROM; the copy shows that they change nothing.
    std::vector<u8> rom(gCpu.rom, gCpu.rom + 16);
    for (const WriteCase &c : cases) {
        // Cleared for each row, so the count is exactly 0 or 1 for a single access.
        gRegionCalls = 0;
        if (c.width == 1) busWrite8(c.address, 0x5A);
        else if (c.width == 2) busWrite16(c.address, 0x5A);
        else busWrite32(c.address, 0x5A);
        EXPECT_EQ(gRegionCalls, c.handler ? 1u : 0u) << std::hex << c.address << " width " << c.width;
    }
    EXPECT_EQ(std::vector<u8>(gCpu.rom, gCpu.rom + 16), rom);

    // The backup memory takes only the low byte of 16-bit writes.
    gCpu.backupMemory[0] = 0;
    busWrite8(0xE0000000, 0x11);
    EXPECT_EQ(gCpu.backupMemory[0], 0);
    // Address 0xE0000001 still means byte 0, and of 0x1234 only 0x34 is kept. The 8-bit write
    // before it went to the region handler and left the byte alone.
    busWrite16(0xE0000001, 0x1234);
    EXPECT_EQ(gCpu.backupMemory[0], 0x34);

    busWrite32(0x001FFFFF, 0xDEADBEEF);  // aligned down to 0x1FFFFC
    EXPECT_EQ(memLoad32(gCpu.ram + 0x1FFFFC), 0xDEADBEEFu);
    busWrite16(0x00000003, 0xBEEF);
    EXPECT_EQ(memLoad16(gCpu.ram + 2), 0xBEEFu);
}

// Holds the port after a read, or the port and the value together after a write.
u32 gLastIn;
u32 recordIn(u32 port) {
    gLastIn = port;
    return 0xABCD;
}
// Packs the port above the value. Were the value not cut to 16 bits first, 0x12345 would spill
// into the port half and turn 0x702 into 0x703, so one comparison checks alignment and width.
void recordOut(u32 port, u32 value) { gLastIn = port << 16 | value; }

TEST_F(MachineTest, PortFunctionsAlignAndStopAt0xFFF) {
    BusHandlerBlock *page;
    ASSERT_EQ(busHandlerSlot(&gCpu, &page, 0x700, BUS_SLOT_IO_PAGE), 1);
    page->read16 = page->read32 = recordIn;
    page->write16 = page->write32 = recordOut;
    EXPECT_EQ(busIn16(0x705), 0xABCDu);
    EXPECT_EQ(gLastIn, 0x704u);
    EXPECT_EQ(busIn32(0x707), 0xABCDu);
    EXPECT_EQ(gLastIn, 0x704u);
    busOut16(0x703, 0x12345);
    EXPECT_EQ(gLastIn, 0x702u << 16 | 0x2345);
    gLastIn = 0;
    // 0x1700 would be port 0x700 if the address wrapped at 4 KB. That page has handlers installed,
    // so a wrap would show as 0xABCD here or as a changed gLastIn below.
    EXPECT_EQ(busIn16(0x1700), 0u);
    busOut16(0x1000, 1);
    busOut32(0x1700, 1);
    EXPECT_EQ(gLastIn, 0u);
    EXPECT_EQ(busIn8(0x000), 0u);  // the pad ports serve 16 and 32 bits only
}

// Programs read the video controllers' status through 0x80000400 with plain
// loads: the first 4 KB of region 0 are the I/O ports again.
TEST_F(MachineTest, PortsShowAsMemoryAt0x80000000) {
    BusHandlerBlock *page;
    ASSERT_EQ(busHandlerSlot(&gCpu, &page, 0x700, BUS_SLOT_IO_PAGE), 1);
    page->read8 = page->read16 = page->read32 = recordIn;
    page->write8 = page->write16 = page->write32 = recordOut;
    EXPECT_EQ(busRead16(0x80000705), 0xABCDu);
    EXPECT_EQ(gLastIn, 0x704u);
    EXPECT_EQ(busRead32(0x80000707), 0xABCDu);
    EXPECT_EQ(gLastIn, 0x704u);
    // A byte read gives back the handler's full value; the bus does not cut it to 8 bits.
    EXPECT_EQ(busRead8(0x80000701), 0xABCDu);
    EXPECT_EQ(gLastIn, 0x701u);
    busWrite16(0x80000703, 0x12345);
    EXPECT_EQ(gLastIn, 0x702u << 16 | 0x2345);
    busWrite32(0x80000708, 0x6789);
    EXPECT_EQ(gLastIn, 0x708u << 16 | 0x6789);
    busWrite8(0x80000709, 0x12);
    EXPECT_EQ(gLastIn, 0x709u << 16 | 0x12);

    // Past the port range the region reads 0 and ignores writes.
    gLastIn = 0;
    // Offset 0x1704 would hit the test page if the region repeated the ports every 4 KB.
    EXPECT_EQ(busRead16(0x80001704), 0u);
    busWrite16(0x80001704, 1);
    EXPECT_EQ(gLastIn, 0u);
}

}  // namespace
