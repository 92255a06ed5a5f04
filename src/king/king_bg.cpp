// KRAM ports and write tracking, BG registers, the per-line latch.
#include <cstring>
#include <immintrin.h>

#include "core/memory.h"
#include "core/speed_paths.h"
#include "king/king.h"
#include "king/king_internal.h"
#include "machine/bus.h"
#include "video/pattern_cache.h"

namespace {

// The mask wraps the index at 0x80000 half-words, so a bank plus address sum cannot leave the 1 MB
// of KRAM. The low byte comes first.
inline u32 kramHalf(const King &king, u32 half) {
    half &= 0x7FFFF;
    return king.kram[half * 2] | (u32(king.kram[half * 2 + 1]) << 8);
}

inline void storeHalf(King &king, u32 half, u32 value) {
    half &= 0x7FFFF;
    king.kram[half * 2] = static_cast<u8>(value);
    king.kram[half * 2 + 1] = static_cast<u8>(value >> 8);
}


// A cache about to read KRAM while writes of the run are not marked yet:
// the run's fold marks all its granules.
inline void noteCacheRead(King &king) {
    // A run is open when the write address has left its start, or when a zero-increment write
    // changed a half-word without moving the address.
    if (king.writeRunStart != king.writeAddress || king.sameAddressChanged) king.cacheReadInRun = 1;
}

// A forward run of at least this many granules compares them with the shadow.
constexpr u32 kComparedRun = 4;

// Bits 0 to 3 stand for the BGs and bit 4 for the sub-screen. A layer is active when its size, its
// mode and its fetch program agree, so whoever changes one of the three masks calls this
// afterwards.
void recomputeActive(King &king) { king.active = king.sizeValid & king.modeActive & king.fetchMaskAny; }

// Cache 0 is the sub-screen's, 1 + n BG n's.
inline PatternCache *bgCache(King &king, u32 bg) { return king.caches[bg + 1]; }

// The caches' tile data and base addresses, sub-screen first.
void applyBaseAddresses(King &king) {
    static const u32 kData[5] = {KING_SUB_DATA, KING_BG0_DATA, KING_BG1_DATA, KING_BG2_DATA, KING_BG3_DATA};
    static const u32 kBase[5] = {KING_SUB_BASE, KING_BG0_BASE, KING_BG1_BASE, KING_BG2_BASE, KING_BG3_BASE};
    if (!king.kram) return;
    for (u32 i = 0; i < 5; ++i) {
        PatternCache *cache = king.caches[i];
        if (!cache) continue;
        // The data register's low byte counts 1024 half-words and wraps with the bank inside KRAM;
        // the factor 2 turns half-words into bytes. With bank 0, a value of 3 gives half-word
        // 0xC00, byte 0x1800.
        cache->setVram(king.kram + 2 * ((((king.regs[kData[i]] & 0xFF) << 10) + king.bgBank) & 0x7FFFF));
        cache->setBaseAddress(((king.regs[kBase[i]] & 0xFF) << 11) + 2 * king.bgBank);
    }
}

}  // namespace

// Bits 0 to 17 are the address, 18 to 27 the increment and bit 31 the bank. 0x80040010 gives
// address 0x10, increment 1 and bank 0x40000.
void kingKramSetReadAddress(King &king) {
    const u32 reg = king.regs[KING_KRAM_READ_ADDRESS];
    king.readAddress = reg & 0x3FFFF;
    king.readIncrement = (reg >> 18) & 0x3FF;
    king.readBank = (reg & 0x80000000u) ? 0x40000 : 0;
}

void kingKramSetWriteAddress(King &king) {
    // The fold comes first because it needs the old start, address and bank; once they are
    // replaced, the granules of the finished run could no longer be found.
    kingFoldWriteRun(king);
    const u32 reg = king.regs[KING_KRAM_WRITE_ADDRESS];
    king.writeAddress = king.writeRunStart = reg & 0x3FFFF;
    king.writeIncrement = (reg >> 18) & 0x3FF;
    king.writeBank = (reg & 0x80000000u) ? 0x40000 : 0;
}

