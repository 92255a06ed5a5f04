// Builds disc images for tests: .cue sheets with one or several .bin files, and .iso.
// A disc is a list of tracks; each track's sectors come from a byte blob
// (user data back to back) and from single sectors set by LBA.
//
//   discimage::Disc disc;
//   disc.addTrack(discimage::Mode::Audio, 150);             // track 1: 150 audio sectors
//   disc.addTrack(discimage::Mode::Mode1_2048, 40, 75);     // track 2: 75 sectors of INDEX 00, 40 data sectors
//   disc.setSector(disc.trackStart(2), bootSector);          // any sector by its disc LBA
//   std::string cue = discimage::writeCue(disc, folder, "game", discimage::Files::PerTrack);
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace discimage {

enum class Mode { Audio, Mode1_2048, Mode1_2352, Mode2_2352 };
enum class Files { Single, PerTrack };

inline unsigned storedSize(Mode m) { return m == Mode::Mode1_2048 ? 2048 : 2352; }
inline unsigned userSize(Mode m) { return m == Mode::Audio ? 2352 : 2048; }
inline bool isData(Mode m) { return m != Mode::Audio; }
inline const char *modeName(Mode m) {
    switch (m) {
    case Mode::Audio: return "AUDIO";
    case Mode::Mode1_2048: return "MODE1/2048";
    case Mode::Mode1_2352: return "MODE1/2352";
    default: return "MODE2/2352";
    }
}

struct Track {
    Mode mode;
    unsigned sectors;           // from INDEX 01 on
    unsigned pregap;            // INDEX 00 sectors stored in the file before INDEX 01
    std::vector<uint8_t> blob;  // user data of the sectors from INDEX 01, back to back; short = zero-filled
};

// A recognisable byte of any sector: tests compute what a read must return.
inline uint8_t patternByte(int lba, unsigned offset) {
    return static_cast<uint8_t>(lba * 7 + offset * 13 + (offset >> 8));
}
inline std::vector<uint8_t> patternSector(int lba, unsigned size) {
    std::vector<uint8_t> s(size);
    for (unsigned i = 0; i < size; ++i) s[i] = patternByte(lba, i);
    return s;
}

class Disc {
public:
    // Appends a track; its number (1-based).
    int addTrack(Mode mode, unsigned sectors, unsigned pregap = 0, std::vector<uint8_t> blob = {}) {
        tracks_.push_back({mode, sectors, pregap, std::move(blob)});
        return static_cast<int>(tracks_.size());
    }
    // Fills every sector of every track with patternSector of its LBA (pregaps included).
    void fillWithPattern() { pattern_ = true; }
    // User data of one sector by disc LBA (INDEX 00 sectors included); short = zero-filled.
    void setSector(int lba, std::vector<uint8_t> bytes) { sectors_[lba] = std::move(bytes); }

    const std::vector<Track> &tracks() const { return tracks_; }
    // Disc LBA of INDEX 01 of track n, and of its first stored sector (INDEX 00 when it has one).
    int trackStart(int n) const { return layout(n) + static_cast<int>(tracks_[n - 1].pregap); }
    int trackDataStart(int n) const { return layout(n); }
    int leadOut() const { return layout(static_cast<int>(tracks_.size()) + 1); }
    // Mode of the sector at lba (the INDEX 00 sectors belong to the following track).
    Mode modeAt(int lba) const {
        for (int n = 1; n <= static_cast<int>(tracks_.size()); ++n)
            if (lba < layout(n + 1)) return tracks_[n - 1].mode;
        return tracks_.back().mode;
    }

    // The user data (2048 or 2352 bytes) of the sector at lba, as a read must return it.
    std::vector<uint8_t> userData(int lba) const {
        int n = 1;
        while (n < static_cast<int>(tracks_.size()) && lba >= layout(n + 1)) ++n;
        const Track &t = tracks_[n - 1];
        unsigned size = userSize(t.mode);
        std::vector<uint8_t> out(size, 0);
        if (pattern_) out = patternSector(lba, size);
        int rel = lba - trackStart(n);
        if (rel >= 0 && static_cast<size_t>(rel) * size < t.blob.size()) {
            size_t at = static_cast<size_t>(rel) * size;
            size_t len = std::min<size_t>(size, t.blob.size() - at);
            std::memcpy(out.data(), t.blob.data() + at, len);
            if (!pattern_) std::fill(out.begin() + static_cast<long>(len), out.end(), 0);
        }
        auto it = sectors_.find(lba);
        if (it != sectors_.end()) {
            out.assign(size, 0);
            std::memcpy(out.data(), it->second.data(), std::min<size_t>(size, it->second.size()));
        }
        return out;
    }

    // The stored form of a sector: 2048 user bytes, or a 2352-byte raw sector.
    std::vector<uint8_t> storedSector(int lba) const {
        Mode m = modeAt(lba);
        std::vector<uint8_t> user = userData(lba);
        if (m == Mode::Audio || m == Mode::Mode1_2048) return user;
        std::vector<uint8_t> raw(2352, 0);
        raw[0] = 0;
        for (int i = 1; i <= 10; ++i) raw[i] = 0xFF;
        int a = lba + 150;
        auto bcd = [](int v) { return static_cast<uint8_t>((v / 10) << 4 | v % 10); };
        raw[12] = bcd(a / 4500);
        raw[13] = bcd((a / 75) % 60);
        raw[14] = bcd(a % 75);
        if (m == Mode::Mode1_2352) {
            raw[15] = 1;
            std::memcpy(raw.data() + 16, user.data(), 2048);
        } else {
            raw[15] = 2;
            uint8_t sub[8] = {0, 0, 0x08, 0, 0, 0, 0x08, 0};  // form 1 data
            std::memcpy(raw.data() + 16, sub, 8);
            std::memcpy(raw.data() + 24, user.data(), 2048);
        }
        return raw;
    }

private:
    // First stored LBA of track n (n = count + 1: the lead-out).
    int layout(int n) const {
        int lba = 0;
        for (int k = 1; k < n; ++k) lba += static_cast<int>(tracks_[k - 1].pregap + tracks_[k - 1].sectors);
        return lba;
    }
    std::vector<Track> tracks_;
    std::map<int, std::vector<uint8_t>> sectors_;
    bool pattern_ = false;
};

inline std::string msf(unsigned frames) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", frames / 4500, (frames / 75) % 60, frames % 75);
    return text;
}

