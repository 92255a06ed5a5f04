/*
 * Converts a READ TOC reply into a table indexed by track number and answers queries on it. parse
 * copies the reply, walks its 8-byte descriptors up to the lead-out, then derives the LBAs and
 * sets the track range. A refused reply may already have changed rawLength and some entries, so a
 * caller that keeps the table must then call setDefault, as parseOrDefault does. setDefault sends
 * the built-in reply through the same parse.
 */
#include "cdrom/cd_toc.h"

#include <cstring>

#include "core/crc32.h"
#include "core/log.h"

const u8 kCdTocDefaultReply[20] = {
    0x00, 0x12, 0x01, 0x01,                          // length 18, tracks 1..1
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00,  // track 1, audio, 00:02:00
    0x00, 0x00, 0xAA, 0x00, 0x00, 0x31, 0x41, 0x00,  // lead-out at 49:65:00
};

namespace {

// At 75 frames a second a minute is 4500 frames, and LBA 0 lies at 00:02:00, 150 frames in. The
// built-in lead-out 49:65:00 gives 220500 + 4875 - 150 = 225225.
i32 entryLba(const CdTocEntry &e) { return e.minute * 4500 + e.second * 75 + e.frame - 150; }

u32 crcOf(const void *data, u32 length, u32 previous = 0) {
    return crc32(coreCrcTable(), static_cast<const u8 *>(data), previous, length, previous != 0);
}

// 65 becomes 6 * 16 + 5 = 101, which is 0x65.
i32 toBcd(i32 v) { return (v / 10) * 16 + v % 10; }

// A fixed byte order keeps the disc identity the same on any host.
void putLe32(u8 *p, i32 v) {
    u32 u = static_cast<u32>(v);
    p[0] = static_cast<u8>(u);
    p[1] = static_cast<u8>(u >> 8);
    p[2] = static_cast<u8>(u >> 16);
    p[3] = static_cast<u8>(u >> 24);
}

}  // namespace

i32 CdToc::parse(const u8 *reply, i32 expectedLength, i32 verbose) {
    if (!reply) {
        if (verbose) logLine("  - error : no data!");
        return -1;
    }
    // The length word does not count its own two bytes: 00 12 means 18 + 2 = 20 bytes in all.
    i32 n = reply[0] * 256 + reply[1] + 2;
    if (n > kCdTocMaxReply) {
        if (verbose) logLine("  - error : table too big! (len=%i)", n);
        return -1;
    }
    rawLength = n;
    if (expectedLength != 0 && rawLength > expectedLength) {
        if (verbose) logLine("  - error : uncomplete table! (len=%i/%i)", expectedLength, rawLength);
        return -1;
    }
    std::memcpy(rawReply, reply, static_cast<size_t>(rawLength));

    i32 first = reply[2];
    // Only a starting value: each track descriptor accepted below replaces it with its own number.
    i32 last = reply[3];
    i32 leadOut = 0;
    i32 t = first;
    // The reply is never read past its own length (at least 2, so the counts above
    // come from bytes the length word covers only when it is 2 or more).
    for (i32 offset = 4;; offset += 8) {
        // Slot 100 is the last of the 101 entries and can only be the lead-out after track 99.
        if (t > 100) {
            if (verbose) logLine("  - error : too many tracks! (>99)");
            return -1;
        }
        if (rawLength - offset < 8) {
            if (verbose) logLine("  - error : no lead out track!");
            return -1;
        }
        const u8 *d = rawReply + offset;
        // 0xAA marks the lead-out, which takes the slot after the last track. Other descriptors
        // must count up from first without a gap.
        if (d[2] == 0xAA) {
            leadOut = t;
        } else if (d[2] != t) {
            if (verbose) logLine("  - error : unexpected track index! (%i/%i)", t, d[2]);
            return -1;
        } else {
            last = t;
        }
        CdTocEntry &e = entries[t];
        e.control = d[1] & 0x0F;
        e.minute = d[5];
        e.second = d[6];
        e.frame = d[7];
        if (leadOut) break;
        ++t;
    }
    // Refuses a table that starts at track 0 or has its lead-out where the first track should be,
    // meaning no tracks.
    if (first <= 0 || leadOut == first) {
        if (verbose)
            logLine("  - error : incorrect track indexes! (first=%i last=%i leadout=%i)", first, last, leadOut);
        return -1;
    }
    for (i32 k = first; k <= last; ++k) {
        entries[k].startLba = entryLba(entries[k]);
        // A track ends where the next entry starts; for the last track that entry is the lead-out.
        entries[k].endLba = entryLba(entries[k + 1]);
    }
    entries[leadOut].startLba = entries[leadOut].endLba = entryLba(entries[leadOut]);
    // The track range is set only once every check has passed, because the queries use it as their
    // bounds.
    firstTrack = first;
    leadOutIndex = leadOut;
    lastTrack = last;
    trackCount = last - first + 1;
    if (verbose) {
        dump();
        logLine("  - OK, %i track(s)", trackCount);
    }
    return 0;
}