u32 kingKramRead(King &king) {
    const u32 value = kramHalf(king, king.readBank + king.readAddress);
    // The step wraps inside the bank: from 0x3FFFF an increment of 1 leads to 0, and the bank,
    // held apart, does not change.
    king.readAddress = (king.readAddress + king.readIncrement) & 0x3FFFF;
    return value;
}

// Stores the half-word without marking its granule. The distance between writeRunStart and
// writeAddress records what was touched, and kingFoldWriteRun turns it into marks later.
void kingKramWrite(King &king, u32 half) {
    half &= 0xFFFF;
    const u32 at = king.writeBank + king.writeAddress;
    if (king.writeIncrement != 0) {
        storeHalf(king, at, half);
        king.writeAddress = (king.writeAddress + king.writeIncrement) & 0x3FFFF;
    } else if (kramHalf(king, at) != half) {
        // With a zero increment the address never moves and the run looks empty, so a flag records
        // the write, and only when the value differs.
        storeHalf(king, at, half);
        king.sameAddressChanged = 1;
    }
}

// Same effect as two 16-bit writes, low half first. With increment 1 at address 0x3FFFF,
// 0x12345678 puts 0x5678 there and 0x1234 at 0, leaving the address at 1.
void kingKramWrite32(King &king, u32 value) {
    const u32 step = king.writeIncrement;
    if (step == 0) {
        // Both halves would land on the same half-word, so the upper one, written last, is what
        // remains.
        kingKramWrite(king, value >> 16);
        return;
    }
    // Bank plus address stays inside KRAM's 0x80000 half-words.
    const u32 first = king.writeAddress, second = (first + step) & 0x3FFFF;
    memStore16(king.kram + 2 * (king.writeBank + first), value & 0xFFFF);
    memStore16(king.kram + 2 * (king.writeBank + second), value >> 16);
    king.writeAddress = (second + step) & 0x3FFFF;
}

// The quiet paths of page 0x600: the index, the KRAM addresses and KRAM
// data change only KING's own state.
namespace {

inline bool quietIndex(King &king, u32 port, u32 value) {
    if (port != 0x600) return false;
    king.index = value & 0x7F;
    return true;
}

}  // namespace

// Returns 1 when the write was carried out here and 0 when nothing was done, which leaves the
// write to the caller. It works on the global gKing, and the port is reduced to its low 11 bits.
int kingQuietWrite16(u32 port, u32 value) {
    King &king = gKing;
    port &= 0x7FF;
    if (quietIndex(king, port, value)) return 1;
    // The data register takes 16-bit writes at both 0x604 and 0x606; the address registers below
    // are handled at 0x604 alone.
    if (king.index == 0x0E && (port == 0x604 || port == 0x606)) {
        kingKramWrite(king, value);
        return 1;
    }
    if (port != 0x604 || (king.index != 0x0C && king.index != 0x0D)) return 0;
    kingWriteRegister16(king, king.index, value);
    return 1;
}

// The 32-bit counterpart, with the same return values. Each address register is stored before its
// setter runs, because the setters decode king.regs and not an argument.
int kingQuietWrite32(u32 port, u32 value) {
    King &king = gKing;
    port &= 0x7FF;
    if (quietIndex(king, port, value)) return 1;
    if (port != 0x604) return 0;
    switch (king.index) {
    case KING_KRAM_READ_ADDRESS:
        king.regs[KING_KRAM_READ_ADDRESS] = value;
        kingKramSetReadAddress(king);
        return 1;
    case KING_KRAM_WRITE_ADDRESS:
        king.regs[KING_KRAM_WRITE_ADDRESS] = value;
        kingKramSetWriteAddress(king);
        return 1;
    case KING_KRAM_DATA: kingKramWrite32(king, value); return 1;
    default: return 0;
    }
}

namespace {

// The granules of a run that changed against the shadow are marked and
// copied into it; one 32-byte compare each.
__attribute__((target("avx2"), always_inline)) inline void markIfChanged(u8 *map, u8 *stale, const u8 *now, u8 *was,
                                                                         u32 i) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(now + 32 * i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(was + 32 * i));
    // A stale granule counts as changed even if the bytes match, because its shadow missed an
    // earlier marking. A mask of -1 means the 32 bytes are equal.
    if (!stale[i] && _mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)) == -1) return;
    // The shadow takes the new bytes together with the mark, so the next run is compared with the
    // state last marked.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(was + 32 * i), a);
    stale[i] = 0;
    map[i] = static_cast<u8>(map[i] + 1);
}

