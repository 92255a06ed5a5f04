// The emulated CD-ROM drive: what each complete command block does.
#include <cstring>

#include "king/king.h"
#include "king/king_internal.h"

namespace {

const u8 kInquiry[32] = {0x05, 0x80, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, 'N', 'E', 'C', ' ', ' ', ' ', ' ', ' ',
                         'C',  'D',  '-',  'R',  'O',  'M',  ' ',  'D',  'R', 'I', 'V', 'E', ' ', '4', ' ', ' '};

// The casts come before the shifts because a byte of 0x80 or more shifted by 24 would overflow a
// signed int.
u32 be32(const u8 *p) { return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3]; }
u32 be16(const u8 *p) { return (u32(p[0]) << 8) | p[1]; }
// Keeps the last two decimal digits only: 45 becomes 0x45, and 123 becomes 0x23.
u8 toBcd(u32 v) { return static_cast<u8>(((v / 10) % 10) << 4 | (v % 10)); }
u32 fromBcd(u8 v) { return (v >> 4) * 10 + (v & 15); }
// A minute has 60 * 75 = 4500 frames, and sector 0 lies at 00:02:00, hence the 150. 01:00:00 gives
// 4350.
u32 msfToLba(u32 m, u32 s, u32 f) { return m * 4500 + s * 75 + f - 150; }

// A reply in the data buffer; an empty one has nothing to send and goes straight to status.
void reply(King &king, u32 length) {
    king.dataInPosition = 0;
    king.dataInLeft = length;
    // The whole reply is already in the buffer, so no disc sector follows it.
    king.sectorsLeft = 0;
    if (length == 0) {
        scsiGoodStatus(king);
        return;
    }
    scsiEnterDataIn(king);
}

// Leaves the state idle whatever it was, so a later readSubChannel reports 0x15 rather than a
// stopped or completed play.
void stopAudioForData(King &king) {
    if (king.cdda.state == CDDA_PLAYING && kingCddaPlaying()) {
        king.cdda.state = CDDA_STOPPED;
        kingCddaStop();
    }
    king.cdda.state = CDDA_IDLE;
}

// Status 2 is SCSI's CHECK CONDITION. A failed play also halts the machine instead of letting the
// program go on.
void cddaFailed(King &king) {
    scsiEnterStatus(king, 2);
    kingLog("cdda: error");
    kingMachineHalt();
}

// Gives commands that are accepted without any effect a function of the handler type.
void good(King &king) { scsiGoodStatus(king); }

void readData(King &king, u32 lba, u32 count) {
    stopAudioForData(king);
    std::memset(king.dataBuffer, 0, sizeof king.dataBuffer);
    king.dataInPosition = 0;
    king.dataInLeft = 0;
    // Must be set before the read starts: kingCdHandOff enters the data-in phase only if the
    // sector that arrived equals currentSector, and it counts sectorsLeft down from here.
    king.currentSector = lba;
    king.sectorsLeft = count;
    kingLog("cd read: sector=%i cnt=%i", static_cast<int>(lba), static_cast<int>(count));
    // With nothing to read, no hand-off would follow, so the command is answered at once.
    if (count == 0) {
        scsiGoodStatus(king);
        return;
    }
    // On success the phase is left alone here; kingCdHandOff moves on once the first sector is
    // ready. On failure no sector may stay outstanding.
    if (!scsiStartRead(king, lba, count)) {
        king.sectorsLeft = 0;
        scsiEnterStatus(king, 2);
        kingMachineHalt();
    }
}

void read6(King &king) {
    const u8 *c = king.cdb;
    u32 lba = (u32(c[1] & 0x1F) << 16) | (u32(c[2]) << 8) | c[3];
    // The sector address has 21 bits, and a length byte of 0 stands for 256 sectors.
    readData(king, lba, c[4] ? c[4] : 256);
}

// Unlike in READ(6), a count of 0 here really means no sectors and ends in good status.
void read10(King &king) { readData(king, be32(king.cdb + 2), be16(king.cdb + 7)); }
void read12(King &king) { readData(king, be32(king.cdb + 2), be32(king.cdb + 6)); }

