// Test-side writer of picture streams: segments with byte stuffing, and the
// canonical Huffman codes of the four tables for transform-coded strips.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HuffCode {
    uint32_t bits = 0;
    int length = 0;
};

// Codes of one table, indexed by symbol; built from counts per length and symbols in code order.
std::vector<HuffCode> canonicalCodes(const std::vector<int> &counts, const std::vector<uint8_t> &symbols);

enum class Table { LumaDc, ChromaDc, LumaAc, ChromaAc };
const std::vector<HuffCode> &codes(Table table);
std::string codeText(Table table, uint8_t symbol);

struct BitWriter {
    std::vector<uint8_t> bytes;
    uint32_t current = 0;
    int count = 0;
    uint8_t stuffing = 0xA5;  // any value: the reader skips it unread
    int stuffed = 0;
    void put(uint32_t value, int bits);
    void code(Table table, uint8_t symbol) {
        const HuffCode &c = codes(table)[symbol];
        put(c.bits, c.length);
    }
    void endOfBlock() { put(0x1F, 5); }
    // DC difference or AC value with its size category.
    static int sizeOf(int value);
    void value(int v, int size);
    void flush();  // pads with one bits
};

struct PictureStream {
    std::vector<uint8_t> kram = std::vector<uint8_t>(0x40000, 0);
    uint32_t at = 0;
    void raw(uint8_t b) { kram[at++ & 0x3FFFF] = b; }
    // Segment header and payload; `stuff` inserts a byte after each data 0xFF.
    void segment(uint8_t type, const std::vector<uint8_t> &payload, bool stuff);
    void quantSegment(const std::vector<uint8_t> &luma, const std::vector<uint8_t> &chroma,
                      const std::vector<uint8_t> &entropy);
};
