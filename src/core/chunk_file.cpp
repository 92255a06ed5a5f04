/*
 * Writes and reads containers of tagged chunks, either in a file or in a growing memory block. The
 * public calls go through put and get, or their compressed forms, which choose between the two.
 * status_ is shared by them all: once it is not CHUNK_OK, header and array calls move no more
 * data, so a caller can issue a whole series and test once. Both close calls set it back to
 * CHUNK_OK, so it has to be read before them. A file is opened, filled and closed; a memory
 * container is opened, filled, rewound, read and closed.
 */
#include "core/chunk_file.h"

#include <cstring>

#include "core/log.h"
#include "core/state_walk.h"
#include "core/text_utils.h"

namespace {

const char kSignature[4] = {'B', 'V', '1', '0'};
const char *const kKindNames[] = {"PCE", "PCFX", "CONFIG"};

// A kind outside 0 to 2 gives null, which the open calls take as a plain container without
// signature or kind header.
const char *kindName(int kind) { return (kind >= 0 && kind <= 2) ? kKindNames[kind] : nullptr; }

// Bytes 0 to 7 hold the tag padded with zeros, 8 to 11 the version with its high byte first, and
// 12 the upper four flag bits. Version 0x100 is stored as 00 00 01 00. An eight-character tag has
// no terminator.
void encodeHeader(u8 out[16], const char *tag, u32 version, u32 flags) {
    std::memset(out, 0, 16);
    for (int i = 0; i < 8 && tag && tag[i]; ++i) out[i] = static_cast<u8>(tag[i]);
    out[8] = static_cast<u8>(version >> 24);
    out[9] = static_cast<u8>(version >> 16);
    out[10] = static_cast<u8>(version >> 8);
    out[11] = static_cast<u8>(version);
    out[12] = static_cast<u8>(flags & 0xF0);
}

// The tag ends at the first NUL or space, at most 8 characters.
void decodeTag(char tag[9], const u8 header[16]) {
    int n = 0;
    while (n < 8 && header[n] && header[n] != ' ') {
        tag[n] = static_cast<char>(header[n]);
        ++n;
    }
    tag[n] = 0;
}

}  // namespace

ChunkFile::~ChunkFile() {
    // Dropped without close: whatever was written is not the complete file.
    if (file.isOpen()) closeAfterError();
    freeMemory();
    status_ = CHUNK_OK;
}

// The block is given back together with its capacity, so this must happen before the fields are
// zeroed.
void ChunkFile::freeMemory() {
    stateBlockGive(memory_, memoryCapacity_);
    memory_ = nullptr;
    memorySize_ = memoryCapacity_ = memoryAt_ = 0;
    inMemory_ = 0;
}

int ChunkFile::openMemory(int kind) {
    if (file.isOpen()) closeAfterError();
    freeMemory();
    name[0] = 0;
    inMemory_ = 1;
    writing_ = 1;
    status_ = CHUNK_OK;
    const char *kindText = kindName(kind);
    plain_ = kindText ? 0 : 1;
    return plain_ || writeKind(kindText);
}

// closeAfterError sets the status back to CHUNK_OK, so CHUNK_FAILED has to be stored after it.
int ChunkFile::writeKind(const char *kindText) {
    u8 header[16];
    encodeHeader(header, kindText, 0x100, 0);
    if (put(kSignature, 4) == 4 && put(header, 16) == 16) return 1;
    closeAfterError();
    status_ = CHUNK_FAILED;
    return 0;
}

// The 20 bytes are the signature (4) and the kind header (16), passed over without being checked
// again. A plain container may be empty.
int ChunkFile::rewindMemory() {
    if (!inMemory_ || status_ != CHUNK_OK || memorySize_ < (plain_ ? 0u : 20u)) return 0;
    writing_ = 0;
    memoryAt_ = plain_ ? 0 : 20;
    return 1;
}

