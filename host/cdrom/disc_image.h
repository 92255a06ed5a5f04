// A disc image opened from a .cue sheet (one or several .bin files) or an .iso,
// answering the five read commands as a drive would.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/host_types.h"

enum class ImageTrackMode { Audio, Mode1_2048, Mode1_2352, Mode2_2352 };

struct ImageTrack {
    int number;
    ImageTrackMode mode;
    int file;             // index into the image's files
    long long offset;     // byte offset of the sector at dataStart
    int gapStart;         // first LBA of a PREGAP that no file holds (= dataStart without one)
    int dataStart;        // first LBA stored in the file (INDEX 00, else INDEX 01)
    int start;            // INDEX 01: where the table of contents puts the track
    int dataEnd;          // first LBA after the track's sectors
    unsigned sectorSize;  // 2048 or 2352
    unsigned userOffset;  // where the 2048 user bytes begin in a stored sector
};

class DiscImage {
public:
    ~DiscImage();
    // nullptr and a message naming the file (and line) on any fault.
    static std::shared_ptr<DiscImage> open(const std::string &path, std::string *error);

    int execute(ScsiRequest &request) const;  // 0, or -1
    const std::string &path() const { return path_; }
    const std::string &label() const { return label_; }
    const std::vector<ImageTrack> &tracks() const { return tracks_; }
    int leadOut() const { return leadOut_; }

    // READ TOC reply as a drive gives it (MSF or LBA addresses); its full length.
    std::vector<u8> tocReply(bool msf, unsigned startTrack, bool *ok) const;
    bool readUserData(int lba, u8 *out) const;  // 2048 bytes of a data sector
    bool readAudio(int lba, u8 *out) const;     // 2352 bytes of an audio sector

private:
    DiscImage() = default;
    bool parseCue(const std::string &text, std::string *error);
    bool openIso(std::string *error);
    bool layOut(std::string *error);
    const ImageTrack *trackOf(int lba) const;
    bool readBytes(int file, long long offset, u8 *out, unsigned length) const;

    struct File {
        std::string name;
        int line;
        int fd = -1;
        long long size = 0;
    };
    struct Pending {
        int number;
        ImageTrackMode mode;
        int file;
        int line;
        int index0 = -1, index1 = -1;  // frames in the file
        int pregap = 0;
    };
    std::string path_, folder_, label_;
    std::vector<File> files_;
    std::vector<Pending> pending_;
    std::vector<ImageTrack> tracks_;
    int leadOut_ = 0;
};

// The INQUIRY reply of an image drive, with or without a disc; 0 or -1.
int cdImageInquiry(ScsiRequest &request);

// The trimmed ISO 9660 volume id of the disc behind execute; empty when none.
// Works through the read commands alone, so real drives and images share it.
template <typename Execute>
std::string cdReadVolumeLabel(Execute execute);

#include "cdrom/disc_label.inl"
