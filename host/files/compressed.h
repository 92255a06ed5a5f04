// Compressed blocks of the file slots: a 12-byte header, then a zlib stream.
//   bytes 0-3  "PCZ1"
//   bytes 4-7  unpacked size (little-endian)
//   bytes 8-11 packed size, the zlib bytes that follow (little-endian)
#pragma once
#include <cstddef>
#include <cstdio>

#include "core/types.h"

constexpr u32 kCompressedHeaderSize = 12;

// Writes one block at the file position; the bytes written (header included), 0 on failure.
u32 compressedWrite(std::FILE *file, const void *data, u32 size);

// The zlib stream's check value (Adler-32) of the bytes.
u32 compressedChecksum(const void *data, std::size_t size);

// Reads one block into buffer (capacity size); the unpacked bytes, or 0 when the
// header is damaged, the block would not fit or the stream does not unpack to
// the size its header gives. Never writes past buffer + size.
u32 compressedRead(std::FILE *file, void *buffer, u32 size);
