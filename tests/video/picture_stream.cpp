/*
 * Encodes picture streams for the tests, the reverse of what the decoder does. Counts per code
 * length become canonical Huffman codes, which BitWriter packs into bytes, highest bit first, and
 * PictureStream wraps byte payloads in 0xFF, type and length. BitWriter adds its own stuffing and
 * quantSegment copies entropy bytes unchanged, so bits go through the writer first. Call flush
 * before taking its bytes, since put appends only whole ones.
 */
#include "picture_stream.h"

// Codes count up within a length and double when the length grows: counts {0, 2, 1} give 00, 01
// and 100. counts needs 16 entries, and a symbol that is not listed keeps length 0.
std::vector<HuffCode> canonicalCodes(const std::vector<int> &counts, const std::vector<uint8_t> &symbols) {
    std::vector<HuffCode> out(256);
    uint32_t code = 0;
    size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i) out[symbols[k++]] = {code++, length};
        code <<= 1;
    }
    return out;
}

namespace {

// Completes the AC symbols in code order: the 17 short ones, 16 of size 9 for the 11-bit codes,
// then the other 111 of sizes 1 to 8 and 0x10 for the 112 12-bit codes. The last code is
// 111101111111, so the prefix 11111 stays free for endOfBlock.
std::vector<uint8_t> acSymbols(const std::vector<uint8_t> &first) {
    std::vector<uint8_t> s = first;
    for (int run = 0; run < 16; ++run) s.push_back(uint8_t(run << 4 | 9));
    for (int sym = 0; sym < 256; ++sym) {
        int size = sym & 15;
        if (size < 1 || size > 8) continue;
        bool listed = false;
        for (uint8_t f : first) listed |= f == sym;
        if (!listed) s.push_back(uint8_t(sym));
    }
    s.push_back(0x10);
    return s;
}

}  // namespace

// The first call builds all four tables; the returned references stay valid afterwards.
const std::vector<HuffCode> &codes(Table table) {
    static const std::vector<HuffCode> lumaDc = [] {
        std::vector<uint8_t> s = {0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x01, 0x08, 0x09, 0x0F};
        for (int i = 0; i < 16; ++i) s.push_back(uint8_t(0x10 + i));
        return canonicalCodes({0, 0, 7, 1, 0, 1, 2, 0, 16, 0, 0, 0, 0, 0, 0, 0}, s);
    }();
    static const std::vector<HuffCode> chromaDc =
        canonicalCodes({0, 3, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    static const std::vector<HuffCode> lumaAc =
        canonicalCodes({0, 2, 1, 2, 3, 4, 3, 0, 2, 0, 16, 112, 0, 0, 0, 0},
                       acSymbols({0x01, 0x02, 0x03, 0x04, 0x11, 0x05, 0x12, 0x21, 0x06, 0x31, 0x41, 0x51, 0x13, 0x22,
                                  0x61, 0x07, 0x71}));
    static const std::vector<HuffCode> chromaAc =
        canonicalCodes({0, 2, 1, 2, 4, 1, 5, 0, 2, 0, 16, 112, 0, 0, 0, 0},
                       acSymbols({0x01, 0x02, 0x11, 0x03, 0x21, 0x04, 0x12, 0x31, 0x41, 0x51, 0x05, 0x13, 0x22, 0x61,
                                  0x71, 0x32, 0x81}));
    switch (table) {
    case Table::LumaDc: return lumaDc;
    case Table::ChromaDc: return chromaDc;
    case Table::LumaAc: return lumaAc;
    default: return chromaAc;
    }
}

std::string codeText(Table table, uint8_t symbol) {
    const HuffCode &c = codes(table)[symbol];
    std::string s;
    for (int i = c.length - 1; i >= 0; --i) s += (c.bits >> i) & 1 ? '1' : '0';
    return s;
}

// Bits left over wait in current for the next call, so codes may straddle bytes. A finished 0xFF
// is followed at once by the stuffing byte.
void BitWriter::put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        current = (current << 1) | ((value >> i) & 1);
        if (++count == 8) {
            bytes.push_back(uint8_t(current));
            if (uint8_t(current) == 0xFF) {
                bytes.push_back(stuffing);
                ++stuffed;
            }
            current = 0;
            count = 0;
        }
    }
}

int BitWriter::sizeOf(int value) {
    int magnitude = value < 0 ? -value : value;
    int size = 0;
    while (magnitude) {
        ++size;
        magnitude >>= 1;
    }
    return size;
}

// A negative value is sent as v + 2^size - 1, so its top bit is 0: with size 3, 5 becomes 101 and
// -5 becomes 010.
void BitWriter::value(int v, int size) {
    if (size == 0) return;
    put(uint32_t(v >= 0 ? v : v + (1 << size) - 1), size);
}

void BitWriter::flush() {
    while (count) put(1, 1);
}

// Stuffing comes before the length is taken, because the length counts the inserted bytes and its
// own two: {0x20, 0xFF} stuffed gives 5.
void PictureStream::segment(uint8_t type, const std::vector<uint8_t> &payload, bool stuff) {
    std::vector<uint8_t> body;
    for (uint8_t b : payload) {
        body.push_back(b);
        if (stuff && b == 0xFF) body.push_back(0x5A);
    }
    raw(0xFF);
    raw(type);
    uint32_t length = uint32_t(body.size()) + 2;
    raw(uint8_t(length >> 8));
    raw(uint8_t(length));
    for (uint8_t b : body) raw(b);
}

void PictureStream::quantSegment(const std::vector<uint8_t> &luma, const std::vector<uint8_t> &chroma,
                                 const std::vector<uint8_t> &entropy) {
    raw(0xFF);
    raw(0xFF);
    // The 128 stands for two tables of 64 bytes, so luma and chroma must each have exactly that
    // size.
    uint32_t length = 128 + uint32_t(entropy.size()) + 2;
    raw(uint8_t(length >> 8));
    raw(uint8_t(length));
    for (uint8_t b : luma) raw(b);
    for (uint8_t b : chroma) raw(b);
    for (uint8_t b : entropy) raw(b);
}
