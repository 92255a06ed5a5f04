// The "BV10" tagged-chunk container of game states ("PCFX") and pcfx.cfg
// ("CONFIG"): signature, kind chunk, then chunks of a 16-byte header and the
// owner's arrays. Writing goes to "<name>.TMP", which replaces the file only
// when every write succeeded.
#pragma once
#include "core/fs_node.h"

enum : int {
    CHUNK_OK = 1,
    CHUNK_FAILED = 0,
    CHUNK_WRITE_SHORT = -2,
    CHUNK_READ_SHORT = -3,
    CHUNK_BAD_DESCRIPTOR = -4,
};

enum : int { CHUNK_KIND_PCE = 0, CHUNK_KIND_PCFX = 1, CHUNK_KIND_CONFIG = 2 };
enum : u32 { CHUNK_FLAG_COMPRESSED = 0x80 };

struct ChunkArray {
    u32 type;  // 1 bytes, 2 halfwords, 3 words, 0 ends the list
    void *pointer;
    u32 count;
};

class ChunkFile {
public:
    static constexpr u32 kNameSize = 256;

    FsNode file;
    char name[kNameSize] = {};
    i32 status_ = CHUNK_OK;

    ChunkFile() = default;
    ChunkFile(const ChunkFile &) = delete;
    ChunkFile &operator=(const ChunkFile &) = delete;
    ~ChunkFile();

    // Mode 0 reads, 1 writes. 1 on success, else 0 with status 0.
    int open(const char *path, int mode, int kind);
    // Reading: 1. Writing: 1 when the file was replaced by the complete new
    // one; 0 when a write failed or the replace was refused (the old file
    // stays, the temporary is deleted, a line is logged). Status back to 1.
    int close();
    // Closes and throws away whatever was written; the old file stays.
    void closeAfterError();
    // A chunk file in memory that touches no file: written after openMemory,
    // read back from its start after rewindMemory (1, or 0 when nothing is
    // held). Compressed arrays are kept as they are. close frees the bytes.
    int openMemory(int kind);
    int rewindMemory();
    // Reading in memory: the next `size` bytes where they lie, read past as
    // readBytes would; null (nothing read) when fewer are left or on a file.
    u8 *lendMemory(u32 size);
    i32 status() const { return status_; }
    void fail() { status_ = CHUNK_FAILED; }

    // 1 header read, 2 clean end of file, 0 on error (a partial header sets -3).
    int readHeader(char tag[9], u32 *version, u32 *flags);
    void writeHeader(const char *tag, u32 version, u32 flags);
    int writeHeaderChecked(const char *tag, u32 version, u32 flags);
    void beginChunk() {}
    void endChunk() {}

    void readWords(void *destination, u32 count, u32 flags);
    void readHalves(void *destination, u32 count, u32 flags);
    void readBytes(void *destination, u32 count, u32 flags);
    void skipBytes(void *ignored, u32 bytes, u32 flags);
    void skipHalves(void *ignored, u32 count, u32 flags);
    void skipWords(void *ignored, u32 count, u32 flags);

    void writeWords(const void *source, u32 count);
    void writeHalves(const void *source, u32 count, u32 flags);
    void writeBytes(const void *source, u32 count, u32 flags);

    void readList(const ChunkArray *list);
    void writeList(const ChunkArray *list);

private:
    int writing_ = 0;
    int plain_ = 0;
    int inMemory_ = 0;
    char temp_[kNameSize] = {};  // the temporary being written
    u8 *memory_ = nullptr;
    u32 memorySize_ = 0, memoryCapacity_ = 0, memoryAt_ = 0;
    u32 put(const void *data, u32 size);
    u32 get(void *data, u32 size);
    u32 putCompressed(const void *data, u32 size, u32 *stored);
    u32 getCompressed(void *data, u32 size);
    void freeMemory();
    // The signature and the kind chunk of a new file; 0 (status failed, closed) when they fail.
    int writeKind(const char *kindText);
    void readArray(void *destination, u64 bytes, u32 flags);
    void writeArray(const void *source, u64 bytes, u32 flags);
    void discardTemp();
};