// The pointer leads into the container's own block and dies with it at close or the next open.
// memoryAt_ never passes memorySize_, so the subtraction cannot wrap.
u8 *ChunkFile::lendMemory(u32 size) {
    if (!inMemory_ || writing_ || status_ != CHUNK_OK || size == 0 || memorySize_ - memoryAt_ < size) return nullptr;
    u8 *bytes = memory_ + memoryAt_;
    memoryAt_ += size;
    return bytes;
}

// Returns size, or 0 with the bytes already held left intact. The first test keeps the total
// within 32 bits.
u32 ChunkFile::put(const void *data, u32 size) {
    if (!inMemory_) return file.write(data, size);
    if (size > 0xFFFFFFFFu - memorySize_) return 0;
    if (memorySize_ + size > memoryCapacity_) {
        // Capacity starts at 65536 and doubles: 60000 bytes held plus 10000 more need 70000 and
        // get 131072. The 64-bit type lets the last doubling reach 2^32, which is then cut to the
        // largest u32; the total checked above still fits.
        u64 capacity = memoryCapacity_ ? memoryCapacity_ : 65536;
        while (capacity < u64{memorySize_} + size) capacity *= 2;
        if (capacity > 0xFFFFFFFFu) capacity = 0xFFFFFFFFu;
        auto *grown = static_cast<u8 *>(stateBlockTake(static_cast<u32>(capacity)));
        if (!grown) return 0;
        if (memorySize_) std::memcpy(grown, memory_, memorySize_);
        stateBlockGive(memory_, memoryCapacity_);
        memory_ = grown;
        memoryCapacity_ = static_cast<u32>(capacity);
    }
    std::memcpy(memory_ + memorySize_, data, size);
    memorySize_ += size;
    return size;
}

// At the end of the memory block this gives fewer bytes than asked, as a short file read does;
// callers compare the count.
u32 ChunkFile::get(void *data, u32 size) {
    if (!inMemory_) return file.read(data, size);
    u32 n = memorySize_ - memoryAt_ < size ? memorySize_ - memoryAt_ : size;
    if (n && data) std::memcpy(data, memory_ + memoryAt_, n);
    memoryAt_ += n;
    return n;
}

// In memory nothing is packed, so stored equals the result and writeArray's comparison of the two
// holds.
u32 ChunkFile::putCompressed(const void *data, u32 size, u32 *stored) {
    if (!inMemory_) return file.writeCompressed(data, size, stored);
    *stored = put(data, size);
    return *stored;
}

u32 ChunkFile::getCompressed(void *data, u32 size) {
    return inMemory_ ? get(data, size) : file.readCompressed(data, size, 0);
}

// In mode 1 the handle belongs to a temporary beside the target, so the old file stays untouched
// until close. Reading accepts the file only if the signature and the kind tag both match; a plain
// kind skips both tests.
int ChunkFile::open(const char *path, int mode, int kind) {
    if (file.isOpen()) closeAfterError();
    freeMemory();
    name[0] = 0;
    writing_ = 0;
    plain_ = 0;
    const char *fileMode = mode == 0 ? "rb" : mode == 1 ? "wb" : nullptr;
    temp_[0] = 0;
    if (!fileMode || !copyText(name, kNameSize, path)) {
        name[0] = 0;
        status_ = CHUNK_FAILED;
        return 0;
    }
    if (mode == 1) file.handle = openTempFor(name, temp_, sizeof temp_);
    else file.open(name, fileMode);
    if (!file.isOpen()) {
        name[0] = 0;
        temp_[0] = 0;
        status_ = CHUNK_FAILED;
        return 0;
    }
    writing_ = mode == 1;
    status_ = CHUNK_OK;
    const char *kindText = kindName(kind);
    if (!kindText) {
        plain_ = 1;
        return 1;
    }
    if (writing_) return writeKind(kindText);
    u8 header[16];
    u8 signature[4];
    if (file.read(signature, 4) != 4 || std::memcmp(signature, kSignature, 4) != 0 || file.read(header, 16) != 16) {
        file.close();
        status_ = CHUNK_FAILED;
        return 0;
    }
    char tag[9];
    decodeTag(tag, header);
    if (std::strcmp(tag, kindText) != 0) {
        file.close();
        status_ = CHUNK_FAILED;
        return 0;
    }
    return 1;
}

