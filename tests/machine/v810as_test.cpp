// The assembler's instruction words against known encodings.
#include <gtest/gtest.h>

#include "v810as/v810as.h"

namespace {

// Assembles short sources and compares the output, as little-endian halfwords, with encodings
// written out by hand. halves() does this for sources that must assemble and reports the
// assembler's error when they do not; the test of bad sources calls the assembler directly, since
// it needs the error text.
std::vector<std::uint16_t> halves(const std::string &source, std::uint32_t origin = 0x8000) {
    v810as::Result r = v810as::assemble(source, origin);
    EXPECT_TRUE(r.ok) << r.error;
    std::vector<std::uint16_t> out;
    for (size_t i = 0; i + 1 < r.bytes.size(); i += 2)
        out.push_back(static_cast<std::uint16_t>(r.bytes[i] | r.bytes[i + 1] << 8));
    return out;
}

// The hi() case gives 0x1235 and not 0x1234 because movea sign-extends its immediate: 0xABCD adds
// as 0xFFFFABCD, and 0x12350000 + 0xFFFFABCD = 0x1234ABCD.
TEST(V810Assembler, EncodesTheWordsTheMachineRelieson) {
    struct Case {
        const char *source;
        std::vector<std::uint16_t> words;
    } cases[] = {
        {"bios 1", {0xC801}},  // the idle trap
        {"halt", {0x6800}},    // the BIOS's default vector
        {"jmp [r31]", {0x181F}},
        {"nop", {0x9A00}},
        {"mov r1, r2", {0x0041}},
        {"mov -1, r2", {0x405F}},
        {"add 15, r31", {0x47EF}},
        {"shl 31, r1", {0x503F}},
        {"setf nz, r5", {0x48AA}},
        {"ldsr r1, psw", {0x7025}},
        {"stsr psw, r1", {0x7425}},
        {"reti", {0x6400}},
        {"movbsu", {0x7C0B}},
        {"movea 0x1234, r1, r2", {0xA041, 0x1234}},
        {"movhi hi(0x1234ABCD), r0, r2", {0xBC40, 0x1235}},
        {"movea lo(0x1234ABCD), r2, r2", {0xA042, 0xABCD}},
        {"ld.w -4[r3], r10", {0xCD43, 0xFFFC}},
        {"st.h r10, 2[r3]", {0xD543, 0x0002}},
        {"in.h 0x40[r0], r1", {0xE420, 0x0040}},
        {"out.w r1, 0xF00[r0]", {0xFC20, 0x0F00}},
        {"cvt.sw r1, r2", {0xF841, 0x0C00}},
        {"trnc.sw r1, r2", {0xF841, 0x2C00}},
        {".word 0x12345678", {0x5678, 0x1234}},
        {".half 0xC801, 7", {0xC801, 7}},
        {".byte 1, 2", {0x0201}},
    };
    for (const Case &c : cases) EXPECT_EQ(halves(c.source), c.words) << c.source;
}

TEST(V810Assembler, ResolvesLabelsBothWays) {
    auto w = halves(R"(
    top: br later        ; +6
         jal top         ; -2 (26-bit)
    later: bz top        ; -6
    )");
    // The jal takes two halfwords, so top is at 0, jal at 2 and later at 6. Displacements count
    // from the branch itself: the bz at 6 goes back 6, which is 0x1FA in nine bits.
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0], 0x8A06);
    EXPECT_EQ(w[1], (0x2B << 10) | 0x3FF);
    EXPECT_EQ(w[2], 0xFFFE);
    EXPECT_EQ(w[3], 0x85FA);
}

TEST(V810Assembler, ReportsErrorsWithTheLine) {
    const char *bad[] = {"frob r1",   "mov r1",         "mov 16, r1", "br nowhere", "add r1, r32",
                         "x: x: nop", "ld.w 4(r1), r2", ".byte 256",  "bios 1024"};
    for (const char *source : bad) {
        v810as::Result r = v810as::assemble(std::string("nop\n") + source);
        EXPECT_FALSE(r.ok) << source;
        EXPECT_EQ(r.error.rfind("line 2:", 0), 0u) << source << ": " << r.error;
    }
}

}  // namespace
