/*
 * Records 16-bit stereo PCM into a temporary file beside the target and moves it into place only
 * if the recording is kept and nothing failed, so a bad run leaves an earlier file alone. open
 * writes a header for zero frames to reserve its 44 bytes, append adds samples behind it, and
 * close rewrites the header with the final count. Write errors collect in failed_ and surface in
 * close.
 */
#include "sound/wav_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "files/atomic_file.h"

namespace {

constexpr u32 kRate = 44100;
constexpr u32 kFrameBytes = 4;
// A RIFF size is 32 bits: past this the file stops growing.
constexpr u64 kMaxFrames = (0xFFFFFFFFull - 36) / kFrameBytes;

// Low byte first on any machine, as RIFF needs: 44100 is stored as 44 AC 00 00.
void putWord(u8 *at, u32 value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<u8>(value >> (8 * i));
}
void putHalf(u8 *at, u16 value) {
    at[0] = static_cast<u8>(value);
    at[1] = static_cast<u8>(value >> 8);
}

}  // namespace

bool WavFile::open(const std::string &path) {
    close(false);
    failed_ = false;
    final_ = linuxhost::resolveLinks(path);
    struct stat info;
    if (::stat(final_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
    temp_ = final_ + ".TMP";
    // lstat looks at a symbolic link itself, so one under the temporary name is refused, not
    // followed.
    if (::lstat(temp_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_) return false;
    frames_ = 0;
    writeHeader();
    return true;
}

void WavFile::writeHeader() {
    u8 header[44];
    u32 data = static_cast<u32>(frames_ * kFrameBytes);
    std::memcpy(header, "RIFF", 4);
    // The RIFF size omits the first 8 header bytes: 735 frames are 2940 data bytes, giving 2976.
    putWord(header + 4, 36 + data);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putWord(header + 16, 16);
    putHalf(header + 20, 1);  // PCM
    putHalf(header + 22, 2);
    putWord(header + 24, kRate);
    putWord(header + 28, kRate * kFrameBytes);
    putHalf(header + 32, kFrameBytes);
    putHalf(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    putWord(header + 40, data);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, file_) != sizeof header ||
        std::fseek(file_, 0, SEEK_END) != 0)
        failed_ = true;
}

void WavFile::append(const i16 *frames, u32 count) {
    if (!file_) return;
    if (frames_ + count > kMaxFrames) count = static_cast<u32>(kMaxFrames - frames_);
    u8 bytes[4096 * kFrameBytes];
    while (count) {
        u32 n = count < 4096 ? count : 4096;
        for (u32 i = 0; i < n * 2; ++i) putHalf(bytes + 2 * i, static_cast<u16>(frames[i]));
        if (std::fwrite(bytes, 1, n * kFrameBytes, file_) != n * kFrameBytes) failed_ = true;
        frames += n * 2;
        frames_ += n;
        count -= n;
    }
}

bool WavFile::close(bool keep) {
    if (!file_) return !failed_;
    if (keep) writeHeader();
    if (std::fflush(file_) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (!keep || failed_ || !linuxhost::replaceFile(temp_, final_)) {
        ::unlink(temp_.c_str());
        if (keep) failed_ = true;
        // A requested discard counts as success, a lost recording does not.
        return !keep;
    }
    return true;
}
