// The state chunk through a real chunk file, stored raw and compressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/config_store.h"
#include "core/chunk_file.h"
#include "support/king_rig.h"

namespace {

// Writes KING's state to a chunk file on disk, inspects the stored bytes, wipes gKing and loads
// the chunk back, once with compression off and once with it on. The config store has to exist
// with its setting in place before the save, and is destroyed at the end of each pass so that the
// next can construct it again.
TEST(KingStateFile, SavesAndLoadsThroughTheChunkFileRawAndCompressed) {
    for (int compress : {0, 1}) {
        KingRig rig;
        gConfigStore.construct();
        gConfigStore->init(0, nullptr);
        gConfigStore->compress_state_file.value = compress;
        for (uint32_t i = 0; i < 0x100000; i += 4096) gKing.kram[i] = uint8_t(i >> 12);
        gKing.regs[0x30] = 77;
        // The byte arrays are written plain whatever the setting: only KRAM takes the chunk's flag.
        for (uint32_t i = 0; i < 2048; ++i) gKing.dataBuffer[i] = uint8_t(i * 7 + (i >> 5));
        const std::string path = rig.host.corePath("state.bv0");
        {
            ChunkFile file;
            ASSERT_EQ(file.open(path.c_str(), 1, CHUNK_KIND_PCFX), 1);
            EXPECT_EQ(kingSaveState(gKing, &file), 1);
            ASSERT_EQ(file.close(), 1);
        }
        FILE *raw = std::fopen(rig.host.posixPath("state.bv0").c_str(), "rb");
        ASSERT_TRUE(raw);
        std::vector<uint8_t> stored;
        for (int c; (c = std::fgetc(raw)) != EOF;) stored.push_back(uint8_t(c));
        std::fclose(raw);
        const long size = long(stored.size());
        if (compress) EXPECT_LT(size, 0x80000) << "KRAM went through the compressed write";
        else EXPECT_GT(size, 0x100000) << "KRAM stored raw";
        // The search finds the 2048 pattern bytes as one unbroken run. Because of the i >> 5 term
        // the pattern does not repeat every 256 bytes, so a match means the whole buffer lies
        // there uncompressed.
        EXPECT_NE(std::search(stored.begin(), stored.end(), gKing.dataBuffer, gKing.dataBuffer + 2048), stored.end())
            << "data buffer stored plain, compress " << compress;

        // Cleared so that a load which did nothing would fail the checks below: 77, 0x7F and 703
        // cut to a byte, 191.
        gKing.regs[0x30] = 0;
        std::memset(gKing.kram, 0, 0x100000);
        std::memset(gKing.dataBuffer, 0, sizeof gKing.dataBuffer);
        ChunkFile file;
        ASSERT_EQ(file.open(path.c_str(), 0, CHUNK_KIND_PCFX), 1);
        char tag[9] = {};
        u32 version = 0, flags = 0;
        ASSERT_EQ(file.readHeader(tag, &version, &flags), 1);
        EXPECT_STREQ(tag, "KING");
        EXPECT_EQ(version, 0x105u);
        EXPECT_EQ(flags, compress ? 0x80u : 0u);
        EXPECT_EQ(kingLoadState(gKing, &file, tag, version, flags), 1);
        file.close();
        EXPECT_EQ(gKing.regs[0x30], 77u);
        EXPECT_EQ(gKing.kram[0x7F000], 0x7F);
        EXPECT_EQ(gKing.dataBuffer[100], uint8_t(100 * 7 + 3));
        gConfigStore.destroy();
    }
}

}  // namespace
