// A 16-bit stereo 44100 Hz WAV file that grows as samples are appended.
#pragma once
#include <cstdio>
#include <string>

#include "core/types.h"

class WavFile {
public:
    ~WavFile() { close(); }
    bool open(const std::string &path);
    void append(const i16 *frames, u32 count);  // count stereo frames
    void close();                               // writes the final sizes
    bool isOpen() const { return file_ != nullptr; }

private:
    void writeHeader();
    std::FILE *file_ = nullptr;
    u64 frames_ = 0;
};
