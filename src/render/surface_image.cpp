// Pictures into surfaces: the host decodes, the core converts each row into
// the surface's own format with the colour key, the alpha mask and halving.
#include <cstring>

#include "core/host.h"
#include "render/surface.h"

namespace {

// The widest row accepted, 1024 pixels of 4 bytes; it sizes the row buffers in loadImage().
constexpr int kRowBytes = kImageMaxWidth * 4;

// Alpha plays no part, and the result never exceeds 0xFFFFFF, so a key with any higher bit set
// matches nothing.
u32 keyOf(const u8 *p) { return p[0] | p[1] << 8 | p[2] << 16; }

// One decoded row (R, G, B, A per pixel) into one surface row of n pixels.
void convertRow(u8 *out, const u8 *src, int n, i32 format, u32 key, int maskOffset) {
    for (int x = 0; x < n; ++x) {
        const u8 *p = src + x * 4;
        switch (format) {
        // The one- and two-byte formats take green alone, which serves for a grey picture, and
        // ignore key and mask.
        case SURFACE_ALPHA: out[x] = p[1]; break;
        case SURFACE_LUM_ALPHA:
            out[x * 2] = p[1] ? 255 : 0;
            out[x * 2 + 1] = p[1];
            break;
        case SURFACE_RGB:
            out[x * 3] = p[0];
            out[x * 3 + 1] = p[1];
            out[x * 3 + 2] = p[2];
            break;
        case SURFACE_RGBA:
        case SURFACE_BGRA: {
            u8 *q = out + x * 4;
            if (keyOf(p) == key) {
                q[0] = q[1] = q[2] = q[3] = 0;
                break;
            }
            bool swap = format == SURFACE_BGRA;
            q[0] = swap ? p[2] : p[0];
            q[1] = p[1];
            q[2] = swap ? p[0] : p[2];
            // The mask pixel lies maskOffset to the right in the same row: with 256, pixel 10
            // takes its alpha from the green of pixel 266.
            q[3] = maskOffset ? src[(x + maskOffset) * 4 + 1] : p[3];
            break;
        }
        default: return;
        }
    }
}

// Two decoded rows averaged in 2 x 2 blocks into one format-10 row.
void halveRows(u8 *out, const u8 *a, const u8 *b, int n, u32 key) {
    for (int x = 0; x < n; ++x) {
        const u8 *p = a + x * 8, *q = b + x * 8;
        u8 *o = out + x * 4;
        // Each output pixel covers 8 bytes of either row; 10, 20, 30 and 40 average to 25. The key
        // is tested on the averages: a block half magenta, half black becomes 127, 0, 127 and
        // isn't cleared by a magenta key.
        for (int ch = 0; ch < 4; ++ch) o[ch] = static_cast<u8>((p[ch] + p[ch + 4] + q[ch] + q[ch + 4]) >> 2);
        if (keyOf(o) == key) o[0] = o[1] = o[2] = o[3] = 0;
    }
}

}  // namespace