void ChunkFile::discardTemp() {
    if (temp_[0] && hostPathType(temp_) == 1) hostFileDelete(temp_);
    temp_[0] = 0;
}

// The status is reset on the way out, so the return value is the only sign of a failed write that
// remains.
int ChunkFile::close() {
    int result = 1;
    if (inMemory_) freeMemory();
    if (file.isOpen()) {
        // The last buffer is written by the close: a full disc shows there.
        if (!file.close() && writing_ && status_ == CHUNK_OK) status_ = CHUNK_WRITE_SHORT;
        if (writing_) {
            // The replace is tried only after the handle is closed and the status is still good.
            if (status_ != CHUNK_OK || !hostFileReplace(temp_, name)) {
                logLine("warning: %s could not be written whole; the old file is kept", name);
                discardTemp();
                result = 0;
            }
        }
    }
    writing_ = 0;
    status_ = CHUNK_OK;
    return result;
}

// The same as close without the replace: a half-written temporary never reaches the target name.
void ChunkFile::closeAfterError() {
    if (inMemory_) freeMemory();
    if (file.isOpen()) {
        file.close();
        if (writing_) discardTemp();
    }
    writing_ = 0;
    status_ = CHUNK_OK;
}

// Zero bytes at a header's place is the normal end and leaves the status good. version and flags
// may be null.
int ChunkFile::readHeader(char tag[9], u32 *version, u32 *flags) {
    if (status_ != CHUNK_OK) return 0;
    u8 header[16];
    u32 got = get(header, 16);
    if (got == 0) return 2;
    if (got != 16) {
        // A cut header is a truncated file, not its end.
        status_ = CHUNK_READ_SHORT;
        return 0;
    }
    decodeTag(tag, header);
    if (version) version[0] = (u32(header[8]) << 24) | (u32(header[9]) << 16) | (u32(header[10]) << 8) | header[11];
    if (flags) *flags = header[12] & 0xF0;
    return 1;
}

void ChunkFile::writeHeader(const char *tag, u32 version, u32 flags) {
    if (status_ != CHUNK_OK) return;
    u8 header[16];
    encodeHeader(header, tag, version, flags);
    if (put(header, 16) != 16) status_ = CHUNK_WRITE_SHORT;
}

// Also returns 0 when an earlier call had already failed.
int ChunkFile::writeHeaderChecked(const char *tag, u32 version, u32 flags) {
    writeHeader(tag, version, flags);
    return status_ == CHUNK_OK;
}

// The size arrives in 64 bits so that an oversized count is caught: 0x40000000 words are 2^32
// bytes, which 32 bits would turn into 0. A null destination still consumes the bytes, keeping the
// next header in its place.
void ChunkFile::readArray(void *destination, u64 bytes, u32 flags) {
    if (status_ != CHUNK_OK || bytes == 0) return;
    if (bytes > 0xFFFFFFFFull) {
        status_ = CHUNK_BAD_DESCRIPTOR;
        return;
    }
    u32 size = static_cast<u32>(bytes);
    if (!destination) {
        skipBytes(nullptr, size, flags);
        return;
    }
    u32 got = (flags & CHUNK_FLAG_COMPRESSED) ? getCompressed(destination, size) : get(destination, size);
    if (got != size) status_ = CHUNK_READ_SHORT;
}

// Words are never compressed: the flags argument is ignored here and in skipWords, matching
// writeWords.
void ChunkFile::readWords(void *destination, u32 count, u32) { readArray(destination, u64(count) * 4, 0); }

void ChunkFile::readHalves(void *destination, u32 count, u32 flags) { readArray(destination, u64(count) * 2, flags); }

