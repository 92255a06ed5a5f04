// Recently read 2048-byte data sectors, found by LBA through 256 chains and
// recycled least recently used first. One global pool (gSectorCache).
#pragma once
#include <atomic>

#include "core/types.h"

struct SectorBlock {
    SectorBlock *lruNext;
    SectorBlock *lruPrev;
    SectorBlock *bucketNext;
    SectorBlock *bucketPrev;
    i32 lba;
    i32 useCount;
    u8 data[2048];
};

struct SectorCacheStats {
    i32 blocks;
    u32 lookups;
    u32 hitPercent;
    u32 missPercent;
};

struct SectorCache {
    SectorBlock *buckets[256]{};
    SectorBlock *freeList{};
    SectorBlock *lruHead{};  // least recently used
    SectorBlock *lruTail{};  // most recently used
    i32 blockCount{};        // 0 = cache off
    SectorBlock *blockMemory{};
    u32 lookups{}, hits{}, misses{};
    std::atomic_flag busy{};  // the main thread and the CD read thread may both read through the cache

    // Applies the settings cache and cache_size. 0 / -1 (allocation failed, cache off).
    i32 configure();
    i32 configureWith(i32 cacheOn, i32 cacheSizeKb);
    // Grows the pool to at least blocks (never shrinks). 0 / -1.
    i32 resize(i32 blocks);
    void reset();
    void resetStats();
    void release();
    // Copies the sector to dest and returns 1 on a hit; 0 on a miss or with the cache off.
    i32 lookup(i32 lba, u8 *dest);
    i32 store(i32 lba, const u8 *data);
    void stats(SectorCacheStats *out) const;
    i32 contains(i32 lba) const;  // 1 when the LBA is cached (no LRU update)

private:
    void unlinkLru(SectorBlock *block);
    void appendLru(SectorBlock *block);
    void lock();
    void unlock();
};

extern SectorCache gSectorCache;
