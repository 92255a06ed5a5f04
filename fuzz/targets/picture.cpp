// Picture-decoder streams: KRAM filled from the input, decoded from an address
// and strip count it gives. The decoder's caller finds a segment in KRAM before
// it decodes: beyond the input a short segment starts every 16 bytes, so that
// a search or a strip that runs off the input ends there instead of walking
// the whole of KRAM.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_host.h"
#include "video/picture_decoder.h"

namespace {

u32 palette(u32 *out, u32 *cached, u32 first, u32 count, u32 *) {
    for (u32 i = 0; i < count; ++i) out[i] = cached[i] = (first + i) * 0x010101u;
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::vector<u8> kram(kPictureKramMask + 1);
    static std::vector<u32> pixels(256 * 16 * 16);
    static bool ready = (fuzz::startHost(), true);
    (void)ready;
    if (size < 4) return 0;
    static const std::vector<u8> filler = [] {
        std::vector<u8> f(kPictureKramMask + 1, 0);
        for (size_t i = 0; i < f.size(); i += 16) {
            f[i] = 0xFF;
            f[i + 1] = 0xF0;
            f[i + 3] = 0x10;
        }
        return f;
    }();
    std::memcpy(kram.data(), filler.data(), kram.size());
    size_t body = size - 4 < kram.size() ? size - 4 : kram.size();
    u32 address = (data[0] | data[1] << 8) & kPictureKramMask;
    u32 strips = 1 + data[2] % 16;
    for (size_t i = 0; i < body; ++i) kram[(address + i) & kPictureKramMask] = data[4 + i];
    mjpegDecoderInit();
    gMjpegDecoder.paletteProc = palette;
    gMjpegDecoder.swapped = data[3] & 1;
    PictureKeyRecord key{0x80, 0x80, 0x80, -16, -16, -16, -16, 16, 16, 16, 16};
    PictureFillRecord fill{0x10, 0x80, 0x80};
    u32 done = 0;
    mjpegDecodePicture(pixels.data(), kram.data(), address, strips, &key, &fill, &done);
    return 0;
}
