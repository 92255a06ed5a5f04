#include "core/chunk_file.h"

#include <cstring>

#include "core/log.h"
#include "core/text_utils.h"

namespace {

const char kSignature[4] = {'B', 'V', '1', '0'};
const char *const kKindNames[] = {"PCE", "PCFX", "CONFIG"};

const char *kindName(int kind) { return (kind >= 0 && kind <= 2) ? kKindNames[kind] : nullptr; }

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
    status_ = CHUNK_OK;
}

int ChunkFile::tempName(char *out, u32 size) const {
    return copyText(out, size, name) && appendText(out, size, ".TMP");
}

int ChunkFile::open(const char *path, int mode, int kind) {
    if (file.isOpen()) closeAfterError();
    name[0] = 0;
    writing_ = 0;
    plain_ = 0;
    const char *fileMode = mode == 0 ? "rb" : mode == 1 ? "wb" : nullptr;
    // The temporary's name must fit as well; a cut name would be another file.
    char temp[kNameSize];
    if (!fileMode || !copyText(name, kNameSize, path) || !tempName(temp, kNameSize)) {
        name[0] = 0;
        status_ = CHUNK_FAILED;
        return 0;
    }
    if (!file.open(mode == 1 ? temp : name, fileMode)) {
        name[0] = 0;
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
    u8 header[16];
    if (writing_) {
        encodeHeader(header, kindText, 0x100, 0);
        if (file.write(kSignature, 4) != 4 || file.write(header, 16) != 16) {
            closeAfterError();
            status_ = CHUNK_FAILED;
            return 0;
        }
        return 1;
    }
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
    char temp[kNameSize];
    if (tempName(temp, kNameSize) && hostPathType(temp) == 1) hostFileDelete(temp);
}

int ChunkFile::close() {
    int result = 1;
    if (file.isOpen()) {
        file.close();
        if (writing_) {
            char temp[kNameSize];
            if (status_ != CHUNK_OK || !tempName(temp, kNameSize) || !hostFileReplace(temp, name)) {
                logLine("couldn't write %s", name);
                discardTemp();
                result = 0;
            }
        }
    }
    writing_ = 0;
    status_ = CHUNK_OK;
    return result;
}

void ChunkFile::closeAfterError() {
    if (file.isOpen()) {
        file.close();
        if (writing_) discardTemp();
    }
    writing_ = 0;
    status_ = CHUNK_OK;
}

int ChunkFile::readHeader(char tag[9], u32 *version, u32 *flags) {
    if (status_ != CHUNK_OK) return 0;
    u8 header[16];
    u32 got = file.read(header, 16);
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
    if (file.write(header, 16) != 16) status_ = CHUNK_WRITE_SHORT;
}

int ChunkFile::writeHeaderChecked(const char *tag, u32 version, u32 flags) {
    writeHeader(tag, version, flags);
    return status_ == CHUNK_OK;
}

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
    u32 got = (flags & CHUNK_FLAG_COMPRESSED) ? file.readCompressed(destination, size, 0) : file.read(destination, size);
    if (got != size) status_ = CHUNK_READ_SHORT;
}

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
            if (file.read(scratch, piece) != piece) {
                status_ = CHUNK_READ_SHORT;
                return;
            }
            bytes -= piece;
        }
        return;
    }
    void *scratch = hostAlloc(bytes);
    if (!scratch) {
        status_ = CHUNK_READ_SHORT;
        return;
    }
    if (file.readCompressed(scratch, bytes, 0) != bytes) status_ = CHUNK_READ_SHORT;
    hostFree(scratch);
}

void ChunkFile::skipHalves(void *ignored, u32 count, u32 flags) {
    if (u64(count) * 2 > 0xFFFFFFFFull) status_ = CHUNK_BAD_DESCRIPTOR;
    else skipBytes(ignored, count * 2, flags);
}

void ChunkFile::skipWords(void *ignored, u32 count, u32) {
    if (u64(count) * 4 > 0xFFFFFFFFull) status_ = CHUNK_BAD_DESCRIPTOR;
    else skipBytes(ignored, count * 4, 0);
}

void ChunkFile::writeArray(const void *source, u64 bytes, u32 flags) {
    if (status_ != CHUNK_OK || bytes == 0) return;
    if (!source || bytes > 0xFFFFFFFFull) {
        status_ = CHUNK_WRITE_SHORT;
        return;
    }
    u32 size = static_cast<u32>(bytes);
    if (flags & CHUNK_FLAG_COMPRESSED) {
        u32 stored = 0;
        u32 result = file.writeCompressed(source, size, &stored);
        if (result == 0 || result != stored) status_ = CHUNK_WRITE_SHORT;
    } else if (file.write(source, size) != size) {
        status_ = CHUNK_WRITE_SHORT;
    }
}

void ChunkFile::writeWords(const void *source, u32 count) { writeArray(source, u64(count) * 4, 0); }

void ChunkFile::writeHalves(const void *source, u32 count, u32 flags) { writeArray(source, u64(count) * 2, flags); }

void ChunkFile::writeBytes(const void *source, u32 count, u32 flags) { writeArray(source, count, flags); }

static u32 elementSize(u32 type) { return type == 1 ? 1 : type == 2 ? 2 : type == 3 ? 4 : 0; }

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