__attribute__((target("avx2"))) inline __m256i sameAt(const u8 *now, const u8 *was, u32 offset) {
    return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(now + offset)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i *>(was + offset)));
}

// Four granules a step while none is stale and all compare equal (a run
// written again mostly unchanged); a group with a change one at a time.
__attribute__((target("avx2"))) void markChangedWide(u8 *map, u8 *stale, const u8 *now, u8 *was, u32 first, u32 end) {
    u32 i = first;
    for (; i + 4 <= end; i += 4) {
        u32 staleFour;
        // Four stale flags are read as one word, so a single test shows whether the shadow is
        // valid for the whole group.
        std::memcpy(&staleFour, stale + i, 4);
        if (staleFour == 0) {
            const u32 at = 32 * i;
            const __m256i same = _mm256_and_si256(_mm256_and_si256(sameAt(now, was, at), sameAt(now, was, at + 32)),
                                                  _mm256_and_si256(sameAt(now, was, at + 64), sameAt(now, was, at + 96)));
            if (_mm256_movemask_epi8(same) == -1) continue;
        }
        for (u32 k = i; k < i + 4; ++k) markIfChanged(map, stale, now, was, k);
    }
    // Handles the up to three granules left after the groups of four.
    for (; i < end; ++i) markIfChanged(map, stale, now, was, i);
}

// The form for processors without AVX2: it marks the same granules and leaves the shadow in the
// same state as markChangedWide.
void markChanged(u8 *map, u8 *stale, const u8 *now, u8 *was, u32 first, u32 end) {
    for (u32 i = first; i < end; ++i) {
        if (!stale[i] && patternSame32(now + 32 * i, was + 32 * i)) continue;
        std::memcpy(was + 32 * i, now + 32 * i, 32);
        stale[i] = 0;
        map[i] = static_cast<u8>(map[i] + 1);
    }
}

const bool kWideCompare = __builtin_cpu_supports("avx2");

// Granules first .. end - 1 of the write bank, compared with the shadow
// unless a cache read KRAM during the run.
[[gnu::noinline]] void foldLongRun(King &king, u32 first, u32 end) {
    // A granule is 16 half-words, so the shift by 4 turns the bank's half-word offset into a
    // granule index: 0x40000 becomes 0x4000.
    const u32 bankBase = king.writeBank >> 4;
    u8 *map = king.kramMap + bankBase, *stale = king.kramShadowStale + bankBase;
    // Equal bytes at the end of a run prove nothing if a cache read in between. If a granule goes
    // from A to B, a cache reads B and the run writes A again, the shadow matches while the cache
    // still holds B.
    const bool compared = !king.cacheReadInRun && king.kramShadow && gSpeedPaths.sameKramBytes;
    king.cacheReadInRun = 0;
    if (compared) {
        const u8 *now = king.kram + 2 * king.writeBank;
        u8 *was = king.kramShadow + 2 * king.writeBank;
        if (kWideCompare) markChangedWide(map, stale, now, was, first, end);
        else markChanged(map, stale, now, was, first, end);
        return;
    }
    for (u32 i = first; i < end; ++i) {
        // The shadow is not updated on this path, so it is flagged stale; otherwise a later run
        // could match outdated bytes and leave a change unmarked.
        stale[i] = 1;
        map[i] = static_cast<u8>(map[i] + 1);
    }
}

}  // namespace

