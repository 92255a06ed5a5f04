// v810as: assembles V810 source text into little-endian machine code.
//
// One statement a line; ';' or "//" starts a comment. A line may begin with
// "label:". Registers r0-r31 (sp = r3, lp = r31). Numbers are decimal or 0x
// hex; an expression is terms joined by + and -, where a term is a number,
// a label, '.' (the current address), hi(expr) or lo(expr): hi gives the upper
// half adjusted for a following sign-extending MOVEA/ADDI/load of lo.
//
// Operand orders follow the architecture: "add r1, r2" is r2 += r1;
// "movea 0x1234, r1, r2"; "ld.w 4[r1], r2"; "st.w r2, 4[r1]"; "in.h 0[r1], r2";
// "out.h r2, 0[r1]"; "jmp [r1]"; "ldsr r2, psw"; "stsr psw, r2";
// "setf z, r2" (condition name or number); "bios 1" is the trap 0xC800 | code.
// Data: .word, .half, .byte with comma-separated expressions.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace v810as {

struct Result {
    bool ok = false;
    std::vector<std::uint8_t> bytes;  // code and data from the origin on
    std::map<std::string, std::uint32_t> labels;
    std::string error;  // "line N: message" when !ok
};

Result assemble(const std::string &source, std::uint32_t origin = 0);

}  // namespace v810as
