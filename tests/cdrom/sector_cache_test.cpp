// The sector pool: sizes from the settings, LRU recycling, shared buckets.
#include <gtest/gtest.h>

#include <vector>

#include "cd_fixture.h"
#include "cdrom/sector_cache.h"

namespace {

// Sectors filled with a value taken from their number are stored in the global gSectorCache and
// looked up again, so a hit also proves that the right bytes came back. Lookups are not passive:
// each counts in the statistics, and a hit makes its block the most recently used. The order of
// hits therefore decides which block the next store recycles. The fixture releases the pool after
// each test.
std::vector<u8> sectorOf(int lba) { return std::vector<u8>(2048, static_cast<u8>(lba)); }

class SectorCacheTest : public ::testing::Test {
protected:
    CdHost host;
    SectorCache &cache = gSectorCache;
    ~SectorCacheTest() override { cache.release(); }

    // A failed ASSERT leaves just this helper, and the test that called it runs on.
    void put(int lba) { ASSERT_EQ(cache.store(lba, sectorOf(lba).data()), 0); }
    bool hit(int lba) {
        std::vector<u8> out(2048);
        if (!cache.lookup(lba, out.data())) return false;
        EXPECT_EQ(out, sectorOf(lba));
        return true;
    }
};

TEST_F(SectorCacheTest, BlockCountFromTheSettings) {
    // A block holds 2 KB, so 512 KB gives 256 blocks and 8192 KB gives 4096. Sizes below and above
    // that range end at those two counts, and a cache that is off has no blocks.
    struct Case {
        i32 on, kilobytes, blocks;
    } cases[] = {{1, 512, 256}, {1, 1, 256}, {1, 0, 256}, {1, -8, 256}, {1, 8192, 4096}, {1, 9000, 4096}, {0, 512, 0}};
    for (const Case &c : cases) {
        cache.release();
        EXPECT_EQ(cache.configureWith(c.on, c.kilobytes), 0);
        EXPECT_EQ(cache.blockCount, c.blocks) << c.kilobytes;
    }
    // The pool grows but never shrinks.
    cache.release();
    cache.configureWith(1, 8192);
    cache.configureWith(1, 512);
    EXPECT_EQ(cache.blockCount, 4096);
    host.host.failSlot(&HostServices::hostAlloc);
    // The old pool has to go first, or its 4096 blocks would satisfy the request without an
    // allocation that can fail.
    cache.release();
    EXPECT_EQ(cache.configureWith(1, 512), -1);
    EXPECT_EQ(cache.blockCount, 0);
    host.host.clearFailures();
}

TEST_F(SectorCacheTest, LeastRecentlyUsedBlockIsRecycled) {
    cache.resize(2);
    put(10);
    put(11);
    EXPECT_TRUE(hit(10));  // 11 is now the least recently used
    put(12);
    EXPECT_TRUE(hit(10));
    EXPECT_TRUE(hit(12));
    EXPECT_FALSE(hit(11));
    SectorCacheStats s;
    cache.stats(&s);
    // The three hits and the miss on 11 make four lookups, hence 75 and 25 percent. Stores do not
    // count.
    EXPECT_EQ(s.lookups, 4u);
    EXPECT_EQ(s.hitPercent, 75u);
    EXPECT_EQ(s.missPercent, 25u);
}

TEST_F(SectorCacheTest, SharedBucketsSurviveRecyclingFromTheMiddle) {
    cache.resize(3);
    put(5);
    put(261);
    put(517);  // all in bucket 5: 517, 261, 5
    EXPECT_TRUE(hit(5));
    EXPECT_TRUE(hit(517));
    put(7);  // recycles 261 from the middle of the chain
    // These hits also set the order of use to 5, 517, 7, which leaves 5 as the next block to
    // recycle.
    EXPECT_TRUE(hit(5));
    EXPECT_TRUE(hit(517));
    EXPECT_TRUE(hit(7));
    EXPECT_FALSE(hit(261));
    put(261);  // recycles 5, the chain's tail
    EXPECT_TRUE(hit(261));
    EXPECT_TRUE(hit(517));
    EXPECT_FALSE(hit(5));
}

TEST_F(SectorCacheTest, ResetForgetsEverySectorAndOffStoresNothing) {
    cache.resize(4);
    put(1);
    put(2);
    put(2);  // stored twice, held once
    put(3);
    put(4);
    EXPECT_TRUE(hit(2));
    // Had sector 2 taken two of the four blocks, storing 4 would have recycled 1.
    EXPECT_TRUE(hit(1));
    cache.reset();
    EXPECT_FALSE(hit(1));
    EXPECT_FALSE(hit(2));
    for (int lba = 0; lba < 4; ++lba) put(100 + lba);  // the whole pool is free again
    for (int lba = 0; lba < 4; ++lba) EXPECT_TRUE(hit(100 + lba));
    cache.release();
    // Storing without a pool still reports success, as put() checks, though nothing is kept.
    put(9);
    EXPECT_FALSE(hit(9));
}

}  // namespace
