#include "files/compressed.h"

#include <zlib.h>

#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__)
constexpr u32 kAdlerModulus = 65521;
// A multiple of 32 bytes after which the sums are reduced: no 32-bit lane of
// the vector sums can overflow within it (zlib's own limit is 5552).
constexpr std::size_t kAdlerBlock = 5536;

__attribute__((target("avx2"))) u64 laneSum(__m256i v) {
    __m128i x = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    x = _mm_add_epi32(x, _mm_shuffle_epi32(x, 0x4E));
    x = _mm_add_epi32(x, _mm_shuffle_epi32(x, 0xB1));
    return static_cast<u32>(_mm_cvtsi128_si32(x));
}

// Adler-32 by 32 bytes at a time: per block the byte sums, the sums weighted
// 32..1 within each 32 bytes, and the running total of the byte sums before
// each step (each counts 32 times more for every later step).
__attribute__((target("avx2"))) u32 adlerAvx2(u32 adler, const u8 *p, std::size_t n) {
    u64 s1 = adler & 0xFFFF, s2 = adler >> 16;
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                             13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    while (n >= 32) {
        const std::size_t block = n < kAdlerBlock ? n & ~std::size_t{31} : kAdlerBlock;
        __m256i sums = zero, weighted = zero, before = zero;
        for (std::size_t i = 0; i < block; i += 32) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
            before = _mm256_add_epi32(before, sums);
            sums = _mm256_add_epi32(sums, _mm256_sad_epu8(bytes, zero));
            weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
        }
        s2 = (s2 + s1 * block + 32 * laneSum(before) + laneSum(weighted)) % kAdlerModulus;
        s1 = (s1 + laneSum(sums)) % kAdlerModulus;
        p += block;
        n -= block;
    }
    for (; n; --n) {
        s1 += *p++;
        s2 += s1;
    }
    return static_cast<u32>((s2 % kAdlerModulus) << 16 | (s1 % kAdlerModulus));
}
#endif

}  // namespace

u32 compressedChecksum(const void *data, std::size_t size) {
    const u8 *bytes = static_cast<const u8 *>(data);
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return adlerAvx2(1, bytes, size);
#endif
    uLong sum = adler32(0, Z_NULL, 0);
    // adler32 takes at most a uInt per call.
    for (std::size_t at = 0; at < size;) {
        const uInt piece = size - at > 0x40000000u ? 0x40000000u : static_cast<uInt>(size - at);
        sum = adler32(sum, bytes + at, piece);
        at += piece;
    }
    return static_cast<u32>(sum);
}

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
    // zlib checks the stream's header and layout; the check value after it is
    // compared here, by a faster sum than zlib's.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return 0;
    inflateValidate(&z, 0);
    z.next_in = stream;
    z.avail_in = packed;
    z.next_out = out;
    z.avail_out = unpacked ? unpacked : 1;
    int result;
    do result = inflate(&z, Z_NO_FLUSH);
    while (result == Z_OK);
    const uLong delivered = z.total_out;
    const u8 *tail = z.next_in;  // just past the check value
    inflateEnd(&z);
    if (result != Z_STREAM_END || delivered != unpacked) return 0;
    const u32 check = u32{tail[-4]} << 24 | u32{tail[-3]} << 16 | u32{tail[-2]} << 8 | tail[-1];
    if (check != compressedChecksum(out, unpacked)) return 0;
    if (unpacked) std::memcpy(buffer, out, unpacked);
    return unpacked;
}
