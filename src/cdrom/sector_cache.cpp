/*
 * Keeps disc sectors in one allocated pool of blocks. A block is either on the free list, which is
 * chained through lruNext, or in use, and then it sits both in the LRU list and in the chain of
 * its LBA. A reader tries lookup first and hands the sector to store after a miss; store takes a
 * free block or recycles the least recently used one. A spin flag guards the lists, and a
 * blockCount of 0 turns lookup and store into no-ops.
 */
#include "cdrom/sector_cache.h"

#include <cstring>

#include "config/config_store.h"
#include "core/host.h"

constinit SectorCache gSectorCache;

static_assert(sizeof(SectorBlock) == 4 * sizeof(void *) + 8 + 2048);

i32 SectorCache::configure() {
    if (!gConfigStore.live()) return configureWith(1, 512);  // the settings' defaults
    return configureWith(gConfigStore->cache.value, gConfigStore->cache_size.value);
}

// A block holds 2 KB, so 512 KB gives 256 blocks. Sizes below 2 KB also give 256, and anything
// above 8192 KB is held at 4096 blocks.
i32 SectorCache::configureWith(i32 cacheOn, i32 cacheSizeKb) {
    if (!cacheOn) {
        release();
        return 0;
    }
    i32 blocks = cacheSizeKb / 2;
    if (blocks <= 0) blocks = 256;
    if (blocks > 4096) blocks = 4096;
    return resize(blocks);
}

i32 SectorCache::resize(i32 blocks) {
    // A pool that is already large enough is kept, but its contents are still dropped.
    if (blockMemory && blockCount >= blocks) {
        reset();
        return 0;
    }
    lock();
    hostFree(blockMemory);
    blockMemory = static_cast<SectorBlock *>(hostAlloc(static_cast<u32>(blocks) * sizeof(SectorBlock)));
    blockCount = blockMemory ? blocks : 0;
    unlock();
    reset();
    return blockMemory ? 0 : -1;
}

// Puts every block back on the free list and zeroes the counters. With blockCount 0 it leaves all
// lists empty.
void SectorCache::reset() {
    lock();
    std::memset(buckets, 0, sizeof buckets);
    lruHead = lruTail = nullptr;
    freeList = nullptr;
    // Chained in address order: the first block is handed out first.
    for (i32 i = blockCount - 1; i >= 0; --i) {
        SectorBlock *b = &blockMemory[i];
        b->lruNext = freeList;
        b->lruPrev = b->bucketNext = b->bucketPrev = nullptr;
        b->lba = 0;
        b->useCount = 0;
        freeList = b;
    }
    lookups = hits = misses = 0;
    unlock();
}

void SectorCache::resetStats() { lookups = hits = misses = 0; }

void SectorCache::release() {
    lock();
    hostFree(blockMemory);
    blockMemory = nullptr;
    blockCount = 0;
    unlock();
    reset();
}

// The block must be on the list. A missing neighbour means it was the head or the tail, so that
// end moves instead.
void SectorCache::unlinkLru(SectorBlock *b) {
    if (b->lruPrev) b->lruPrev->lruNext = b->lruNext;
    else lruHead = b->lruNext;
    if (b->lruNext) b->lruNext->lruPrev = b->lruPrev;
    else lruTail = b->lruPrev;
    b->lruNext = b->lruPrev = nullptr;
}

void SectorCache::appendLru(SectorBlock *b) {
    b->lruNext = nullptr;
    b->lruPrev = lruTail;
    if (lruTail) lruTail->lruNext = b;
    else lruHead = b;
    lruTail = b;
}

i32 SectorCache::lookup(i32 lba, u8 *dest) {
    if (blockCount == 0) return 0;
    lock();
    SectorBlock *b = buckets[lba & 255];
    while (b && b->lba != lba) b = b->bucketNext;
    ++lookups;
    if (!b) {
        ++misses;
        unlock();
        return 0;
    }
    ++b->useCount;
    ++hits;
    // Moving the block to the tail marks it as most recently used and keeps it from being recycled
    // soon.
    unlinkLru(b);
    appendLru(b);
    std::memcpy(dest, b->data, sizeof b->data);
    unlock();
    return 1;
}

i32 SectorCache::store(i32 lba, const u8 *data) {
    if (blockCount == 0) return 0;
    lock();
    // A sector read twice by two threads at once must still be cached only once.
    SectorBlock *b = buckets[lba & 255];
    while (b && b->lba != lba) b = b->bucketNext;
    // The fresh data replaces the old, while the block keeps its place in the LRU list and its use
    // count.
    if (b) {
        std::memcpy(b->data, data, sizeof b->data);
        unlock();
        return 0;
    }
    b = freeList;
    if (b) {
        freeList = b->lruNext;
    } else if ((b = lruHead) != nullptr) {
        // The recycled block must leave its old chain while b->lba still names it: sector 300 is
        // found through chain 44. Once the new LBA is stored, that chain could no longer be worked
        // out.
        unlinkLru(b);
        if (b->bucketPrev) b->bucketPrev->bucketNext = b->bucketNext;
        else buckets[b->lba & 255] = b->bucketNext;
        if (b->bucketNext) b->bucketNext->bucketPrev = b->bucketPrev;
    } else {
        unlock();
        return -1;
    }
    b->useCount = 1;
    b->lba = lba;
    std::memcpy(b->data, data, sizeof b->data);
    SectorBlock *&head = buckets[lba & 255];
    b->bucketPrev = nullptr;
    b->bucketNext = head;
    // The old first block is linked back before head, a reference into buckets, is overwritten.
    if (head) head->bucketPrev = b;
    head = b;
    appendLru(b);
    unlock();
    return 0;
}

void SectorCache::stats(SectorCacheStats *out) const {
    out->blocks = blockCount;
    out->lookups = lookups;
    // Widened to 64 bits because hits times 100 overflows 32 bits above 42949672 hits. Both shares
    // round down, so 1 hit in 3 lookups gives 33 and 66.
    out->hitPercent = lookups ? static_cast<u32>(u64(hits) * 100 / lookups) : 0;
    out->missPercent = lookups ? static_cast<u32>(u64(misses) * 100 / lookups) : 0;
}

i32 SectorCache::contains(i32 lba) const {
    for (SectorBlock *b = buckets[lba & 255]; b; b = b->bucketNext)
        if (b->lba == lba) return 1;
    return 0;
}

// Not reentrant: a thread that takes it twice spins forever. unlinkLru and appendLru therefore
// leave the locking to their callers.
void SectorCache::lock() {
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
}

void SectorCache::unlock() { busy.clear(std::memory_order_release); }
