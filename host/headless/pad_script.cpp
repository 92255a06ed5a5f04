/*
 * Turns the text of a pad script into button changes sorted by frame and plays them back as the
 * run advances. Parsing builds the whole list before it replaces the old one, and loading adds the
 * file reading and puts the path in front of the parser's message. Playback walks the list with a
 * cursor that only moves forward, so frames must be given in rising order; a successful parse sets
 * the cursor back to the start.
 */
#include "headless/pad_script.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "files/input_file.h"
#include "input/pad_words.h"

namespace {

constexpr std::size_t kPadScriptLimit = 1 << 20;

struct ButtonName {
    const char *name;
    u32 bits;
};

const ButtonName kButtons[] = {
    {"I", PAD_I},   {"II", PAD_II},       {"III", PAD_III},       {"IV", PAD_IV},
    {"V", PAD_V},   {"VI", PAD_VI},       {"SELECT", PAD_SELECT}, {"RUN", PAD_RUN},
    {"UP", PAD_UP}, {"RIGHT", PAD_RIGHT}, {"DOWN", PAD_DOWN},     {"LEFT", PAD_LEFT},
};

std::string upper(std::string s) {
    // The cast matters: toupper is undefined for negative values, which a plain char above 127 can
    // have.
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A whole non-negative decimal number, without sign or trailing text.
bool parseNumber(const std::string &text, long *value) {
    // Nine digits fit a 32-bit long, so stol cannot throw.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    *value = std::stol(text);
    return true;
}

// Joins the bits of all names: "i+up" gives PAD_I | PAD_UP. An empty piece, as in "I++UP" or "I+",
// is an error, and "none" counts only when it stands alone.
bool parseButtons(const std::string &text, u32 *bits, std::string *bad) {
    std::string word = upper(text);
    *bits = 0;
    if (word == "-" || word == "NONE") return true;
    size_t at = 0;
    for (;;) {
        size_t end = word.find_first_of("+,", at);
        std::string name = word.substr(at, end == std::string::npos ? std::string::npos : end - at);
        u32 one = 0;
        if (!padButtonByName(name, &one)) {
            *bad = name.empty() ? "an empty button name" : "unknown button '" + name + "'";
            return false;
        }
        *bits |= one;
        if (end == std::string::npos) return true;
        at = end + 1;
    }
}

}  // namespace

bool padButtonByName(const std::string &name, u32 *bits) {
    std::string word = upper(name);
    for (const ButtonName &b : kButtons)
        if (word == b.name) {
            *bits = b.bits;
            return true;
        }
    return false;
}

bool PadScript::parse(const std::string &text, std::string *error) {
    // Collected in a local list, so a script that fails halfway leaves the current changes and
    // cursor untouched.
    std::vector<PadChange> changes;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string &what) {
        if (error) *error = std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string frameText, portText, buttonText, extra;
        if (!(fields >> frameText)) continue;
        if (!(fields >> portText >> buttonText)) return fail("expected FRAME PORT BUTTONS");
        if (fields >> extra) return fail("unexpected '" + extra + "' after the buttons");
        long frame = 0, port = 0;
        if (!parseNumber(frameText, &frame)) return fail("bad frame number '" + frameText + "'");
        if (!parseNumber(portText, &port) || port < 1 || port > 2) return fail("bad port '" + portText + "' (1 or 2)");
        u32 buttons = 0;
        std::string bad;
        if (!parseButtons(buttonText, &buttons, &bad)) return fail(bad);
        // Frame 0 becomes 1, so it sorts together with lines for frame 1, and the script's ports 1
        // and 2 become indexes 0 and 1.
        changes.push_back({std::max(frame, 1L), static_cast<int>(port - 1), buttons});
    }
    // Has to be stable: lines for the same frame and port keep their script order, and apply lets
    // the later one overwrite the earlier.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const PadChange &a, const PadChange &b) { return a.frame < b.frame; });
    changes_ = std::move(changes);
    next_ = 0;
    return true;
}

bool PadScript::load(const std::string &path, std::string *error) {
    std::string text;
    if (!linuxhost::readInputFile(path, kPadScriptLimit, "pad script", &text, error)) return false;
    std::string message;
    if (!parse(text, &message)) {
        if (error) *error = path + ":" + message;
        return false;
    }
    return true;
}

void PadScript::apply(long frame, u32 buttons[2]) {
    // Takes everything due up to this frame, so changes at skipped frames still arrive, in order.
    while (next_ < changes_.size() && changes_[next_].frame <= frame) {
        buttons[changes_[next_].port] = changes_[next_].buttons;
        ++next_;
    }
}