// Closes the open write run by marking its granules. Afterwards start and address are equal, so a
// second call without new writes does nothing. Call it before the write address or bank changes,
// and before caches look for changed granules.
void kingFoldWriteRun(King &king) {
    const u32 start = king.writeRunStart, at = king.writeAddress;
    if (start != at) {
        king.writeRunStart = at;
        // Most runs go forward inside one of the two banks: a straight loop, mostly of one granule.
        if (start < at && at <= 0x3FFFF && (king.writeBank & ~0x40000u) == 0) {
            // The address is where the next write would go, so the end is rounded up and excluded.
            // A run from 0x12 to 0x25 gives first 1 and end 3: granules 1 and 2. Granules that a
            // large increment stepped over are marked too.
            const u32 first = start >> 4, end = (at + 15) >> 4;
            if (end - first >= kComparedRun) {
                foldLongRun(king, first, end);
                return;
            }
            // Short runs are marked without a comparison, so an earlier cache read makes no
            // difference to them.
            king.cacheReadInRun = 0;
            // One to three granules, written out: a loop here costs more than its work.
            const u32 base = (king.writeBank >> 4) + first;
            static_assert(kComparedRun == 4);
            kingBumpGranule(king, base);
            if (end - first > 1) kingBumpGranule(king, base + 1);
            if (end - first > 2) kingBumpGranule(king, base + 2);
            return;
        }
        king.cacheReadInRun = 0;
        const u32 bankBase = king.writeBank >> 4;
        // Here the run wrapped past the end of the bank, and granule numbers wrap at 0x4000. From
        // 0x3FFF0 to 0x10, first is 0x3FFF and end is 1, so the count is 2: granules 0x3FFF and 0.
        const u32 first = (start >> 4) & 0x3FFF;
        const u32 end = ((at + 15) >> 4) & 0x3FFF;
        // A run that went once round the whole bank touched every granule.
        u32 count = end == first ? 0x4000 : ((end - first) & 0x3FFF);
        for (u32 i = 0; i < count; ++i) kingBumpGranule(king, bankBase + ((first + i) & 0x3FFF));
    } else if (king.sameAddressChanged) {
        king.cacheReadInRun = 0;
        king.sameAddressChanged = 0;
        // The address did not move, so one granule holds the change.
        kingBumpGranule(king, (king.writeRunStart + king.writeBank) >> 4);
    }
}

// Marks a range given in bytes, 32 to a granule, with last excluded: 0x30 to 0x50 marks granules 1
// and 2. wrapMask must be a power of two minus one, so that the stepping index reaches the end. If
// start and end coincide, nothing is marked.
void kingMarkKramDirty(King &king, u32 bankBase, u32 first, u32 last, u32 wrapMask) {
    const u32 offset = bankBase >> 5;
    const u32 start = (first >> 5) & wrapMask;
    const u32 end = ((last + 31) >> 5) & wrapMask;
    for (u32 i = start; i != end; i = (i + 1) & wrapMask) kingBumpGranule(king, offset + i);
}

void kingSetBgEnable(King &king, u32 value) {
    const u32 old = king.regs[KING_FETCH_CONTROL];
    king.regs[KING_FETCH_CONTROL] = value;
    // The masks are cleared when bit 0 toggles. While it stays set, a further call adds the
    // program's layers to those already found.
    if ((old ^ value) & 1) king.fetchMaskBit4 = king.fetchMaskBit3 = king.fetchMaskAny = 0;
    if (value & 1) {
        for (u32 i = 0; i < 16; ++i) {
            const u32 word = king.fetchProgram[i];
            // Words with 0x100 set fetch nothing for a BG; a reset of kind 0 fills the program
            // with them.
            if (word & 0x100) continue;
            // Bits 6 and 7 name the BG. Word 0x58 names BG 1 with bits 4 and 3 set, so it enters
            // bit 1 in each of the three masks.
            const u32 n = (word >> 6) & 3;
            king.fetchMaskAny |= 1u << n;
            if (n == 0) king.fetchMaskAny |= 0x10;
            if (word & 0x10) king.fetchMaskBit4 |= 1u << n;
            if (word & 0x08) king.fetchMaskBit3 |= 1u << n;
        }
    }
    recomputeActive(king);
}