inline void writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Writes folder/base.cue and its .bin files (base.bin, or base-NN.bin per track); the cue path.
inline std::string writeCue(const Disc &disc, const std::string &folder, const std::string &base,
                            Files files = Files::Single) {
    std::string cue;
    std::vector<uint8_t> bin;
    std::string binName;
    unsigned filePos = 0;  // sectors written into the current file
    for (int n = 1; n <= static_cast<int>(disc.tracks().size()); ++n) {
        const Track &t = disc.tracks()[n - 1];
        if (n == 1 || files == Files::PerTrack) {
            if (!binName.empty()) writeFile(folder + "/" + binName, bin);
            bin.clear();
            filePos = 0;
            char name[32];
            std::snprintf(name, sizeof name, "-%02d.bin", n);
            binName = base + (files == Files::PerTrack ? std::string(name) : std::string(".bin"));
            cue += "FILE \"" + binName + "\" BINARY\n";
        }
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02d %s\n", n, modeName(t.mode));
        cue += line;
        if (t.pregap) cue += "    INDEX 00 " + msf(filePos) + "\n";
        cue += "    INDEX 01 " + msf(filePos + t.pregap) + "\n";
        for (int lba = disc.trackDataStart(n); lba < disc.trackStart(n) + static_cast<int>(t.sectors); ++lba) {
            std::vector<uint8_t> s = disc.storedSector(lba);
            bin.insert(bin.end(), s.begin(), s.end());
        }
        filePos += t.pregap + t.sectors;
    }
    writeFile(folder + "/" + binName, bin);
    std::ofstream out(folder + "/" + base + ".cue", std::ios::trunc);
    out << cue;
    if (!out) throw std::runtime_error("cannot write " + base + ".cue");
    return folder + "/" + base + ".cue";
}

// Writes folder/base.iso from a disc of one MODE1/2048 track; the path.
inline std::string writeIso(const Disc &disc, const std::string &folder, const std::string &base) {
    if (disc.tracks().size() != 1 || disc.tracks()[0].mode != Mode::Mode1_2048 || disc.tracks()[0].pregap)
        throw std::runtime_error("an .iso holds one MODE1/2048 track");
    std::vector<uint8_t> bytes;
    for (int lba = 0; lba < disc.leadOut(); ++lba) {
        std::vector<uint8_t> s = disc.userData(lba);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::string path = folder + "/" + base + ".iso";
    writeFile(path, bytes);
    return path;
}

// An ISO 9660 primary volume descriptor (for sector 16 of the data track) with the volume id.
inline std::vector<uint8_t> volumeDescriptor(const std::string &volumeId) {
    std::vector<uint8_t> s(2048, 0);
    s[0] = 1;
    std::memcpy(s.data() + 1, "CD001", 5);
    s[6] = 1;
    std::memset(s.data() + 40, ' ', 32);
    std::memcpy(s.data() + 40, volumeId.data(), std::min<size_t>(32, volumeId.size()));
    return s;
}

}  // namespace discimage
