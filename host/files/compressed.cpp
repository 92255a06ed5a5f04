#include "files/compressed.h"

#include <zlib.h>

#include <cstring>
#include <memory>

namespace {

const u8 kMagic[4] = {'P', 'C', 'Z', '1'};

void putWord(u8 *at, u32 value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<u8>(value >> (8 * i));
}

u32 getWord(const u8 *at) {
    return static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16 |
           static_cast<u32>(at[3]) << 24;
}

// A block of at least `size` bytes kept for the thread's next read or write:
// a state load or save goes through megabyte arrays one after another. Its
// bytes are not cleared.
struct Scratch {
    std::unique_ptr<u8[]> bytes;
    std::size_t capacity = 0;
    u8 *hold(std::size_t size) {
        if (size > capacity) {
            bytes.reset(new u8[size]);
            capacity = size;
        }
        return bytes.get();
    }
};

}  // namespace

u32 compressedWrite(std::FILE *file, const void *data, u32 size) {
    if (!file || (!data && size)) return 0;
    uLongf packed = compressBound(size);
    if (packed > 0xFFFFFFFFu - kCompressedHeaderSize) return 0;
    thread_local Scratch outBlock;
    u8 *const block = outBlock.hold(kCompressedHeaderSize + packed);
    static const u8 empty = 0;
    if (compress2(block + kCompressedHeaderSize, &packed, size ? static_cast<const Bytef *>(data) : &empty, size,
                  Z_BEST_SPEED) != Z_OK)
        return 0;
    std::memcpy(block, kMagic, 4);
    putWord(block + 4, size);
    putWord(block + 8, static_cast<u32>(packed));
    std::size_t total = kCompressedHeaderSize + packed;
    if (std::fwrite(block, 1, total, file) != total) return 0;
    return static_cast<u32>(total);
}

u32 compressedRead(std::FILE *file, void *buffer, u32 size) {
    if (!file || (!buffer && size)) return 0;
    u8 header[kCompressedHeaderSize];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return 0;
    if (std::memcmp(header, kMagic, 4) != 0) return 0;
    u32 unpacked = getWord(header + 4);
    u32 packed = getWord(header + 8);
    if (unpacked > size || packed > compressBound(unpacked)) return 0;
    // The packed length must lie inside the file before anything is allocated for it.
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    if (end < here || static_cast<unsigned long>(end - here) < packed) return 0;
    thread_local Scratch streamBlock, outBlock;
    u8 *stream = streamBlock.hold(packed ? packed : 1);
    if (std::fread(stream, 1, packed, file) != packed) return 0;
    // Unpacked aside and copied only when whole: a damaged block leaves the
    // caller's buffer as it was. An empty block still has to be a valid stream.
    u8 *out = outBlock.hold(unpacked ? unpacked : 1);
    uLongf delivered = unpacked ? unpacked : 1;
    if (uncompress(out, &delivered, stream, packed) != Z_OK || delivered != unpacked) return 0;
    if (unpacked) std::memcpy(buffer, out, unpacked);
    return unpacked;
}