// Each BG has a four-bit mode, BG 0 in the lowest. The result depends on the fetch masks, so it
// must be worked out again after kingSetBgEnable changes them.
void kingSetBgMode(King &king, u32 value) {
    king.regs[KING_BG_MODES] = value;
    king.modeActive = 0;
    for (u32 n = 0; n < 4; ++n) {
        u32 mode = (value >> (4 * n)) & 15;
        bool valid = mode >= 1 && mode <= 5;
        if (mode >= 9 && mode <= 11) {
            const bool bothMasks = (king.fetchMaskBit4 & king.fetchMaskBit3 & (1u << n)) != 0;
            // Modes 9 to 11 need both fetch bits for their BG; without them bit 3 is dropped and
            // mode 10 runs as mode 2.
            if (!bothMasks) mode &= 7;
            valid = true;
        }
        if (valid) {
            king.modeActive |= 1u << n;
            if (n == 0) king.modeActive |= 0x10;
        }
        king.bgMode[n] = static_cast<u8>(mode);
        // The cache is given the mode even when it is not valid; the missing modeActive bit is
        // what keeps such a BG off.
        if (PatternCache *cache = bgCache(king, n)) cache->setMode(mode);
        if (n == 0 && king.caches[0]) king.caches[0]->setMode(mode);
    }
    recomputeActive(king);
}

// Each nibble is the power of two of one side: 0x89 means 256 wide and 512 high. Returns 1 if the
// BG, or for BG 0 the sub-screen, got a valid size.
int kingSetBgSize(King &king, u32 bg, u32 value) {
    bg &= 3;
    const u32 limit = bg == 0 ? 1024 : 512;
    u32 width = 1u << ((value >> 4) & 15), height = 1u << (value & 15);
    // One side out of range voids both. The cache then keeps its former size, and the cleared
    // sizeValid bit disables the layer.
    if (width < 64 || width > limit || height < 64 || height > limit) width = height = 0;
    king.bgWidth[bg] = width;
    king.bgHeight[bg] = height;
    king.bgWidthMask[bg] = width ? width - 1 : 0;
    king.bgHeightMask[bg] = height ? height - 1 : 0;
    if (width && bgCache(king, bg)) bgCache(king, bg)->setSize(width, height);
    if (width) king.sizeValid |= 1u << bg;
    else king.sizeValid &= ~(1u << bg);
    int result = width != 0;
    if (bg == 0) {
        // For BG 0 the next two nibbles size the sub-screen, whose validity is bit 4 and does not
        // depend on BG 0's own size.
        u32 sw = 1u << ((value >> 12) & 15), sh = 1u << ((value >> 8) & 15);
        if (sw < 64 || sw > 1024 || sh < 64 || sh > 1024) sw = sh = 0;
        king.subWidth = sw;
        king.subHeight = sh;
        king.subWidthMask = sw ? sw - 1 : 0;
        king.subHeightMask = sh ? sh - 1 : 0;
        if (sw && king.caches[0]) king.caches[0]->setSize(sw, sh);
        if (sw) king.sizeValid |= 0x10;
        else king.sizeValid &= ~0x10u;
        result |= sw != 0;
    }
    recomputeActive(king);
    return result;
}

// Here bg counts from 1, unlike in the other setters; numbers outside 1 to 4 are ignored.
void kingSetPaletteOffset(King &king, u32 bg, u32 value) {
    if (bg < 1 || bg > 4) return;
    // Offsets move in steps of 16 entries below 512: a value of 0x0F doubles to 0x1E and is cut to
    // 0x10.
    const u32 offset = (value * 2) & 0x1F0;
    king.paletteOffset[bg - 1] = offset;
    if (PatternCache *cache = bgCache(king, bg - 1)) cache->setPaletteOffset(offset);
    if (bg == 1 && king.caches[0]) king.caches[0]->setPaletteOffset(offset);
}