i32 CdToc::parseOrDefault(const u8 *reply, i32 expectedLength) {
    if (parse(reply, expectedLength, 1) != 0) setDefault();
    return 0;
}

void CdToc::setDefault() { parse(kCdTocDefaultReply, sizeof kCdTocDefaultReply, 0); }

void CdToc::clear() { trackCount = firstTrack = lastTrack = leadOutIndex = rawLength = 0; }

void CdToc::dump() const {
    // After clear the range starts at 0, so the t >= 1 test ends the loop at once.
    for (i32 t = firstTrack; t <= lastTrack && t >= 1 && t < kCdTocEntries; ++t) {
        const CdTocEntry &e = entries[t];
        logLine("  - track %2i [%02x]: %02i %02i %02i (%7i, %7i)", t, e.control, e.minute, e.second, e.frame,
                e.startLba, e.endLba);
    }
}

i32 CdToc::field(i32 track, u32 n) const {
    // The lead-out is a valid index here, so field(leadOutIndex, 4) gives the end of the disc;
    // isDataTrack excludes it.
    if (track < firstTrack || track > leadOutIndex || n > 8 || track < 0 || track >= kCdTocEntries) return -1;
    const CdTocEntry &e = entries[track];
    switch (n) {
    case 0: return e.control;
    case 1: return e.minute;
    case 2: return e.second;
    case 3: return e.frame;
    case 4: return e.startLba;
    case 5: return e.endLba;
    case 6: return toBcd(e.minute);
    case 7: return toBcd(e.second);
    default: return toBcd(e.frame);
    }
}

i32 CdToc::isDataTrack(i32 track) const {
    if (track < firstTrack || track > lastTrack || track < 0 || track >= kCdTocEntries) return 0;
    return (entries[track].control & 4) ? 1 : 0;
}

i32 CdToc::firstDataTrack() const {
    for (i32 t = firstTrack; t <= lastTrack; ++t)
        if (isDataTrack(t)) return t;
    return 0;
}

// Ranges are half-open. An LBA outside all of them yields lastTrack: with the built-in table,
// 225225 still gives track 1.
i32 CdToc::trackAt(i32 lba) const {
    for (i32 t = firstTrack; t <= lastTrack && t >= 1 && t < kCdTocEntries; ++t)
        if (entries[t].startLba <= lba && lba < entries[t].endLba) return t;
    return lastTrack;
}

u32 CdToc::crc() const {
    // The entries as their 12-byte records, entry 0 to the lead-out, then the two counts.
    u32 c = 0;
    // Entries 0 to lastTrack + 1: a one-track disc hashes three records.
    i32 count = lastTrack + 2;
    if (count > kCdTocEntries) count = kCdTocEntries;
    for (i32 i = 0; i < count; ++i) {
        const CdTocEntry &e = entries[i];
        u8 bytes[12] = {e.control, e.minute, e.second, e.frame};
        putLe32(bytes + 4, e.startLba);
        putLe32(bytes + 8, e.endLba);
        c = crcOf(bytes, 12, c);
    }
    u8 counts[8];
    putLe32(counts, firstTrack);
    putLe32(counts + 4, lastTrack);
    return crcOf(counts, 8, c);
}

// Hands out a pointer into this object, so the next parse changes the bytes behind it.
i32 CdToc::raw(const u8 **bytes) const {
    if (bytes) *bytes = rawReply;
    return rawLength;
}