void ChunkFile::readBytes(void *destination, u32 count, u32 flags) { readArray(destination, count, flags); }

void ChunkFile::skipBytes(void *, u32 bytes, u32 flags) {
    if (status_ != CHUNK_OK || bytes == 0) return;
    if (!(flags & CHUNK_FLAG_COMPRESSED)) {
        // Read rather than seek: a seek past the end of a cut file succeeds,
        // and the next header read would then take the file as complete.
        u8 scratch[4096];
        while (bytes) {
            u32 piece = bytes < sizeof scratch ? bytes : static_cast<u32>(sizeof scratch);
            if (get(scratch, piece) != piece) {
                status_ = CHUNK_READ_SHORT;
                return;
            }
            bytes -= piece;
        }
        return;
    }
    // A compressed array is unpacked whole into a scratch block to get past it; bytes is its
    // unpacked size.
    void *scratch = hostAlloc(bytes);
    if (!scratch) {
        status_ = CHUNK_READ_SHORT;
        return;
    }
    if (getCompressed(scratch, bytes) != bytes) status_ = CHUNK_READ_SHORT;
    hostFree(scratch);
}

void ChunkFile::skipHalves(void *ignored, u32 count, u32 flags) {
    // Tested before the 32-bit product below, which would wrap.
    if (u64(count) * 2 > 0xFFFFFFFFull) status_ = CHUNK_BAD_DESCRIPTOR;
    else skipBytes(ignored, count * 2, flags);
}

void ChunkFile::skipWords(void *ignored, u32 count, u32) {
    if (u64(count) * 4 > 0xFFFFFFFFull) status_ = CHUNK_BAD_DESCRIPTOR;
    else skipBytes(ignored, count * 4, 0);
}

// The empty case returns first, so a null source is an error only when there are bytes to write.
void ChunkFile::writeArray(const void *source, u64 bytes, u32 flags) {
    if (status_ != CHUNK_OK || bytes == 0) return;
    if (!source || bytes > 0xFFFFFFFFull) {
        status_ = CHUNK_WRITE_SHORT;
        return;
    }
    u32 size = static_cast<u32>(bytes);
    if (flags & CHUNK_FLAG_COMPRESSED) {
        u32 stored = 0;
        // A compressed write succeeds only if the result is nonzero and equals the stored count.
        u32 result = putCompressed(source, size, &stored);
        if (result == 0 || result != stored) status_ = CHUNK_WRITE_SHORT;
    } else if (put(source, size) != size) {
        status_ = CHUNK_WRITE_SHORT;
    }
}

void ChunkFile::writeWords(const void *source, u32 count) { writeArray(source, u64(count) * 4, 0); }

void ChunkFile::writeHalves(const void *source, u32 count, u32 flags) { writeArray(source, u64(count) * 2, flags); }

void ChunkFile::writeBytes(const void *source, u32 count, u32 flags) { writeArray(source, count, flags); }

static u32 elementSize(u32 type) { return type == 1 ? 1 : type == 2 ? 2 : type == 3 ? 4 : 0; }

// No array lengths are kept in the container, so the list must have the same types and counts in
// the same order as the one given to writeList.
void ChunkFile::readList(const ChunkArray *list) {
    for (; list && list->type != 0 && status_ == CHUNK_OK; ++list) {
        u32 size = elementSize(list->type);
        if (!size) {
            status_ = CHUNK_BAD_DESCRIPTOR;
            return;
        }
        readArray(list->pointer, u64(list->count) * size, 0);
    }
}

void ChunkFile::writeList(const ChunkArray *list) {
    for (; list && list->type != 0 && status_ == CHUNK_OK; ++list) {
        u32 size = elementSize(list->type);
        if (!size) {
            status_ = CHUNK_BAD_DESCRIPTOR;
            return;
        }
        writeArray(list->pointer, u64(list->count) * size, 0);
    }
}