void kingLineLatch(King &king, u32 line, u32 vceEnable) {
    line &= 255;
    // The enable bit of BG 0 is copied to bit 4, so the sub-screen follows it, and inactive layers
    // then drop out.
    u32 enables = (vceEnable | ((vceEnable << 4) & 0x10)) & king.active;
    // The marks must be in the map before the caches examine this line's tiles at the end of the
    // latch.
    if (enables) kingFoldWriteRun(king);
    if (king.regs[KING_SUB_DATA] == king.regs[KING_BG0_DATA] && king.regs[KING_SUB_BASE] == king.regs[KING_BG0_BASE] &&
        (king.regs[KING_BG_SIZE] & 0xFF) == ((king.regs[KING_BG_SIZE] >> 8) & 0xFF))
        enables &= ~0x10u;
    // A sub-screen with the same data, base and size as BG 0 has been dropped by now, so its tiles
    // are not handled twice.
    king.lineEnable[line] = static_cast<u8>(enables);
    king.linePriority[line] = king.regs[KING_BG_PRIORITIES];
    king.lineWrap[line] = king.regs[KING_BG_WRAP] & 15;
    for (u32 n = 0; n < 4; ++n) {
        if (!(king.modeActive & (1u << n))) continue;
        if (line != 0) ++king.bgYLine[n];
        king.lineX[n][line] = (king.regs[KING_BG_SCROLL_X + 2 * n] + king.bgXOffset[n]) & 0xFFFF;
        king.lineY[n][line] = (king.bgYLine[n] + king.regs[KING_BG_SCROLL_Y + 2 * n]) & 0xFFFF;
    }
    // Comes last because it reads the enables and scroll positions latched above.
    kingReplayLineWindows(king, line);
}

// Brings the layer state up to date from the registers. The fetch masks go before the modes, which
// depend on them for 9 to 11.
void kingBgFrameEnd(King &king) {
    if (king.regs[KING_FETCH_CONTROL] & 1) kingSetBgEnable(king, king.regs[KING_FETCH_CONTROL]);
    kingSetBgMode(king, king.regs[KING_BG_MODES]);
    applyBaseAddresses(king);
    // The offsets and row counters start again from zero for the next frame.
    for (u32 n = 0; n < 4; ++n) king.bgXOffset[n] = king.bgYLine[n] = 0;
}

// Kind 0 also clears the fetch, mode and KRAM port state; other kinds keep it and just rebuild the
// caches' view of it.
void kingBgReset(King &king, u32 kind) {
    std::memset(king.kramMap, 1, sizeof king.kramMap);
    std::memset(king.kramShadowStale, 1, sizeof king.kramShadowStale);  // compared again on their next run
    king.cacheReadInRun = 0;
    if (kind == 0) {
        king.fetchMaskBit4 = king.fetchMaskBit3 = king.fetchMaskAny = 0;
        std::memset(king.bgMode, 0, sizeof king.bgMode);
        std::memset(king.paletteOffset, 0, sizeof king.paletteOffset);
        std::memset(king.lineEnable, 0, sizeof king.lineEnable);
        king.modeActive = king.active = 0;
        for (u32 &word : king.fetchProgram) word = 0x100;
        king.readAddress = king.writeAddress = king.writeRunStart = 0;
        king.readIncrement = king.writeIncrement = 1;
        king.readBank = king.writeBank = 0;
        king.sameAddressChanged = 0;
        // Clears the first two half-words; the rest of KRAM keeps its contents.
        if (king.kram) std::memset(king.kram, 0, 4);
    }
    for (PatternCache *cache : king.caches) {
        if (!cache) continue;
        cache->clearSlots(0, 1);
        cache->clearMergedTiles();
        cache->requestRefresh();
    }
    applyBaseAddresses(king);
    for (u32 n = 0; n < 4; ++n) {
        if (PatternCache *cache = bgCache(king, n)) cache->setMode(king.bgMode[n]);
        // The stored offset is already doubled, so it is halved to come through the setter
        // unchanged.
        kingSetPaletteOffset(king, n + 1, king.paletteOffset[n] >> 1);
    }
    if (king.caches[0]) king.caches[0]->setMode(king.bgMode[0]);
    // Sizes are decoded again from the registers, which also recomputes the active mask after the
    // changes above.
    for (u32 n = 0; n < 4; ++n) kingSetBgSize(king, n, king.regs[KING_BG_SIZE + n]);
    for (u32 n = 0; n < 4; ++n) king.bgXOffset[n] = king.bgYLine[n] = 0;
}

