// Memory slots: ordinary blocks from the C heap, large blocks cache-line aligned.
#include <cstdlib>

#include "host_groups.h"

using namespace linuxhost;

namespace {

constexpr std::size_t kLargeAlign = 64;

void *alloc(u32 size) { return std::malloc(size ? size : 1); }
void *reallocBlock(void *block, u32 newSize) { return std::realloc(block, newSize ? newSize : 1); }
void freeBlock(void *block) { std::free(block); }

// aligned_alloc wants a multiple of the alignment.
void *allocLarge(u32 size) {
    std::size_t rounded = (static_cast<std::size_t>(size) + kLargeAlign - 1) & ~(kLargeAlign - 1);
    return std::aligned_alloc(kLargeAlign, rounded ? rounded : kLargeAlign);
}

}  // namespace

void linuxhost::memoryFill(HostServices &table) {
    table.hostAlloc = alloc;
    table.hostRealloc = reallocBlock;
    table.hostFree = freeBlock;
    table.hostAllocLarge = allocLarge;
    table.hostFreeLarge = freeBlock;
}