int Surface::loadImage(const char *path, const void *memory, u32 memoryLength, u32 colourKey, u32 flags, i32 *outWidth,
                       i32 *outHeight) {
    if (!hostImageOpen(path, memory, memoryLength)) return 0;
    i32 w = hostImageWidth(), h = hostImageHeight();
    // The width limit guards the fixed row buffers below. From here on every way out closes the
    // image.
    if (w > kImageMaxWidth || w < 1 || h < 1) {
        hostImageClose();
        return 0;
    }
    // An unsized surface takes the picture's size; one already sized keeps it, and the picture is
    // cropped to it.
    if (width == 0 || height == 0) {
        if (handle) dropHostSurface();
        if (!create(w, h, SURFACE_RGBA)) {
            hostImageClose();
            return 0;
        }
    }
    // The mask starts width pixels to the right, so the picture must be at least twice as wide as
    // the surface; 300 against 512 would reach past the row. A surface just sized from the picture
    // always loses the flag.
    if (2 * width > w) flags &= ~IMAGE_ALPHA_FROM_RIGHT_HALF;
    void *pixels = nullptr;
    int pitch = 0;
    i32 fmt = 0;
    if (!lock(&pixels, &pitch, &fmt)) {
        hostImageClose();
        return 0;
    }

    // Cleared so that a short host row never leaves stale bytes to convert.
    static_assert(kRowBytes == 4096);
    u8 rows[2][kRowBytes];
    std::memset(rows, 0, sizeof rows);
    int n = width < w ? width : w;
    int maskOffset = (flags & IMAGE_ALPHA_FROM_RIGHT_HALF) ? n : 0;
    // halveRows() writes R, G, B, A order, so the flag takes effect on that format only; the mask
    // isn't used then.
    bool halve = (flags & IMAGE_HALVE) && fmt == SURFACE_RGBA;
    i32 outRow = 0;
    // Rows come in pairs for the averaging; a height of 5 reads 2, 2 and 1, and halving leaves out
    // the single last row. Reading goes on to the last row even when the surface is full, so
    // hostImageFinish() follows a fully read picture.
    for (i32 y = 0; y < h; y += 2) {
        int inPair = h - y < 2 ? 1 : 2;
        for (int r = 0; r < inPair; ++r) {
            if (!hostImageReadRow(rows[r])) {
                unlock(0);
                hostImageClose();
                return 0;
            }
        }
        if (halve) {
            if (inPair == 2 && outRow < height) {
                int halfN = n < w / 2 ? n : w / 2;
                halveRows(static_cast<u8 *>(pixels) + static_cast<std::ptrdiff_t>(outRow) * pitch, rows[0], rows[1],
                          halfN, colourKey);
                ++outRow;
            }
            continue;
        }
        for (int r = 0; r < inPair && outRow < height; ++r, ++outRow)
            convertRow(static_cast<u8 *>(pixels) + static_cast<std::ptrdiff_t>(outRow) * pitch, rows[r], n, fmt,
                       colourKey, maskOffset);
    }
    unlock(1);
    if (gDrawList) gDrawList->forgetTexture();
    hostImageFinish();
    hostImageClose();
    if (outWidth) *outWidth = n;
    if (outHeight) *outHeight = height < h ? height : h;
    return 1;
}

// Readers of uncompressed BMP and run-length PCX files -----------------------

