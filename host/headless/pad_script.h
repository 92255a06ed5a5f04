// Scripted pads: a text of lines "FRAME PORT BUTTONS", each setting the
// buttons that port holds from that frame on.
//   FRAME    1 is the first frame run (0 means the same: from the start)
//   PORT     1 or 2
//   BUTTONS  names joined by '+' or ',': I II III IV V VI SELECT RUN UP RIGHT
//            DOWN LEFT (any case); '-' or 'none' for no buttons
// Blank lines and text after '#' are ignored. Lines may come in any order;
// for one frame and port the last line holds.
#pragma once
#include <string>
#include <vector>

#include "core/types.h"

struct PadChange {
    long frame;
    int port;     // 0 or 1
    u32 buttons;  // PadWord bits (input/pad_words.h)
};

class PadScript {
public:
    // False with "LINE: what is wrong" in *error.
    bool parse(const std::string &text, std::string *error);
    bool load(const std::string &path, std::string *error);

    // Applies the changes due at the frame to buttons[2]; frames in rising order.
    void apply(long frame, u32 buttons[2]);
    const std::vector<PadChange> &changes() const { return changes_; }

private:
    std::vector<PadChange> changes_;  // by frame, in script order within a frame
    size_t next_ = 0;
};

// Button bits of one name, or false when the name is unknown.
bool padButtonByName(const std::string &name, u32 *bits);