// Ends the command without a status or message phase, so every leftover of the transfer is cleared
// here.
void busFree(King &king) {
    king.dataInLeft = 0;
    king.dataInPosition = 0;
    king.sectorsLeft = 0;
    king.signals = PHASE_BUS_FREE;
    king.statusByte = 0;
    king.messageByte = 0;
    king.lastCommand = 0;
}

void inquiry(King &king) {
    // Bytes 32 to 95 of the reply are zero. The length in the command block cuts the reply, and a
    // length of 0 goes straight to status through reply().
    std::memset(king.dataBuffer, 0, 96);
    std::memcpy(king.dataBuffer, kInquiry, sizeof kInquiry);
    reply(king, king.cdb[4] < 96 ? king.cdb[4] : 96);
}

void seek10(King &king) {
    stopAudioForData(king);
    kingLog("scsi_seek: sector=%i", static_cast<int>(be32(king.cdb + 2)));
    scsiGoodStatus(king);
}

void readToc(King &king) {
    u8 *out = king.dataBuffer;
    // 804 is the four-byte header plus 100 entries of eight bytes.
    std::memset(out, 0, 804);
    king.sectorsLeft = 0;
    const u32 allocation = be16(king.cdb + 7);
    // An allocation too small for the header is refused with status 2.
    if (allocation <= 3) {
        scsiEnterStatus(king, 2);
        return;
    }
    const int leadOut = kingTocLeadOut();
    // Track 0 asks for everything from the first track on, and 0xAA for the lead-out entry alone.
    // A start beyond the lead-out leaves just the header.
    int start = king.cdb[6];
    if (start == 0) start = kingTocFirstTrack();
    if (king.cdb[6] == 0xAA) start = leadOut;
    out[2] = toBcd(static_cast<u32>(kingTocFirstTrack()));
    out[3] = toBcd(static_cast<u32>(kingTocLastTrack()));
    u32 length = 4;
    const bool msf = (king.cdb[1] & 2) != 0;
    // The reply holds at most 100 entries of 8 bytes behind the header.
    for (int entry = start; entry <= leadOut && length + 8 <= allocation && length + 8 <= 804; ++entry) {
        // Entries are written whole or not at all: an allocation of 20 holds the header and two
        // entries, and one of 19 only a single entry.
        u8 *e = out + length;
        e[0] = 0;
        e[1] = static_cast<u8>(kingTocField(entry, 0));
        e[2] = toBcd(static_cast<u32>(entry));
        e[3] = 0;
        const u32 lba = static_cast<u32>(kingTocField(entry, 4));
        // These minutes, seconds and frames are binary although the track number is BCD. Sector
        // 4350 becomes 4500 frames, that is 1, 0, 0.
        if (msf) {
            const u32 a = lba + 150;
            e[4] = 0;
            e[5] = static_cast<u8>(a / 4500);
            e[6] = static_cast<u8>((a / 75) % 60);
            e[7] = static_cast<u8>(a % 75);
        } else {
            e[4] = static_cast<u8>(lba >> 24);
            e[5] = static_cast<u8>(lba >> 16);
            e[6] = static_cast<u8>(lba >> 8);
            e[7] = static_cast<u8>(lba);
        }
        length += 8;
    }
    // The length field does not count its own two bytes: two entries make 20 bytes and a field of
    // 18.
    out[0] = static_cast<u8>((length - 2) >> 8);
    out[1] = static_cast<u8>(length - 2);
    reply(king, length);
}

