/*
 * Decodes PNG pictures into one shared RGBA buffer, copies rows out of it, and encodes surface
 * pixels as PNG files. imageOpen stores a picture that the size and read calls use until
 * imageClose or the next imageOpen drops it. imageReadRow moves a cursor through the rows, while
 * imageRead copies the whole picture and leaves the cursor alone. The shared picture has no lock,
 * so calls on it must not overlap between threads. savePng does not touch it.
 */
#include "render/image_png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "files/atomic_file.h"
#include "files/paths.h"
#include "input/controller_pictures.h"
#include "render/soft_render.h"

namespace render {

namespace {

constexpr u32 kMaxImageSide = 16384;
// Tighter than the side limit alone: 4096 x 4096 just fits, and a picture 16384 wide may be at
// most 1024 high.
constexpr u64 kMaxImagePixels = 16ull << 20;  // 64 MB decoded
constexpr long kMaxFileBytes = 64l << 20;

struct OpenImage {
    bool open = false;
    u32 width = 0, height = 0;
    std::vector<u8> rgba;
    // The row imageReadRow hands out next; there is no rewind other than opening the picture
    // again.
    u32 nextRow = 0;
};

OpenImage gImage;

bool readFile(const std::string &path, std::vector<u8> &out) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    // The test size > 0 turns away an empty file as well as the -1 of a failed seek or ftell.
    ok = ok && size > 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    // fclose stands first so that it runs even when ok is already false; the other way round the
    // file would stay open.
    return std::fclose(f) == 0 && ok;
}

// The whole picture is decoded at open, so a damaged file fails there and
// the rows are only handed out afterwards.
bool decode(const u8 *data, size_t size, OpenImage &img) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified interface wants the structure zeroed and the version set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the limits below are checked before memory for the pixels is
    // taken.
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide ||
        static_cast<u64>(image.width) * image.height > kMaxImagePixels) {
        // After a successful start the structure owns decoder memory, which an early return has to
        // release.
        png_image_free(&image);
        return false;
    }
    // Whatever the file's own colour type, the pixels come out as 4 bytes each; the row size of
    // width * 4 in the read calls relies on this.
    image.format = PNG_FORMAT_RGBA;
    img.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, img.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    img.width = image.width;
    img.height = image.height;
    return true;
}

}  // namespace

std::string hostPathFromCore(const char *path) {
    char posix[kHostPathMax];
    return corePathToPosix(path, posix, sizeof posix) ? std::string(posix) : std::string();
}

int imageOpen(const char *path, const void *memory, u32 memoryLength) {
    // The old picture goes first, so after a failed open none is open and the size calls answer 0.
    imageClose();
    OpenImage img;
    bool ok;
    const u8 *builtIn = nullptr;
    u32 builtInSize = 0;
    // Built-in names are tried before the path is converted to a file path. The memory block is
    // used only when path is null.
    if (linuxhost::builtInPicture(path, &builtIn, &builtInSize)) {
        ok = decode(builtIn, builtInSize, img);
    } else if (path) {
        std::vector<u8> bytes;
        std::string posix = hostPathFromCore(path);
        ok = !posix.empty() && readFile(posix, bytes) && decode(bytes.data(), bytes.size(), img);
    } else {
        ok = memory && memoryLength && decode(static_cast<const u8 *>(memory), memoryLength, img);
    }
    if (!ok) return 0;
    img.open = true;
    // Stored only after a full decode, so a half-decoded picture is never visible to the read
    // calls.
    gImage = std::move(img);
    return 1;
}

int imageWidth() { return gImage.open ? static_cast<int>(gImage.width) : 0; }
int imageHeight() { return gImage.open ? static_cast<int>(gImage.height) : 0; }

int imageRead(u8 *const *rows) {
    if (!gImage.open || !rows) return 0;
    size_t rowBytes = static_cast<size_t>(gImage.width) * 4;
    for (u32 y = 0; y < gImage.height; ++y)
        if (!rows[y]) return 0;
    // Runs only after all row pointers were checked, so a null among them leaves every row
    // unwritten. Each row must have room for width * 4 bytes.
    for (u32 y = 0; y < gImage.height; ++y) std::memcpy(rows[y], gImage.rgba.data() + rowBytes * y, rowBytes);
    return 1;
}

// Answers 0 once the rows are used up: for a picture 2 rows high the third call copies nothing.
int imageReadRow(void *row) {
    if (!gImage.open || !row || gImage.nextRow >= gImage.height) return 0;
    size_t rowBytes = static_cast<size_t>(gImage.width) * 4;
    std::memcpy(row, gImage.rgba.data() + rowBytes * gImage.nextRow, rowBytes);
    ++gImage.nextRow;
    return 1;
}

// Decoding already ended in imageOpen, so nothing is left to do; the picture stays open until
// imageClose.
void imageFinish() {}

void imageClose() { gImage = OpenImage{}; }

int savePng(const std::string &path, const void *pixels, int pitch, int width, int height, int horizontalScale,
            int format) {
    // A format outside this list gives 0 and is refused by the check below.
    int bpp = format == SURFACE_ALPHA                              ? 1
              : format == SURFACE_LUM_ALPHA                        ? 2
              : format == SURFACE_RGB                              ? 3
              : (format == SURFACE_RGBA || format == SURFACE_BGRA) ? 4
                                                                   : 0;
    // Each picture pixel is horizontalScale texels wide in the surface (low
    // dot clocks are drawn widened): the PNG takes the first texel of each.
    if (!pixels || !bpp || width < 1 || height < 1 || width > 16384 || height > 16384 || horizontalScale < 1 ||
        horizontalScale > 8 || pitch < width * horizontalScale * bpp || path.empty())
        return 0;
    int outWidth = width;
    int texels = width * horizontalScale;
    std::vector<u8> rgb(static_cast<size_t>(outWidth) * height * 3);
    std::vector<u32> line(texels);
    for (int y = 0; y < height; ++y) {
        convertToRgba(static_cast<const u8 *>(pixels) + static_cast<size_t>(y) * pitch, format, texels, line.data());
        u8 *o = rgb.data() + static_cast<size_t>(y) * outWidth * 3;
        for (int x = 0; x < width; ++x, o += 3) {
            // With horizontalScale 2, picture pixel 3 is taken from texel 6 and texel 7 is
            // skipped.
            u32 c = line[static_cast<size_t>(x) * horizontalScale];
            // Red is the lowest byte: 0xFF336699 is written as 0x99, 0x66, 0x33, and the top byte
            // is dropped because the PNG has no alpha.
            o[0] = c & 0xFF;
            o[1] = (c >> 8) & 0xFF;
            o[2] = (c >> 16) & 0xFF;
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(outWidth);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Encoded in memory first: the library removes the file it fails to write,
    // and the path may be a link or a file the user keeps.
    png_alloc_size_t bytes = 0;
    // A libpng macro that takes image and bytes by name and stores the needed size in bytes; no
    // output is kept yet.
    if (!png_image_write_get_memory_size(image, bytes, 0, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return 0;
    }
    std::vector<u8> encoded(bytes);
    // bytes goes in as the room in the buffer and comes back as the length written, so the save
    // below uses it and not encoded.size().
    int ok = png_image_write_to_memory(&image, encoded.data(), &bytes, 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    // If encoding failed the file is not touched at all.
    return ok && linuxhost::writeFileReplacing(path, encoded.data(), bytes, nullptr) ? 1 : 0;
}

}  // namespace render
