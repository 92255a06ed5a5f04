// The track table of one disc, built from a READ TOC reply in MSF form.
// Two instances live in the CD layer: the current disc's (gCdToc) and the
// drive scanner's own.
#pragma once
#include "core/types.h"

// One track (or the lead-out); 12 bytes in the order the disc identity hashes them.
struct CdTocEntry {
    u8 control;  // low nibble of ADR/control; bit 2 = data track
    u8 minute;   // plain numbers, not BCD
    u8 second;
    u8 frame;
    i32 startLba;  // minute*4500 + second*75 + frame - 150
    i32 endLba;    // first LBA after the track; the lead-out's own LBA for the lead-out
};
static_assert(sizeof(CdTocEntry) == 12);

constexpr i32 kCdTocMaxReply = 804;
constexpr i32 kCdTocEntries = 101;

struct CdToc {
    CdTocEntry entries[kCdTocEntries];  // by track number; the lead-out follows the last track
    i32 trackCount;
    i32 firstTrack;
    i32 lastTrack;
    i32 leadOutIndex;
    i32 rawLength;
    u8 rawReply[kCdTocMaxReply];

    // Checks and converts a reply; expectedLength 0 = none. 0 / -1.
    i32 parse(const u8 *reply, i32 expectedLength, i32 verbose);
    // Like parse, but a refused reply leaves the built-in table; always 0.
    i32 parseOrDefault(const u8 *reply, i32 expectedLength);
    // The built-in table of the absent disc: one audio track up to LBA 225225.
    void setDefault();
    void clear();
    void dump() const;

    // n: 0 control, 1-3 minute/second/frame, 4 start LBA, 5 end LBA, 6-8 M/S/F in BCD; -1 when out of range.
    i32 field(i32 track, u32 n) const;
    i32 isDataTrack(i32 track) const;
    i32 firstDataTrack() const;  // 0 when none
    i32 trackAt(i32 lba) const;
    u32 crc() const;  // the disc identity (TOC id)
    i32 raw(const u8 **bytes) const;
};

// The built-in READ TOC reply (20 bytes).
extern const u8 kCdTocDefaultReply[20];