void readSubChannel(King &king) {
    u8 *out = king.dataBuffer;
    std::memset(out, 0, 16);
    const u32 lba = kingCddaPosition(nullptr);
    const int track = kingTocTrackAt(lba);
    u32 dataLength = 0;
    // The position block is added only if the command asks for sub-channel data in format 1;
    // otherwise the reply is the four-byte header.
    if ((king.cdb[2] & 0x40) && king.cdb[3] == 1) {
        // The position within the track, counted from the track's first sector.
        const u32 rel = lba - static_cast<u32>(kingTocField(track, 4));
        out[4] = 1;
        out[5] = static_cast<u8>(kingTocField(track, 0));
        out[6] = static_cast<u8>(track);
        out[7] = 1;
        for (int i = 0; i < 4; ++i) {
            out[8 + i] = static_cast<u8>(lba >> (24 - 8 * i));
            out[12 + i] = static_cast<u8>(rel >> (24 - 8 * i));
        }
        dataLength = 12;
    }
    u8 status;
    // The state stays PLAYING after the end sector is reached, so the position decides between
    // 0x11, in progress, and 0x13, completed.
    switch (king.cdda.state) {
    case CDDA_PLAYING: status = lba < king.cdda.endSector ? 0x11 : 0x13; break;
    case CDDA_PAUSED: status = 0x12; break;
    case CDDA_STOPPED: status = 0x13; break;
    default: status = 0x15; break;
    }
    out[0] = 0;
    out[1] = status;
    out[2] = static_cast<u8>(dataLength >> 8);
    out[3] = static_cast<u8>(dataLength);
    reply(king, dataLength + 4);
}

void playAudioTrack(King &king) {
    const u32 start = static_cast<u32>(kingTocField(king.cdb[4], 4));
    const u32 end = static_cast<u32>(kingTocField(king.cdb[7], 4));
    king.cdda.startSector = start;
    king.cdda.positionSector = start;
    king.cdda.byteOffset = 0;
    king.cdda.endSector = end;
    king.cdda.mode = 3;
    // The state becomes PLAYING only after the play has started; on failure it keeps its old
    // value.
    if (kingCddaPlay(start, start, 0, end, 3) != 0) {
        cddaFailed(king);
        return;
    }
    king.cdda.state = CDDA_PLAYING;
    scsiGoodStatus(king);
}

u32 discEnd() { return static_cast<u32>(kingTocField(kingTocLastTrack(), 5)); }

// Plays from startSector, which audioSearch has set just before.
void playToDiscEnd(King &king) {
    const u32 end = discEnd();
    king.cdda.endSector = end;
    king.cdda.mode = 3;
    if (kingCddaPlay(king.cdda.startSector, king.cdda.startSector, 0, end, 3) != 0) {
        cddaFailed(king);
        return;
    }
    king.cdda.state = CDDA_PLAYING;
    scsiGoodStatus(king);
}

void audioSearch(King &king) {
    const u8 *c = king.cdb;
    const u32 type = c[9] & 0xC0;
    u32 start;
    // The top two bits of byte 9 choose the address form: a 24-bit sector, BCD minute, second and
    // frame, a BCD track number, or the current position. In the second form, 00 04 00 gives 4 *
    // 75 - 150 = sector 150.
    switch (type) {
    case 0x00: start = (u32(c[3]) << 16) | (u32(c[4]) << 8) | c[5]; break;
    case 0x40: start = msfToLba(fromBcd(c[2]), fromBcd(c[3]), fromBcd(c[4])); break;
    case 0x80: start = static_cast<u32>(kingTocField(static_cast<int>(fromBcd(c[2])), 4)); break;
    default: start = kingCddaPosition(nullptr); break;
    }
    king.cdda.startSector = start;
    // audioPlay starts here when nothing is playing or paused, so a search without play still
    // prepares the next play.
    king.cdda.positionSector = start;
    const bool play = c[1] & 1;
    if (type != 0xC0) {
        // Without the play bit a running or paused play is stopped; an idle drive stays idle.
        if (!play) {
            if (king.cdda.state == CDDA_PLAYING || king.cdda.state == CDDA_PAUSED) {
                king.cdda.state = CDDA_STOPPED;
                if (kingCddaPlaying()) kingCddaStop();
            }
            scsiGoodStatus(king);
            return;
        }
        playToDiscEnd(king);
        return;
    }
    if (!play) {
        scsiGoodStatus(king);
        return;
    }
    // A search to the current position does not restart a play: a paused one resumes, a running
    // one goes on, and only otherwise does a new one begin.
    if (king.cdda.state == CDDA_PAUSED) {
        king.cdda.state = CDDA_PLAYING;
        kingCddaResume();
        scsiGoodStatus(king);
    } else if (king.cdda.state == CDDA_PLAYING) {
        scsiGoodStatus(king);
    } else {
        playToDiscEnd(king);
    }
}

