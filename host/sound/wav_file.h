// A 16-bit stereo 44100 Hz WAV file that grows as samples are appended. It is
// written as "<name>.TMP" beside the file it stands for and takes the name only
// when closed with every write done, so a failed or dropped run leaves an old
// file of that name as it was.
#pragma once
#include <cstdio>
#include <string>

#include "core/types.h"

class WavFile {
public:
    ~WavFile() { close(false); }
    // False when the name is not a regular file (a device or FIFO stays untouched)
    // or the temporary cannot be made.
    bool open(const std::string &path);
    void append(const i16 *frames, u32 count);  // count stereo frames
    // keep: write the final sizes and take the name; else throw the samples away.
    // False when a write, the flush or the replace failed (the old file stays).
    bool close(bool keep = true);
    bool isOpen() const { return file_ != nullptr; }
    bool failed() const { return failed_; }

private:
    void writeHeader();
    std::FILE *file_ = nullptr;
    std::string final_, temp_;
    u64 frames_ = 0;
    bool failed_ = false;
};
