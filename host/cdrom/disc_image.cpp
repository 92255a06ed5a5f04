/*
 * Turns an .iso file or a cue sheet with its BINARY files into a disc that answers SCSI commands.
 * An .iso becomes one track directly; a cue sheet is first parsed into pending_, with times
 * relative to each file, and then laid out into tracks_, with disc addresses and byte offsets.
 * Only after that can execute work, and open uses it at once to read the volume label. Reads find
 * the track of an LBA, compute the byte offset and fetch it from the descriptor in files_, which
 * the image owns until it is destroyed.
 */
#include "cdrom/disc_image.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "cdrom/scsi_check.h"

namespace {

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte of a name
    // can be.
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string folderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    // "a/b.cue" gives "a", "/b.cue" gives "/" and "b.cue" gives ".", so the result can always be
    // joined with a name.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string realPath(const std::string &path) {
    char buffer[PATH_MAX];
    // Resolves symbolic links and "..", so two results can be compared as plain text. A path that
    // does not exist gives an empty string.
    if (!::realpath(path.c_str(), buffer)) return {};
    return buffer;
}

// Splits a cue line into words; a quoted word keeps its spaces.
bool splitWords(const std::string &line, std::vector<std::string> *words) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string w;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            // The quotes are dropped, so FILE "My Game.bin" BINARY gives three words. An empty
            // pair of quotes still counts as a word.
            w = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
        }
        words->push_back(w);
    }
    return true;
}

// "mm:ss:ff" as frames; -1 when malformed.
int parseMsf(const std::string &text) {
    int m, s, f;
    char tail;
    // The extra %c catches trailing text: "00:02:00x" converts four items instead of three and is
    // refused.
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &m, &s, &f, &tail) != 3) return -1;
    if (m < 0 || m > 99 || s < 0 || s > 59 || f < 0 || f > 74) return -1;
    // 75 frames make a second, so "00:02:00" is 150.
    return (m * 60 + s) * 75 + f;
}

void msfOf(int lba, u8 *out) {
    // LBA 0 sits at 00:02:00, hence the 150. LBA 16 becomes 166, written as 0, 2, 16.
    int a = lba + 150;
    out[0] = static_cast<u8>(a / 4500);
    out[1] = static_cast<u8>((a / 75) % 60);
    out[2] = static_cast<u8>(a % 75);
}

// A sheet made on a system that ignores case may name "GAME.BIN" for game.bin.
std::string findIgnoringCase(const std::string &folder, const std::string &name) {
    std::string found;
    // The first entry that matches wins, in whatever order the folder lists them.
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (dirent *e = ::readdir(dir))
            if (lower(e->d_name) == lower(name)) {
                found = realPath(folder + "/" + e->d_name);
                break;
            }
        ::closedir(dir);
    }
    return found;
}

bool isData(ImageTrackMode m) { return m != ImageTrackMode::Audio; }

// Opens a regular file for reading without waiting on a FIFO or a device; -1 otherwise.
int openRegular(const std::string &path, long long *size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    // Checking the opened descriptor rather than the path means the file tested is the file read.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *size = st.st_size;
    // The caller now owns the descriptor. size is written only on success.
    return fd;
}