// The pending status of an audio play in mode 1 or 2 becomes good status.
void completePlayStatus(King &king) {
    // All three conditions must hold, so the status of a different command or phase is left alone.
    const bool waits = king.cdda.mode == 1 || king.cdda.mode == 2;
    if (waits && king.signals == PHASE_STATUS_WAIT && king.lastCommand == 0xD9) scsiGoodStatus(king);
}

void audioPlay(King &king) {
    const u8 *c = king.cdb;
    const u32 mode = c[1] & 7;
    u32 end;
    // The same address forms as in audioSearch, but they give the end of the play; the fourth one
    // means the end of the disc.
    switch (c[9] & 0xC0) {
    case 0x00: end = (u32(c[3]) << 16) | (u32(c[4]) << 8) | c[5]; break;
    case 0x40: end = msfToLba(fromBcd(c[2]), fromBcd(c[3]), fromBcd(c[4])); break;
    case 0x80: end = static_cast<u32>(kingTocField(static_cast<int>(fromBcd(c[2])), 4)); break;
    default: end = discEnd(); break;
    }
    // A play under way keeps its position; only its mode and end change, after a resume if it was
    // paused.
    if (king.cdda.state == CDDA_PLAYING || king.cdda.state == CDDA_PAUSED) {
        if (king.cdda.state == CDDA_PAUSED) {
            king.cdda.state = CDDA_PLAYING;
            kingCddaResume();
        }
        king.cdda.mode = mode;
        king.cdda.endSector = end;
        kingCddaSetMode(mode);
        kingCddaSetStop(end);
    } else {
        king.cdda.endSector = end;
        king.cdda.mode = mode;
        if (kingCddaPlay(king.cdda.startSector, king.cdda.positionSector, 0, end, mode) != 0) {
            cddaFailed(king);
            return;
        }
        king.cdda.state = CDDA_PLAYING;
    }
    if (mode == 1 || mode == 2) {
        // These modes answer once the play runs; it does from here on.
        king.signals = PHASE_STATUS_WAIT;
        // completePlayStatus checks the phase, this command and the mode, so all three must be set
        // before the call.
        king.lastCommand = 0xD9;
        completePlayStatus(king);
        return;
    }
    scsiGoodStatus(king);
}

void audioPause(King &king) {
    // Only a running play can be paused; in other states the command changes nothing and still
    // succeeds.
    if (king.cdda.state == CDDA_PLAYING) {
        king.cdda.state = CDDA_PAUSED;
        if (kingCddaPlaying()) kingCddaPause();
    }
    scsiGoodStatus(king);
}

// Writes three BCD bytes: 4350 frames become 00 58 00.
void bcdMsf(u8 *out, u32 frames) {
    out[0] = toBcd(frames / 4500);
    out[1] = toBcd((frames / 75) % 60);
    out[2] = toBcd(frames % 75);
}

void readSubQ(King &king) {
    u8 *out = king.dataBuffer;
    const u32 lba = kingCddaPosition(nullptr);
    const int track = kingTocTrackAt(lba);
    const u32 rel = lba - static_cast<u32>(kingTocField(track, 4));
    u8 play;
    // Code 0 means still before the end sector. Once the end is reached, or when paused or
    // stopped, mode 2 reports 2 and the other modes 3.
    switch (king.cdda.state) {
    case CDDA_PLAYING: play = lba < king.cdda.endSector ? 0 : (king.cdda.mode == 2 ? 2 : 3); break;
    case CDDA_PAUSED:
    case CDDA_STOPPED: play = king.cdda.mode == 2 ? 2 : 3; break;
    default: play = 2; break;
    }
    out[0] = play;
    out[1] = static_cast<u8>(kingTocField(track, 0));
    out[2] = toBcd(static_cast<u32>(track));
    out[3] = 0;
    bcdMsf(out + 4, rel);
    // Disc time counts from 150 frames before sector 0; the track time above has no such offset.
    bcdMsf(out + 7, lba + 150);
    reply(king, 10);
}

