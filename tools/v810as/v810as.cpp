// Two passes: the first sizes every statement and collects the labels, the
// second evaluates the operands and encodes.
#include "v810as/v810as.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace v810as {
namespace {

// Turns source text into bytes by feeding the same lines through one Assembler twice. For each
// line, statement strips comments, records leading labels, splits the operands and finds the
// mnemonic, then encode picks the layout by Kind and appends to bytes_. Addresses are derived from
// the length of bytes_, so a statement must produce the same number of bytes in both passes or the
// labels collected in the first would be wrong in the second. Errors travel as Failure exceptions
// up to run, which turns them into the result's message.
enum class Kind {
    RegReg,     // op reg1, reg2 (with an imm5 form when immOpcode >= 0)
    Jmp,        // jmp [reg1]
    Setf,       // setf cond, reg2
    Ldsr,       // ldsr reg2, sysreg
    Stsr,       // stsr sysreg, reg2
    Bare,       // no operands, 16 bits
    Trap,       // trap imm5
    BitString,  // no operands, sub-op in the reg1 field
    Branch,     // bcond label
    Imm16,      // op imm16, reg1, reg2
    Jump26,     // jr/jal label
    Load,       // op disp[reg1], reg2
    Store,      // op reg2, disp[reg1]
    Float,      // op reg1, reg2 with the sub-op in the second halfword
    Bios,       // bios code
    Data,       // .word .half .byte
};

// The kind decides how extra is read: for RegReg it is the opcode of the immediate form, with -1
// meaning there is none. Names must be lower case, because statement lowers the source text before
// comparing. Synonyms such as bc and bl are separate rows with equal codes.
struct Mnemonic {
    const char *name;
    Kind kind;
    int opcode;
    int extra;  // imm5 opcode, condition, sub-op or data size
};

// clang-format off
const Mnemonic kMnemonics[] = {
    {"mov", Kind::RegReg, 0x00, 0x10},   {"add", Kind::RegReg, 0x01, 0x11},   {"sub", Kind::RegReg, 0x02, -1},
    {"cmp", Kind::RegReg, 0x03, 0x13},   {"shl", Kind::RegReg, 0x04, 0x14},   {"shr", Kind::RegReg, 0x05, 0x15},
    {"jmp", Kind::Jmp, 0x06, 0},         {"sar", Kind::RegReg, 0x07, 0x17},   {"mul", Kind::RegReg, 0x08, -1},
    {"div", Kind::RegReg, 0x09, -1},     {"mulu", Kind::RegReg, 0x0A, -1},    {"divu", Kind::RegReg, 0x0B, -1},
    {"or", Kind::RegReg, 0x0C, -1},      {"and", Kind::RegReg, 0x0D, -1},     {"xor", Kind::RegReg, 0x0E, -1},
    {"not", Kind::RegReg, 0x0F, -1},     {"setf", Kind::Setf, 0x12, 0},       {"cli", Kind::Bare, 0x16, 0},
    {"trap", Kind::Trap, 0x18, 0},       {"reti", Kind::Bare, 0x19, 0},       {"halt", Kind::Bare, 0x1A, 0},
    {"ldsr", Kind::Ldsr, 0x1C, 0},       {"stsr", Kind::Stsr, 0x1D, 0},       {"sei", Kind::Bare, 0x1E, 0},
    {"sch0bsu", Kind::BitString, 0x1F, 0}, {"sch0bsd", Kind::BitString, 0x1F, 1},
    {"sch1bsu", Kind::BitString, 0x1F, 2}, {"sch1bsd", Kind::BitString, 0x1F, 3},
    {"orbsu", Kind::BitString, 0x1F, 8},   {"andbsu", Kind::BitString, 0x1F, 9},
    {"xorbsu", Kind::BitString, 0x1F, 10}, {"movbsu", Kind::BitString, 0x1F, 11},
    {"ornbsu", Kind::BitString, 0x1F, 12}, {"andnbsu", Kind::BitString, 0x1F, 13},
    {"xornbsu", Kind::BitString, 0x1F, 14}, {"notbsu", Kind::BitString, 0x1F, 15},
    {"bv", Kind::Branch, 0x20, 0},   {"bc", Kind::Branch, 0x20, 1},  {"bl", Kind::Branch, 0x20, 1},
    {"bz", Kind::Branch, 0x20, 2},   {"be", Kind::Branch, 0x20, 2},  {"bnh", Kind::Branch, 0x20, 3},
    {"bn", Kind::Branch, 0x20, 4},   {"br", Kind::Branch, 0x20, 5},  {"blt", Kind::Branch, 0x20, 6},
    {"ble", Kind::Branch, 0x20, 7},  {"bnv", Kind::Branch, 0x20, 8}, {"bnc", Kind::Branch, 0x20, 9},
    {"bnl", Kind::Branch, 0x20, 9},  {"bnz", Kind::Branch, 0x20, 10}, {"bne", Kind::Branch, 0x20, 10},
    {"bh", Kind::Branch, 0x20, 11},  {"bp", Kind::Branch, 0x20, 12}, {"nop", Kind::Branch, 0x20, 13},
    {"bge", Kind::Branch, 0x20, 14}, {"bgt", Kind::Branch, 0x20, 15},
    {"movea", Kind::Imm16, 0x28, 0}, {"addi", Kind::Imm16, 0x29, 0}, {"jr", Kind::Jump26, 0x2A, 0},
    {"jal", Kind::Jump26, 0x2B, 0},  {"ori", Kind::Imm16, 0x2C, 0},  {"andi", Kind::Imm16, 0x2D, 0},
    {"xori", Kind::Imm16, 0x2E, 0},  {"movhi", Kind::Imm16, 0x2F, 0},
    {"ld.b", Kind::Load, 0x30, 0},   {"ld.h", Kind::Load, 0x31, 0},  {"ld.w", Kind::Load, 0x33, 0},
    {"st.b", Kind::Store, 0x34, 0},  {"st.h", Kind::Store, 0x35, 0}, {"st.w", Kind::Store, 0x37, 0},
    {"in.b", Kind::Load, 0x38, 0},   {"in.h", Kind::Load, 0x39, 0},  {"caxi", Kind::Load, 0x3A, 0},
    {"in.w", Kind::Load, 0x3B, 0},   {"out.b", Kind::Store, 0x3C, 0}, {"out.h", Kind::Store, 0x3D, 0},
    {"out.w", Kind::Store, 0x3F, 0},
    {"cmpf.s", Kind::Float, 0x3E, 0}, {"cvt.ws", Kind::Float, 0x3E, 2}, {"cvt.sw", Kind::Float, 0x3E, 3},
    {"addf.s", Kind::Float, 0x3E, 4}, {"subf.s", Kind::Float, 0x3E, 5}, {"mulf.s", Kind::Float, 0x3E, 6},
    {"divf.s", Kind::Float, 0x3E, 7}, {"trnc.sw", Kind::Float, 0x3E, 11},
    {"bios", Kind::Bios, 0x32, 0},
    {".word", Kind::Data, 0, 4},      {".half", Kind::Data, 0, 2},     {".byte", Kind::Data, 0, 1},
};
// clang-format on

const char *const kConditions[] = {"v",  "c",  "z",  "nh", "n", "t", "lt", "le",
                                   "nv", "nc", "nz", "h",  "p", "f", "ge", "gt"};

struct SystemRegisterName {
    const char *name;
    int number;
};
const SystemRegisterName kSystemRegisters[] = {
    {"eipc", 0}, {"eipsw", 1}, {"fepc", 2}, {"fepsw", 3}, {"ecr", 4},
    {"psw", 5},  {"pir", 6},   {"tkcw", 7}, {"chcw", 24}, {"adtre", 25},
};

// Carries the message without a line number, which the operand code doesn't know; run adds it when
// catching.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string trim(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Applied to mnemonics, registers and condition names, making them case-insensitive. Labels are
// stored and looked up as written, so Loop and loop are different labels.
std::string lower(std::string s) {
    for (char &ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// A digit can't start an identifier, which lets term tell a number from a label by its first
// character. The dot is allowed so that labels such as .loop work.
bool isIdentStart(char ch) { return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.'; }
bool isIdent(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.'; }

class Assembler {
public:
    Assembler(std::uint32_t origin) : origin_(origin) {}

    Result run(const std::string &source) {
        Result result;
        std::vector<std::string> lines;
        size_t start = 0;
        // With <= an empty source still gives one empty line, and text ending in a newline gives a
        // blank last line; statement ignores both.
        while (start <= source.size()) {
            size_t end = source.find('\n', start);
            if (end == std::string::npos) end = source.size();
            lines.push_back(source.substr(start, end - start));
            start = end + 1;
        }
        // Clearing bytes_ puts here() back at the origin for the second pass, while labels_ is
        // kept so that forward references now resolve.
        for (pass_ = 1; pass_ <= 2; ++pass_) {
            bytes_.clear();
            for (size_t i = 0; i < lines.size(); ++i) {
                try {
                    statement(lines[i]);
                } catch (const Failure &failure) {
                    // The first failure ends the run, leaving ok false and the bytes and labels of
                    // the result empty.
                    result.error = "line " + std::to_string(i + 1) + ": " + failure.what();
                    return result;
                }
            }
        }
        result.ok = true;
        result.bytes = bytes_;
        result.labels = labels_;
        return result;
    }

private:
    // Address of the next byte to be emitted. While operands are evaluated before any output of
    // their instruction, this is the address of the instruction itself.
    std::uint32_t here() const { return origin_ + static_cast<std::uint32_t>(bytes_.size()); }

    void statement(std::string line) {
        size_t comment = line.find(';');
        if (comment != std::string::npos) line.resize(comment);
        comment = line.find("//");
        if (comment != std::string::npos) line.resize(comment);
        line = trim(line);
        // Leading labels.
        for (;;) {
            // Each round peels off one label, so "a: b: add r1, r2" gives a and b the same
            // address. A mnemonic ends the loop because no colon follows its name directly.
            size_t i = 0;
            if (line.empty() || !isIdentStart(line[0])) break;
            while (i < line.size() && isIdent(line[i])) ++i;
            if (i >= line.size() || line[i] != ':') break;
            std::string name = line.substr(0, i);
            // The second pass meets the same definitions again, and without this test each would
            // be reported as a duplicate.
            if (pass_ == 1) {
                if (labels_.count(name)) throw Failure("label defined twice: " + name);
                labels_[name] = here();
            }
            line = trim(line.substr(i + 1));
        }
        if (line.empty()) return;
        size_t split = 0;
        while (split < line.size() && !std::isspace(static_cast<unsigned char>(line[split]))) ++split;
        std::string name = lower(line.substr(0, split));
        std::vector<std::string> operands;
        std::string rest = trim(line.substr(split));
        // Skipping the split for empty text keeps the operand list of a bare instruction at zero
        // entries instead of one blank one. A trailing comma does add a blank operand, so "r1,"
        // counts as two.
        if (!rest.empty()) {
            size_t from = 0;
            for (;;) {
                size_t comma = rest.find(',', from);
                operands.push_back(trim(rest.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
        }
        const Mnemonic *m = nullptr;
        for (const Mnemonic &candidate : kMnemonics)
            if (name == candidate.name) m = &candidate;
        if (!m) throw Failure("unknown instruction: " + name);
        encode(*m, operands);
    }

    void expectCount(const std::vector<std::string> &ops, size_t n) {
        if (ops.size() != n) throw Failure("expected " + std::to_string(n) + " operands");
    }

    // Returns nothing instead of throwing, since encode uses it to choose between the register and
    // immediate forms. Text such as r32 is no register and goes on to be treated as an expression.
    static std::optional<int> registerNumber(const std::string &text) {
        std::string t = lower(text);
        if (t == "sp") return 3;
        if (t == "lp") return 31;
        if (t.size() < 2 || t[0] != 'r') return std::nullopt;
        for (size_t i = 1; i < t.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
        int n = std::atoi(t.c_str() + 1);
        if (n > 31) return std::nullopt;
        return n;
    }

    int reg(const std::string &text) {
        auto n = registerNumber(text);
        if (!n) throw Failure("not a register: " + text);
        return *n;
    }

    // Expression: terms joined by + and -.
    std::int64_t expression(const std::string &text) {
        size_t pos = 0;
        // Folds strictly from left to right: 10-3+2 becomes 7, then 9. The 64-bit type leaves room
        // for negative values and for unsigned 32-bit ones, so the later range checks can tell
        // them apart.
        std::int64_t value = term(text, pos);
        for (;;) {
            skipSpace(text, pos);
            if (pos >= text.size()) break;
            char op = text[pos];
            if (op != '+' && op != '-') throw Failure("bad expression: " + text);
            ++pos;
            std::int64_t rhs = term(text, pos);
            value = op == '+' ? value + rhs : value - rhs;
        }
        return value;
    }

    static void skipSpace(const std::string &text, size_t &pos) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    }

    // Reads one term at pos and moves pos past it. A sign recurses into the next term alone, so
    // -a+b is (-a)+b.
    std::int64_t term(const std::string &text, size_t &pos) {
        skipSpace(text, pos);
        if (pos >= text.size()) throw Failure("missing value in: " + text);
        char ch = text[pos];
        if (ch == '-') {
            ++pos;
            return -term(text, pos);
        }
        if (ch == '+') {
            ++pos;
            return term(text, pos);
        }
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            const char *begin = text.c_str() + pos;
            char *end = nullptr;
            // Base 0 takes the radix from the prefix. Parsing stops at the first character that
            // doesn't fit, and expression then rejects the leftover, as with the x in 12x.
            unsigned long long v = std::strtoull(begin, &end, 0);
            if (end == begin) throw Failure("bad number in: " + text);
            pos += static_cast<size_t>(end - begin);
            return static_cast<std::int64_t>(v);
        }
        // A dot followed by an identifier character is the start of a label, not the current
        // address.
        if (ch == '.' && (pos + 1 >= text.size() || !isIdent(text[pos + 1]))) {
            ++pos;
            return here();
        }
        if (!isIdentStart(ch)) throw Failure("bad expression: " + text);
        size_t begin = pos;
        while (pos < text.size() && isIdent(text[pos])) ++pos;
        std::string name = text.substr(begin, pos - begin);
        skipSpace(text, pos);
        std::string lname = lower(name);
        // Requiring the parenthesis keeps hi and lo usable as ordinary label names.
        if ((lname == "hi" || lname == "lo") && pos < text.size() && text[pos] == '(') {
            size_t close = text.find(')', pos);
            if (close == std::string::npos) throw Failure("missing ) in: " + text);
            std::int64_t inner = expression(text.substr(pos + 1, close - pos - 1));
            pos = close + 1;
            // For 0x12348000, lo gives -32768 and hi gives 0x1235, because adding 0x8000 carries
            // into the upper half. Together they restore the value: 0x12350000 - 0x8000 =
            // 0x12348000. Without the carry the sum would be 0x10000 too low.
            std::uint32_t v = static_cast<std::uint32_t>(inner);
            if (lname == "lo") return static_cast<std::int16_t>(v & 0xFFFF);
            return ((v + 0x8000) >> 16) & 0xFFFF;
        }
        auto found = labels_.find(name);
        // A label defined further down is still unknown in the first pass. Zero can stand in for
        // it because no statement's size depends on an operand's value.
        if (found == labels_.end()) {
            if (pass_ == 2) throw Failure("unknown label: " + name);
            return 0;
        }
        return found->second;
    }

    // Both bounds are inclusive. They are tested in the second pass, since in the first a forward
    // label counts as 0 and could push a valid difference out of range.
    std::int64_t value(const std::string &text, std::int64_t low, std::int64_t high, const char *what) {
        std::int64_t v = expression(text);
        if (pass_ == 2 && (v < low || v > high)) throw Failure(std::string(what) + " out of range: " + text);
        return v;
    }

    // The index in kConditions is the condition code. The four extra spellings are synonyms: l for
    // c, e for z, nl for nc and ne for nz. Anything else is evaluated as a number from 0 to 15.
    int condition(const std::string &text) {
        std::string t = lower(text);
        for (int i = 0; i < 16; ++i)
            if (t == kConditions[i]) return i;
        if (t == "l") return 1;
        if (t == "e") return 2;
        if (t == "nl") return 9;
        if (t == "ne") return 10;
        return static_cast<int>(value(text, 0, 15, "condition"));
    }

    int systemRegister(const std::string &text) {
        std::string t = lower(text);
        for (const SystemRegisterName &sr : kSystemRegisters)
            if (t == sr.name) return sr.number;
        // Accepts the numbered form, so sr24 selects the same register as chcw.
        if (t.size() > 2 && t.compare(0, 2, "sr") == 0)
            return static_cast<int>(value(t.substr(2), 0, 31, "system register"));
        return static_cast<int>(value(text, 0, 31, "system register"));
    }

    // "disp[reg]" or "[reg]".
    void memoryOperand(const std::string &text, std::int64_t &disp, int &base) {
        // Nothing but blanks may follow the closing bracket. With no text before the opening one
        // the displacement is 0, so [r1] equals 0[r1].
        size_t open = text.find('['), close = text.find(']');
        if (open == std::string::npos || close == std::string::npos || close < open || trim(text.substr(close + 1)) != "")
            throw Failure("expected disp[reg]: " + text);
        std::string d = trim(text.substr(0, open));
        disp = d.empty() ? 0 : value(d, -32768, 32767, "displacement");
        base = reg(trim(text.substr(open + 1, close - open - 1)));
    }

    // Low byte first, as the little-endian output needs; bits above 15 are dropped.
    void half(std::uint32_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    // Opcode in bits 10 to 15, reg2 in 5 to 9, reg1 in 0 to 4. Masking lets a negative immediate
    // share the reg1 field: "add -1, r2" is 0x11, 2 and 31, giving 0x445F.
    void first(int opcode, int reg2, int reg1) {
        half(static_cast<std::uint32_t>(opcode) << 10 | static_cast<std::uint32_t>(reg2 & 31) << 5 |
             static_cast<std::uint32_t>(reg1 & 31));
    }

    // Cases that use an address evaluate it before emitting their first halfword, so '.' and
    // relative distances count from the start of the instruction. Keep that order when adding a
    // kind.
    void encode(const Mnemonic &m, const std::vector<std::string> &ops) {
        switch (m.kind) {
        case Kind::RegReg: {
            expectCount(ops, 2);
            int reg2 = reg(ops[1]);
            // The register test comes first, so a label named like a register can't be used alone
            // as an immediate here.
            if (auto reg1 = registerNumber(ops[0])) {
                first(m.opcode, reg2, *reg1);
            } else {
                if (m.extra < 0) throw Failure(std::string(m.name) + " takes a register");
                // These are the immediate opcodes of shl, shr and sar, whose counts run from 0 to
                // 31. The other immediate forms take a signed field, -16 to 15.
                bool shift = m.extra == 0x14 || m.extra == 0x15 || m.extra == 0x17;
                std::int64_t imm = shift ? value(ops[0], 0, 31, "shift count") : value(ops[0], -16, 15, "imm5");
                first(m.extra, reg2, static_cast<int>(imm));
            }
            break;
        }
        case Kind::Jmp: {
            expectCount(ops, 1);
            std::int64_t disp;
            int base;
            memoryOperand(ops[0], disp, base);
            first(m.opcode, 0, base);
            break;
        }
        case Kind::Setf:
            expectCount(ops, 2);
            first(m.opcode, reg(ops[1]), condition(ops[0]));
            break;
        // Ldsr and stsr write their operands in opposite orders, yet both place the general
        // register in the reg2 field and the system register in reg1.
        case Kind::Ldsr:
            expectCount(ops, 2);
            first(m.opcode, reg(ops[0]), systemRegister(ops[1]));
            break;
        case Kind::Stsr:
            expectCount(ops, 2);
            first(m.opcode, reg(ops[1]), systemRegister(ops[0]));
            break;
        case Kind::Bare:
            expectCount(ops, 0);
            first(m.opcode, 0, 0);
            break;
        case Kind::Trap:
            expectCount(ops, 1);
            first(m.opcode, 0, static_cast<int>(value(ops[0], 0, 31, "trap vector")));
            break;
        case Kind::BitString:
            expectCount(ops, 0);
            first(m.opcode, 0, m.extra);
            break;
        case Kind::Branch: {
            std::int64_t disp = 0;
            // Condition 13 is nop, which may stand without a target; its distance is then 0 and
            // the halfword is 0x9A00.
            if (m.extra == 13 && ops.empty()) {
                disp = 0;
            } else {
                expectCount(ops, 1);
                disp = expression(ops[0]) - here();
                if (pass_ == 2 && (disp < -256 || disp > 254 || (disp & 1)))
                    throw Failure("branch out of range: " + ops[0]);
            }
            // The distance keeps its low 9 bits in two's complement. A bne at 0x10 to a label at
            // 0x0C has distance -4, or 0x1FC, and encodes as 0x95FC.
            half(0x8000u | static_cast<std::uint32_t>(m.extra) << 9 | (static_cast<std::uint32_t>(disp) & 0x1FF));
            break;
        }
        case Kind::Imm16: {
            expectCount(ops, 3);
            // The range covers signed and unsigned readings, so -1 and 65535 are both accepted and
            // give 0xFFFF.
            std::int64_t imm = value(ops[0], -32768, 65535, "imm16");
            first(m.opcode, reg(ops[2]), reg(ops[1]));
            half(static_cast<std::uint32_t>(imm) & 0xFFFF);
            break;
        }
        case Kind::Jump26: {
            expectCount(ops, 1);
            std::int64_t disp = expression(ops[0]) - here();
            if (pass_ == 2 && (disp < -(1 << 25) || disp >= (1 << 25) || (disp & 1)))
                throw Failure("jump out of range: " + ops[0]);
            // The 26-bit distance is split, with its top 10 bits beside the opcode. For a jal
            // going back 4 bytes, d is 0x3FFFFFC and the halfwords are 0xAFFF and 0xFFFC.
            std::uint32_t d = static_cast<std::uint32_t>(disp) & 0x3FFFFFF;
            half(static_cast<std::uint32_t>(m.opcode) << 10 | d >> 16);
            half(d & 0xFFFF);
            break;
        }
        case Kind::Load:
        case Kind::Store: {
            expectCount(ops, 2);
            std::int64_t disp;
            int base;
            // Loads name the memory operand first and stores name it last; after this swap both
            // share one encoding.
            const std::string &memory = m.kind == Kind::Load ? ops[0] : ops[1];
            const std::string &data = m.kind == Kind::Load ? ops[1] : ops[0];
            memoryOperand(memory, disp, base);
            first(m.opcode, reg(data), base);
            half(static_cast<std::uint32_t>(disp) & 0xFFFF);
            break;
        }
        case Kind::Float:
            expectCount(ops, 2);
            first(m.opcode, reg(ops[1]), reg(ops[0]));
            // The sub-op fills the top six bits of the second halfword, so cvt.sw with 3 gives
            // 0x0C00.
            half(static_cast<std::uint32_t>(m.extra) << 10);
            break;
        case Kind::Bios:
            expectCount(ops, 1);
            half(0xC800u | static_cast<std::uint32_t>(value(ops[0], 0, 1023, "BIOS code")));
            break;
        case Kind::Data:
            if (ops.empty()) throw Failure("data needs a value");
            for (const std::string &op : ops) {
                // Earlier values are already in bytes_, so '.' moves along the list: at origin 0,
                // ".word ., ." stores 0 and 4.
                std::int64_t v = expression(op);
                std::int64_t low = m.extra == 4 ? -2147483648LL : -(1LL << (8 * m.extra - 1));
                // The limits admit signed and unsigned values of the size, for .byte -128 to 255.
                std::int64_t high = m.extra == 4 ? 0xFFFFFFFFLL : (1LL << (8 * m.extra)) - 1;
                if (pass_ == 2 && (v < low || v > high)) throw Failure("value out of range: " + op);
                for (int i = 0; i < m.extra; ++i)
                    bytes_.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
            }
            break;
        }
    }

    std::uint32_t origin_;
    int pass_ = 1;
    std::vector<std::uint8_t> bytes_;
    std::map<std::string, std::uint32_t> labels_;
};

}  // namespace

// A new Assembler for each call means no labels or bytes carry over between sources.
Result assemble(const std::string &source, std::uint32_t origin) { return Assembler(origin).run(source); }

}  // namespace v810as