namespace {

// Closes the file on every return of the loaders, and counts a short read as a failure.
struct FileReader {
    u32 file = 0;
    ~FileReader() {
        if (file) hostFileClose(file);
    }
    bool read(void *buffer, u32 size) { return hostFileRead(file, buffer, size) == size; }
};

u32 le16(const u8 *p) { return p[0] | p[1] << 8; }
// The cast keeps a top byte of 128 or more from being shifted into an int's sign bit.
u32 le32(const u8 *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

// One pixel given as R, G, B into a surface pixel of the given format.
void storeRgb(u8 *q, i32 format, const u8 *rgb, u32 key, int alpha) {
    // alpha reaches only the four-byte formats, and only where the key doesn't match.
    bool keyed = keyOf(rgb) == key;
    switch (format) {
    case SURFACE_ALPHA: q[0] = rgb[1]; break;
    case SURFACE_LUM_ALPHA:
        q[0] = rgb[1] ? 255 : 0;
        q[1] = rgb[1];
        break;
    case SURFACE_RGB:
        q[0] = rgb[0];
        q[1] = rgb[1];
        q[2] = rgb[2];
        break;
    case SURFACE_RGBA:
    case SURFACE_BGRA:
        if (keyed) {
            q[0] = q[1] = q[2] = q[3] = 0;
            break;
        }
        q[0] = format == SURFACE_BGRA ? rgb[2] : rgb[0];
        q[1] = rgb[1];
        q[2] = format == SURFACE_BGRA ? rgb[0] : rgb[2];
        q[3] = static_cast<u8>(alpha);
        break;
    default: break;
    }
}

}  // namespace

int Surface::loadBmp(const char *path, u32 colourKey, u32, i32 rowOffset, u32 flags) {
    FileReader f;
    f.file = hostFileOpen(path, "rb");
    if (!f.file) return 0;
    u8 header[54];
    if (!f.read(header, sizeof header) || header[0] != 'B' || header[1] != 'M') return 0;
    // Only uncompressed 24-bit pixels pass; the rows are then read straight on from the end of
    // these 54 bytes.
    if ((le32(header + 30) & 0xFF) != 0 || (le16(header + 28) & 0xFF) != 24) return 0;
    i32 w = static_cast<i32>(le32(header + 18) & 0xFFFF);
    i32 h = static_cast<i32>(le32(header + 22) & 0xFFFF);
    if (w > kImageMaxWidth || w < 1 || h < 1) return 0;
    if ((width == 0 || height == 0) && !create(w, h, SURFACE_RGB)) return 0;
    if (2 * width > w) flags &= ~IMAGE_ALPHA_FROM_RIGHT_HALF;
    void *pixels = nullptr;
    int pitch = 0;
    i32 fmt = 0;
    if (!lock(&pixels, &pitch, &fmt)) return 0;
    int bpp = surfaceBytesPerPixel(fmt);
    // File rows are padded to a multiple of 4 bytes: 5 pixels make 15, read as 16. The widest,
    // 3072, fits the row buffer.
    u32 rowBytes = (3u * w + 3) & ~3u;
    u8 row[kImageMaxWidth * 3 + 4];
    int n = width < w ? width : w;
    int maskOffset = (flags & IMAGE_ALPHA_FROM_RIGHT_HALF) ? n : 0;
    for (i32 r = 1; r <= h; ++r) {
        if (!f.read(row, rowBytes)) {
            unlock(0);
            return 0;
        }
        // The file holds the bottom row first. rowOffset drops rows from the picture's top: with h
        // 100 and offset 20, the first row read lands on 79 and picture row 20 on 0. Rows falling
        // outside are still read, to keep the place in the file.
        i32 target = h - r - rowOffset;
        if (target < 0 || target >= height || !bpp) continue;
        u8 *out = static_cast<u8 *>(pixels) + static_cast<std::ptrdiff_t>(target) * pitch;
        for (int x = 0; x < n; ++x) {
            const u8 *b = row + x * 3;
            u8 rgb[3] = {b[2], b[1], b[0]};
            int a = maskOffset ? row[(x + maskOffset) * 3 + 1] : 255;
            storeRgb(out + x * bpp, fmt, rgb, colourKey, a);
        }
    }
    unlock(1);
    return 1;
}

int Surface::loadPcx(const char *path, u32 colourKey, i32 *outWidth, i32 *outHeight) {
    // Unlike the other readers, this one needs a surface that already has a size.
    if (width == 0 || height == 0) return 0;
    FileReader f;
    f.file = hostFileOpen(path, "rb");
    if (!f.file) return 0;
    u8 header[128];
    if (!f.read(header, sizeof header) || header[3] != 8 || header[65] != 3) return 0;
    i32 xmin = static_cast<i32>(le16(header + 4)), ymin = static_cast<i32>(le16(header + 6));
    i32 xmax = static_cast<i32>(le16(header + 8)), ymax = static_cast<i32>(le16(header + 10));
    i32 w = xmax - xmin + 1, h = ymax - ymin + 1;
    u32 lineBytes = le16(header + 66);
    // lineBytes drives the decoding below, so it must cover the w pixels used and fit a plane's
    // 4096 bytes.
    if (w < 1 || h < 1 || w > kImageMaxWidth || lineBytes < static_cast<u32>(w) || lineBytes > 4096) return 0;
    if (h > height) h = height;
    void *pixels = nullptr;
    int pitch = 0;
    i32 fmt = 0;
    if (!lock(&pixels, &pitch, &fmt)) return 0;
    u8 buffer[1024];
    u32 have = 0, at = 0;
    // Hands out the file byte by byte from a 1024-byte buffer; false means nothing more could be
    // read.
    auto next = [&](u8 *out) {
        if (at == have) {
            have = hostFileRead(f.file, buffer, sizeof buffer);
            at = 0;
            if (!have) return false;
        }
        *out = buffer[at++];
        return true;
    };
    u8 planes[3][4096];
    int n = width < w ? width : w;
    int bpp = surfaceBytesPerPixel(fmt);
    for (i32 y = 0; y < h; ++y) {
        for (int plane = 0; plane < 3; ++plane) {
            u32 filled = 0;
            while (filled < lineBytes) {
                u8 b, value;
                if (!next(&b)) {
                    unlock(0);
                    return 0;
                }
                u32 count = 1;
                value = b;
                // Two set top bits mark a run, its length in the low six: 0xC5 0x20 is five times
                // 0x20. A plain value of 0xC0 or more therefore has to be stored as a run itself.
                if ((b & 0xC0) == 0xC0) {
                    count = b & 0x3F;
                    if (!next(&value)) {
                        unlock(0);
                        return 0;
                    }
                }
                // A run is cut off at the end of its plane and never carries into the next.
                for (u32 k = 0; k < count && filled < lineBytes; ++k) planes[plane][filled++] = value;
            }
        }
        // These formats receive no pixels here, though the rows are still decoded.
        if (fmt == SURFACE_ALPHA || fmt == SURFACE_LUM_ALPHA || !bpp) continue;
        u8 *out = static_cast<u8 *>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < n; ++x) {
            u8 rgb[3] = {planes[0][x], planes[1][x], planes[2][x]};
            storeRgb(out + x * bpp, fmt, rgb, colourKey, 255);
        }
    }
    unlock(1);
    if (outWidth) *outWidth = n;
    if (outHeight) *outHeight = h;
    return 1;
}