void discInformation(King &king) {
    u8 *out = king.dataBuffer;
    // The reply always has four bytes, so those a case does not set must read as zero.
    std::memset(out, 0, 4);
    const int track = static_cast<int>(fromBcd(king.cdb[2]));
    switch (king.cdb[1] & 3) {
    case 0:
        out[0] = toBcd(static_cast<u32>(kingTocFirstTrack()));
        out[1] = toBcd(static_cast<u32>(kingTocLastTrack()));
        break;
    case 1: {
        // The lead-out is looked up as the track after the last one.
        const int leadOut = kingTocLastTrack() + 1;
        for (int k = 0; k < 3; ++k) out[k] = toBcd(static_cast<u32>(kingTocField(leadOut, k + 1)));
        break;
    }
    case 2:
        for (int k = 0; k < 3; ++k) out[k] = toBcd(static_cast<u32>(kingTocField(track, k + 1)));
        out[3] = static_cast<u8>(kingTocField(track, 0));
        break;
    default: {
        const u32 lba = static_cast<u32>(kingTocField(track, 4));
        // The same track start as in case 2, but as a 24-bit sector number, high byte first.
        out[0] = static_cast<u8>(lba >> 16);
        out[1] = static_cast<u8>(lba >> 8);
        out[2] = static_cast<u8>(lba);
        out[3] = static_cast<u8>(kingTocField(track, 0));
        break;
    }
    }
    reply(king, 4);
}

// A handler must bring the command to its next phase itself; the reads are the exception, as
// kingCdHandOff does it for them later.
struct CommandEntry {
    u8 opcode;
    ScsiHandler handler;
};

const CommandEntry kCommands[] = {
    {0x00, good},             // TEST UNIT READY
    {0x01, good},             // REZERO UNIT
    {0x03, good},             // REQUEST SENSE, no sense data
    {0x06, busFree},          // vendor: back to bus free
    {0x08, read6},            // READ(6)
    {0x12, inquiry},          // INQUIRY
    {0x15, good},             // MODE SELECT
    {0x1B, good},             // START STOP UNIT
    {0x1E, good},             // PREVENT ALLOW MEDIUM REMOVAL
    {0x28, read10},           // READ(10)
    {0x2B, seek10},           // SEEK(10)
    {0x34, good},             // PRE-FETCH
    {0x42, readSubChannel},   // READ SUB-CHANNEL
    {0x43, readToc},          // READ TOC
    {0x48, playAudioTrack},   // PLAY AUDIO TRACK/INDEX
    {0x4B, good},             // PAUSE/RESUME
    {0xA8, read12},           // READ(12)
    {0xD8, audioSearch},      // vendor audio search
    {0xD9, audioPlay},        // vendor audio play
    {0xDA, audioPause},       // vendor audio pause
    {0xDB, good},             // vendor
    {0xDD, readSubQ},         // vendor read sub-channel Q
    {0xDE, discInformation},  // vendor disc information
};

}  // namespace

ScsiHandler scsiHandler(u32 opcode) {
    // This bound equals the highest opcode in the table, so a higher new entry would not be found
    // unless it is raised too. A null result means that the drive has no such command.
    if (opcode > 0xDE) return nullptr;
    for (const CommandEntry &entry : kCommands)
        if (entry.opcode == opcode) return entry.handler;
    return nullptr;
}

// Only the state changes; the sectors and the mode stay, so a later audioPlay can start again from
// positionSector.
void kingCdAudioHalt(King &king) {
    if (king.cdda.state == CDDA_PLAYING || king.cdda.state == CDDA_PAUSED) {
        king.cdda.state = CDDA_STOPPED;
        if (kingCddaPlaying()) kingCddaStop();
    }
}

void kingCdAudioReset(King &king) {
    // The stop must come before the clearing, which wipes the state tested here.
    if ((king.cdda.state == CDDA_PLAYING || king.cdda.state == CDDA_PAUSED) && kingCddaPlaying()) kingCddaStop();
    std::memset(&king.cdda, 0, sizeof king.cdda);
    king.cdda.savedOnlyWords[0] = 0x10000;
}