// An INDEX number: one or two decimal digits, nothing else.
int parseIndexNumber(const std::string &text) {
    // Two digits at most keep n within 99. "1" and "01" both give 1, while "+1" is refused.
    if (text.empty() || text.size() > 2) return -1;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

DiscImage::~DiscImage() {
    // Also cleans up after a failed open; entries closed early by layOut hold -1 and are skipped.
    for (File &f : files_)
        if (f.fd >= 0) ::close(f.fd);
}

std::shared_ptr<DiscImage> DiscImage::open(const std::string &path, std::string *error) {
    // Created before any file is opened, so that each early return below destroys it and closes
    // what files_ already holds.
    std::shared_ptr<DiscImage> image(new DiscImage());
    image->path_ = path;
    image->folder_ = folderOf(path);
    // Takes the last four characters in lower case, so "GAME.CUE" is accepted too.
    std::string ext = lower(path.size() >= 4 ? path.substr(path.size() - 4) : path);
    bool ok;
    if (ext == ".iso") {
        ok = image->openIso(error);
    } else if (ext == ".cue") {
        long long length = 0;
        int fd = openRegular(path, &length);
        if (fd < 0) {
            *error = path + ": cannot open the cue sheet";
            return nullptr;
        }
        // Checked before the text buffer is allocated, so a huge file cannot claim memory of its
        // size.
        if (length > (1 << 20)) {
            ::close(fd);
            *error = path + ": cue sheet too large (over 1 MB)";
            return nullptr;
        }
        std::string text(static_cast<size_t>(length), '\0');
        ssize_t got = text.empty() ? 0 : ::pread(fd, text.data(), text.size(), 0);
        ::close(fd);
        // A short read counts as a failure; otherwise a cut sheet could parse as a disc with fewer
        // tracks.
        if (got != static_cast<ssize_t>(text.size())) {
            *error = path + ": cannot read the cue sheet";
            return nullptr;
        }
        // layOut relies on what parseCue has checked, such as an INDEX 01 in every track, so it
        // runs only after success.
        ok = image->parseCue(text, error) && image->layOut(error);
    } else {
        *error = path + ": not a disc image (.cue or .iso)";
        return nullptr;
    }
    if (!ok) return nullptr;
    // The label is read with the same commands a client sends, so tracks_ and leadOut_ must be
    // final by now.
    const DiscImage *self = image.get();
    image->label_ = cdReadVolumeLabel([self](ScsiRequest &r) { return self->execute(r); });
    return image;
}

bool DiscImage::openIso(std::string *error) {
    File f;
    f.name = path_;
    f.line = 0;
    f.fd = openRegular(path_, &f.size);
    if (f.fd < 0) {
        *error = path_ + ": cannot open the image";
        return false;
    }
    // Stored before the size checks, so that the destructor closes the descriptor when one of them
    // fails.
    files_.push_back(f);
    if (f.size == 0 || f.size % 2048 != 0) {
        *error = path_ + ": size " + std::to_string(f.size) + " is not a whole number of 2048-byte sectors";
        return false;
    }
    // This bound also makes the sector count fit the int below.
    if (f.size / 2048 > 449999) {
        *error = path_ + ": image larger than a disc";
        return false;
    }
    int sectors = static_cast<int>(f.size / 2048);
    // The whole file is one data track numbered 1; its end is also the lead-out.
    tracks_.push_back({1, ImageTrackMode::Mode1_2048, 0, 0, 0, 0, 0, sectors, 2048, 0});
    leadOut_ = sectors;
    return true;
}

// Checks the sheet line by line and fills files_ and pending_. It stops at the first error, which
// names the sheet and the line.
bool DiscImage::parseCue(const std::string &text, std::string *error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::string folderReal = realPath(folder_);
    auto fail = [&](const std::string &what) {
        *error = path_ + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A NUL would cut a name short of what the sheet says.
        if (line.find('\0') != std::string::npos) return fail("NUL byte in the line");
        // A UTF-8 byte order mark would otherwise become part of the first command word and make
        // it unknown.
        if (lineNo == 1 && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        std::vector<std::string> w;
        if (!splitWords(line, &w)) return fail("unterminated quote");
        if (w.empty()) continue;
        std::string key = upper(w[0]);
        // These commands do not affect the layout, so their operands are ignored.
        if (key == "REM" || key == "CATALOG" || key == "CDTEXTFILE" || key == "TITLE" || key == "PERFORMER" ||
            key == "SONGWRITER" || key == "FLAGS" || key == "ISRC")
            continue;
        if (key == "FILE") {
            if (w.size() != 3) return fail("FILE needs a name and a type");
            if (upper(w[2]) != "BINARY") return fail("file type " + w[2] + " is not supported (only BINARY)");
            const std::string &name = w[1];
            std::string relative = name;  // sheets written elsewhere use '\\' between folders
            std::replace(relative.begin(), relative.end(), '\\', '/');
            // Tested after the backslashes are turned, so "\disc\a.bin" is refused as absolute
            // just like "/disc/a.bin", and "C:a.bin" for its colon.
            if (relative.empty() || relative[0] == '/' || (relative.size() > 1 && relative[1] == ':'))
                return fail("'" + name + "' must be a file in the cue sheet's folder");
            std::string real = realPath(folder_ + "/" + relative);
            // The search covers a single folder, so it is tried only for a bare name.
            if (real.empty() && relative.find('/') == std::string::npos) real = findIgnoringCase(folder_, relative);
            if (real.empty()) return fail("cannot open '" + name + "'");
            // The added slash keeps folder /games/disc from accepting /games/disc2/a.bin. Both
            // paths are resolved, so a link that leads out of the folder is refused as well.
            if (folderReal.empty() || real.compare(0, folderReal.size() + 1, folderReal + "/") != 0)
                return fail("'" + name + "' lies outside the cue sheet's folder");
            File f;
            f.name = name;
            f.line = lineNo;
            f.fd = openRegular(real, &f.size);
            if (f.fd < 0) return fail("cannot open '" + name + "'");
            files_.push_back(f);
            continue;
        }
        if (key == "TRACK") {
            if (files_.empty()) return fail("TRACK before any FILE");
            if (w.size() != 3) return fail("TRACK needs a number and a mode");
            char *end = nullptr;
            long number = std::strtol(w[1].c_str(), &end, 10);
            // *end rejects "1x"; an empty word converts to 0 and fails the range test.
            if (*end || number < 1 || number > 99) return fail("bad track number " + w[1]);
            // The first track may have any number from 1 to 99, but the rest must follow without a
            // gap: after 5 comes 6.
            int expected = pending_.empty() ? static_cast<int>(number) : pending_.back().number + 1;
            if (number != expected) return fail("track " + w[1] + " out of order");
            std::string mode = upper(w[2]);
            ImageTrackMode m;
            if (mode == "AUDIO") m = ImageTrackMode::Audio;
            else if (mode == "MODE1/2048") m = ImageTrackMode::Mode1_2048;
            else if (mode == "MODE1/2352") m = ImageTrackMode::Mode1_2352;
            else if (mode == "MODE2/2352") m = ImageTrackMode::Mode2_2352;
            else return fail("track mode " + w[2] + " is not supported");
            // A negative index0 or index1 means that index has not been seen. The last track has
            // no successor to trigger this test, so it is checked after the loop.
            if (!pending_.empty() && pending_.back().index1 < 0) return fail("the previous track has no INDEX 01");
            Pending p;
            p.number = static_cast<int>(number);
            p.mode = m;
            // A track belongs to the latest FILE.
            p.file = static_cast<int>(files_.size()) - 1;
            p.line = lineNo;
            pending_.push_back(p);
            continue;
        }
        if (key == "INDEX") {
            if (pending_.empty()) return fail("INDEX before any TRACK");
            if (w.size() != 3) return fail("INDEX needs a number and a time");
            Pending &p = pending_.back();
            // Times count from the start of the current file, so a time after a new FILE cannot
            // describe a track of the old one.
            if (p.file != static_cast<int>(files_.size()) - 1) return fail("INDEX of a track of the previous FILE");
            int frames = parseMsf(w[2]);
            if (frames < 0) return fail("bad time " + w[2]);
            int index = parseIndexNumber(w[1]);
            if (index < 0) return fail("bad INDEX " + w[1]);
            // Only INDEX 00 and 01 shape the layout. Higher numbers must come after INDEX 01 and
            // not lie before it in time; they are then dropped.
            if (index == 0) {
                if (p.index0 >= 0 || p.index1 >= 0) return fail("INDEX 00 out of place");
                p.index0 = frames;
            } else if (index == 1) {
                if (p.index1 >= 0) return fail("second INDEX 01");
                // Also passes when INDEX 00 is absent, since index0 is then negative. Equal times
                // are allowed and leave no gap.
                if (p.index0 > frames) return fail("INDEX 01 before INDEX 00");
                p.index1 = frames;
            } else if (p.index1 < 0 || frames < p.index1) {
                return fail("bad INDEX " + w[1]);
            }
            continue;
        }
        // PREGAP has to come before the indexes of its track; it adds sectors that have no bytes
        // in the file.
        if (key == "PREGAP") {
            if (pending_.empty() || pending_.back().index0 >= 0 || pending_.back().index1 >= 0)
                return fail("PREGAP must follow its TRACK");
            if (w.size() != 2 || (pending_.back().pregap = parseMsf(w[1])) < 0) return fail("bad PREGAP");
            continue;
        }
        return fail("unknown command " + w[0]);
    }
    lineNo = 0;
    if (pending_.empty()) return fail("no tracks");
    if (pending_.back().index1 < 0) {
        lineNo = pending_.back().line;
        return fail("track without INDEX 01");
    }
    return true;
}

// Places the tracks one after another. A frame of the current file lies at LBA fileBase + shift +
// frame. Example: track 1 starts at frame 0; track 2 in the same file has PREGAP 00:02:00 and
// INDEX 01 at 10:00:00, frame 45000. Track 1 then ends at LBA 45000, shift becomes 150, and track
// 2 has gapStart 45000 and dataStart and start 45150.
bool DiscImage::layOut(std::string *error) {
    int fileBase = 0;  // disc LBA of frame 0 of the current file
    int shift = 0;     // sectors of PREGAP so far
    for (size_t k = 0; k < pending_.size(); ++k) {
        const Pending &p = pending_[k];
        ImageTrack t{};
        t.number = p.number;
        t.mode = p.mode;
        t.file = p.file;
        t.sectorSize = p.mode == ImageTrackMode::Mode1_2048 ? 2048 : 2352;
        // Bytes to skip in a raw sector before its 2048 bytes of user data.
        t.userOffset = p.mode == ImageTrackMode::Mode1_2352 ? 16 : p.mode == ImageTrackMode::Mode2_2352 ? 24 : 0;
        // A gap given by INDEX 00 is stored in the file, so the track's data begins there, while
        // its start stays at INDEX 01.
        int first = p.index0 >= 0 ? p.index0 : p.index1;
        bool firstOfFile = k == 0 || pending_[k - 1].file != p.file;
        const File &f = files_[p.file];
        auto fail = [&](const std::string &what) {
            *error = path_ + ":" + std::to_string(p.line) + ": " + what;
            return false;
        };
        if (firstOfFile) {
            if (k > 0) {
                // The previous file ends the previous track.
                ImageTrack &prev = tracks_.back();
                const File &pf = files_[prev.file];
                // Only the file size tells where the last track of a file ends, and the rest must
                // divide evenly into that track's sectors.
                long long bytes = pf.size - prev.offset;
                if (bytes <= 0 || bytes % prev.sectorSize != 0)
                    return fail("'" + pf.name + "' is truncated: its last track is not a whole number of sectors");
                prev.dataEnd = prev.dataStart + static_cast<int>(bytes / prev.sectorSize);
                // shift is taken off because each later use adds it again: with a previous end of
                // 1150 and a shift of 150, fileBase is 1000 and frame 0 lands on 1150.
                fileBase = prev.dataEnd - shift;
            }
            t.offset = static_cast<long long>(first) * t.sectorSize;
        } else {
            ImageTrack &prev = tracks_.back();
            // Undoes the dataStart formula to get the previous track's first frame. It works
            // because shift does not yet include this track's pregap.
            int prevFirst = prev.dataStart - shift - fileBase;
            if (first < prevFirst) return fail("INDEX times go backwards");
            // The bytes in between belong to the previous track, so its sector size counts: 1000
            // frames of MODE1/2048 put an audio track at byte 2048000.
            t.offset = prev.offset + static_cast<long long>(first - prevFirst) * prev.sectorSize;
            prev.dataEnd = fileBase + shift + first;
        }
        // Must come after the previous dataEnd is set and before dataStart, so that the pregap
        // falls between the two tracks.
        shift += p.pregap;
        t.dataStart = fileBase + shift + first;
        t.gapStart = t.dataStart - p.pregap;
        t.start = fileBase + shift + p.index1;
        // At least one full sector has to exist at INDEX 01, not just at the stored gap before it.
        long long index1Offset = t.offset + static_cast<long long>(p.index1 - first) * t.sectorSize;
        if (index1Offset + t.sectorSize > f.size) return fail("INDEX 01 lies beyond the end of '" + f.name + "'");
        // The previous track's end is known only now; it must reach past its INDEX 01 by at least
        // one sector.
        if (k > 0 && tracks_.back().dataEnd < tracks_.back().start + 1)
            return fail("track " + std::to_string(tracks_.back().number) + " holds no sector");
        tracks_.push_back(t);
    }
    ImageTrack &last = tracks_.back();
    const File &lf = files_[last.file];
    long long bytes = lf.size - last.offset;
    if (bytes <= 0 || bytes % last.sectorSize != 0) {
        *error = path_ + ":" + std::to_string(lf.line) + ": '" + lf.name +
                 "' is truncated: its last track is not a whole number of sectors";
        return false;
    }
    last.dataEnd = last.dataStart + static_cast<int>(bytes / last.sectorSize);
    leadOut_ = last.dataEnd;
    if (leadOut_ > 449999) {
        *error = path_ + ": image larger than a disc";
        return false;
    }
    // A FILE no track reads from is not kept open for the run.
    for (size_t i = 0; i < files_.size(); ++i) {
        bool used = false;
        for (const ImageTrack &t : tracks_) used = used || t.file == static_cast<int>(i);
        if (!used && files_[i].fd >= 0) {
            ::close(files_[i].fd);
            // The entry stays in place, because tracks refer to files by position.
            files_[i].fd = -1;
        }
    }
    return true;
}

// Ranges run from the pregap up to but not including dataEnd. An LBA in no track, such as the
// lead-out, gives null.
const ImageTrack *DiscImage::trackOf(int lba) const {
    for (const ImageTrack &t : tracks_)
        if (lba >= t.gapStart && lba < t.dataEnd) return &t;
    return nullptr;
}

// pread leaves the shared file position alone and may return less than asked, hence the loop. A
// range past the size taken at open fails at once; on a later failure, out may be partly filled.
bool DiscImage::readBytes(int file, long long offset, u8 *out, unsigned length) const {
    const File &f = files_[file];
    if (offset < 0 || offset + length > f.size) return false;
    while (length) {
        ssize_t got = ::pread(f.fd, out, length, offset);
        if (got <= 0) return false;
        out += got;
        offset += got;
        length -= static_cast<unsigned>(got);
    }
    return true;
}

bool DiscImage::readUserData(int lba, u8 *out) const {
    const ImageTrack *t = trackOf(lba);
    // The pregap of a data track has no bytes in the file, so reading it fails instead of
    // returning zeros.
    if (!t || !isData(t->mode) || lba < t->dataStart) return false;
    // For a MODE1/2352 track at offset 0 and dataStart 0, LBA 16 reads from byte 16 * 2352 + 16 =
    // 37648.
    return readBytes(t->file, t->offset + static_cast<long long>(lba - t->dataStart) * t->sectorSize + t->userOffset,
                     out, 2048);
}

bool DiscImage::readAudio(int lba, u8 *out) const {
    const ImageTrack *t = trackOf(lba);
    if (!t || isData(t->mode)) return false;
    if (lba < t->dataStart) {
        std::memset(out, 0, 2352);  // a PREGAP is silence
        return true;
    }
    return readBytes(t->file, t->offset + static_cast<long long>(lba - t->dataStart) * 2352, out, 2352);
}

// Builds a 4-byte header and one 8-byte entry per track from startTrack on, then the lead-out. 0
// means the first track, and 0xAA asks for the lead-out alone.
std::vector<u8> DiscImage::tocReply(bool msf, unsigned startTrack, bool *ok) const {
    std::vector<u8> reply(4);
    int first = tracks_.front().number, last = tracks_.back().number;
    *ok = true;
    if (startTrack == 0) startTrack = static_cast<unsigned>(first);
    if (startTrack != 0xAA && startTrack > static_cast<unsigned>(last)) {
        *ok = false;
        return {};
    }
    auto add = [&](unsigned number, bool data, int lba) {
        // The second byte is 0x14 for a data track and 0x10 for audio.
        u8 d[8] = {0, static_cast<u8>(0x10 | (data ? 4 : 0)), static_cast<u8>(number), 0, 0, 0, 0, 0};
        if (msf) {
            msfOf(lba, d + 5);
        } else {
            // The address goes out with its high byte first, whatever the byte order of the host.
            d[4] = static_cast<u8>(static_cast<u32>(lba) >> 24);
            d[5] = static_cast<u8>(lba >> 16);
            d[6] = static_cast<u8>(lba >> 8);
            d[7] = static_cast<u8>(lba);
        }
        reply.insert(reply.end(), d, d + 8);
    };
    if (startTrack != 0xAA)
        for (const ImageTrack &t : tracks_)
            if (static_cast<unsigned>(t.number) >= startTrack) add(t.number, isData(t.mode), t.start);
    add(0xAA, false, leadOut_);
    // The length does not count its own two bytes: one track and the lead-out make 20 bytes, so it
    // says 18.
    size_t length = reply.size() - 2;
    reply[0] = static_cast<u8>(length >> 8);
    reply[1] = static_cast<u8>(length);
    // The header names the disc's first and last track even when startTrack leaves some out.
    reply[2] = static_cast<u8>(first);
    reply[3] = static_cast<u8>(last);
    return reply;
}

// Needs no image, so an empty drive can answer with it too.
int cdImageInquiry(ScsiRequest &r) {
    CdCommandInfo info;
    if (!cdCheckRequest(r, &info) || info.command != CdCommand::Inquiry) return -1;
    // A removable CD-ROM device of the standard INQUIRY layout.
    u8 reply[36] = {0x05, 0x80, 0x05, 0x02, 31};
    std::memcpy(reply + 8, "PCFX    ", 8);
    std::memcpy(reply + 16, "DISC IMAGE      ", 16);
    std::memcpy(reply + 32, "1.0 ", 4);
    // A short allocation gets just the front of the reply and still succeeds.
    std::memcpy(r.data, reply, std::min<u32>(info.allocation, sizeof reply));
    return 0;
}

// Returns 0 on success and -1 on any failure. cdCheckRequest comes first, as the branches below
// work from the fields it fills in.
int DiscImage::execute(ScsiRequest &r) const {
    CdCommandInfo info;
    if (!cdCheckRequest(r, &info)) return -1;
    switch (info.command) {
    case CdCommand::TestUnitReady: return 0;
    case CdCommand::Inquiry: return cdImageInquiry(r);
    case CdCommand::ReadToc: {
        bool ok;
        std::vector<u8> reply = tocReply(info.msf, info.startTrack, &ok);
        if (!ok) return -1;
        // A caller may ask for the 4-byte header alone to learn the full length.
        std::memcpy(r.data, reply.data(), std::min<size_t>(info.allocation, reply.size()));
        return 0;
    }
    case CdCommand::Read10:
    case CdCommand::ReadCd: {
        // ReadCd delivers 2352-byte audio sectors and Read10 2048 bytes of user data; either fails
        // on a track of the other kind.
        bool audio = info.command == CdCommand::ReadCd;
        u32 size = audio ? 2352 : 2048;
        // Added in 64 bits so that a large lba plus count cannot wrap round and pass.
        if (static_cast<u64>(info.lba) + info.count > static_cast<u64>(leadOut_)) return -1;
        u8 scratch[2352];
        for (u32 i = 0; i < info.count; ++i) {
            int lba = static_cast<int>(info.lba + i);
            // Without a data buffer the sectors are still read, so errors show, but the bytes are
            // dropped.
            u8 *out = r.data ? r.data + static_cast<size_t>(i) * size : scratch;
            // The first bad sector ends the command; the sectors before it are already in r.data.
            if (!(audio ? readAudio(lba, out) : readUserData(lba, out))) return -1;
        }
        return 0;
    }
    }
    return -1;
}