// Fits a 256-pixel line into the adjusted width. A positive offset shifts the picture and shortens
// it; a negative one skips source pixels. With width 256, offset 16 gives shift 16 and width 240,
// while offset -8 gives skip 8 and width 248.
void kingComputeWindow(King &king, u32 scale) {
    const i32 o = scale == 4 ? king.adjust7Offset : king.adjust5Offset;
    const i32 w = scale == 4 ? king.adjust7Width : king.adjust5Width;
    i32 width = 256, skip = 0, shift = 0;
    if (o > 0) {
        shift = o;
        width = 256 - o;
    } else if (o < 0) {
        skip = -o;
    }
    if (width < 1 || skip >= w) width = 0;
    else if (256 - shift + skip > w) width = w - skip;
    king.windowWidth = static_cast<u32>(width < 0 ? 0 : width);
    king.windowSkip = static_cast<u32>(skip);
    king.windowShift = static_cast<u32>(shift);
}

// Existing caches are kept, so a repeated call fills in just the empty places. On failure those
// already made stay in king.caches, where kingDeleteBgCaches finds them.
int kingCreateBgCaches(King &king) {
    for (u32 i = 0; i < 5; ++i) {
        if (king.caches[i]) continue;
        PatternCache *cache = coreNew<PatternCache>();
        if (!cache) return 0;
        cache->setSource(king.kram, 0x100000, 0x3FFFF, king.kramMap, 0);
        cache->setPalette(kingPalette(), 512, 0);
        cache->setPaletteCounter(kingPaletteWrites());
        cache->setLayerId(i == 0 ? 5 : i);
        king.caches[i] = cache;
    }
    return 1;
}

void kingDeleteBgCaches(King &king) {
    for (PatternCache *&cache : king.caches) {
        coreDelete(cache);
        cache = nullptr;
    }
}

// Bit n of a mask names BG n; bit 0 also takes the sub-screen along.
int kingReallocBgCaches(King &king, u32 mask) {
    for (u32 n = 0; n < 4; ++n) {
        if (!(mask & (1u << n))) continue;
        // Stops at the first failure; caches earlier in the order have been reallocated by then.
        if (bgCache(king, n) && !bgCache(king, n)->realloc()) return 0;
        if (n == 0 && king.caches[0] && !king.caches[0]->realloc()) return 0;
    }
    return 1;
}

void kingFlushBgTiles(King &king, u32 mask) {
    // This flush does not fold first, so an open run must remember that a cache may have read
    // half-written data.
    noteCacheRead(king);
    for (u32 n = 0; n < 4; ++n) {
        if (!(mask & (1u << n))) continue;
        if (bgCache(king, n)) bgCache(king, n)->flushDirtyTiles();
        if (n == 0 && king.caches[0]) king.caches[0]->flushDirtyTiles();
    }
}

void kingUpdateBgCaches(King &king, u32 mask) {
    // Folding first lets the flush see the latest writes. It also closes the run, so the flush
    // does not rule out the shadow comparison for the next one.
    kingFoldWriteRun(king);
    kingFlushBgTiles(king, mask);
}

void kingInvalidateBgCaches(King &king, u32 mask) {
    for (u32 n = 0; n < 4; ++n) {
        if (!(mask & (1u << n))) continue;
        if (bgCache(king, n)) bgCache(king, n)->resetPending();
        if (n == 0 && king.caches[0]) king.caches[0]->resetPending();
    }
}

// Works from the latched values alone, so a line can be replayed after the scroll registers have
// changed.
void kingReplayLineWindows(King &king, u32 line) {
    line &= 255;
    const u32 enables = king.lineEnable[line];
    if (!enables) return;
    noteCacheRead(king);
    // Takes the set bits from the lowest up: enables 0x13 leave 3, which visits BG 0 and then BG
    // 1.
    for (u32 rest = enables & 15; rest; rest &= rest - 1) {
        const u32 n = static_cast<u32>(__builtin_ctz(rest));
        if (PatternCache *cache = bgCache(king, n))
            cache->markTilesDirty(king.lineX[n][line], king.lineY[n][line], 256);
    }
    // The sub-screen is handled only along with BG 0, and uses BG 0's scroll position.
    if ((enables & 0x11) == 0x11 && king.caches[0])
        king.caches[0]->markTilesDirty(king.lineX[0][line], king.lineY[0][line], 256);
}
