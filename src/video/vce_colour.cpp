// YuvColour to host pixels with the user's picture adjustments.
#include "core/host.h"
#include "video/vce.h"

namespace {

// Turns colour words into host pixels in either byte order. All conversion goes through
// vceConvert, which applies the picture adjustments; the corrected variants then pass the finished
// pixel to vceCorrectPixel, which does nothing while no correction is folded. vcePaletteToHost
// keeps converted palettes up to date by comparing words with a cache. Since a changed adjustment
// leaves those words equal, adjustGeneration must move with every change to the conversion, or
// stale colours would stay in use.
inline u32 clampByte(float v) {
    if (v <= 0.0f) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<u32>(v);
}

inline float clampUnit(float v) {
    if (v < 0.0f) return 0.0f;
    if (v > 1.0f) return 1.0f;
    return v;
}

// Moves a component away from or towards luma, with 0.5 as neutral. For x 0.8 and luma 0.5,
// saturation 1 doubles the distance to give 1.1, and saturation 0 gives 0.5, which is grey.
inline float adjustComponentSaturation(float x, float luma, float saturation) {
    float dx = (luma - x) / 50.0f;
    if (saturation >= 0.5f) return x - dx * ((saturation - 0.5f) * 100.0f);
    return x + dx * ((0.5f - saturation) * 100.0f);
}

}  // namespace

u32 vceConvert(const Vce *vce, u32 colour, u32 alpha, int swapped) {
    // U and V have four bits each, placed in the high nibble of a byte before 128 is taken off.
    // Nibble 8 therefore means no colour: 0x8088 becomes 128 in all three components.
    float y = static_cast<float>((colour >> 8) & 0xFF);
    float u = static_cast<float>(static_cast<i32>(colour & 0xF0) - 128);
    float v = static_cast<float>(static_cast<i32>((colour & 0x0F) << 4) - 128);
    float r = y + 1.402f * v;
    float g = y - 0.34414f * u - 0.71414f * v;
    float b = y + 1.772f * u;
    u32 red, green, blue;
    u32 flags = vce->adjustFlags & 0xF;
    if (flags == 0) {
        red = clampByte(r);
        green = clampByte(g);
        blue = clampByte(b);
    } else {
        float c[3] = {clampUnit(r / 255.0f), clampUnit(g / 255.0f), clampUnit(b / 255.0f)};
        if (flags & 1) {
            for (float &x : c) x = static_cast<float>(hostPow(x, vce->gamma));
        }
        // Contrast turns about the middle: at 1.2, 0.75 becomes 0.8 and 0.5 stays. Results may
        // leave 0 to 1 here and in the saturation step; the clamp after brightness brings them
        // back.
        for (float &x : c) x = (x - 0.5f) * vce->contrast + 0.5f;
        if (flags & 2) {
            float luma = 0.298954f * c[0] + 0.586434f * c[1] + 0.114612f * c[2];
            for (float &x : c) x = adjustComponentSaturation(x, luma, vce->saturation);
        }
        u32 out[3];
        for (int k = 0; k < 3; k++) {
            float x = clampUnit(c[k] * vce->brightness);
            out[k] = static_cast<u32>(x * 255.0f);
        }
        red = out[0];
        green = out[1];
        blue = out[2];
    }
    if (swapped) return blue | green << 8 | red << 16 | alpha << 24;
    return red | green << 8 | blue << 16 | alpha << 24;
}

// The frame pass's blend, s + round(d * a / 255) per colour byte, saturated,
// the alpha byte kept; transparent pixels stay as they are.
u32 vceCorrectPixel(const Vce *vce, u32 pixel) {
    const u32 c = vce->correctionFolded;
    if (!c || !(pixel >> 24)) return pixel;
    // With c = 64, a is 192: byte 200 gives x = 38528, the shifts divide by 255 with rounding to
    // 151, and v is 215. Byte 255 gives 64 + 192 = 256, which is why the sum needs the cap.
    const u32 a = 256 - c;
    u32 out = pixel & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const u32 x = ((pixel >> shift) & 0xFF) * a + 128;
        const u32 v = c + ((x + (x >> 8)) >> 8);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

u32 vceConvertCorrected(const Vce *vce, u32 colour, u32 alpha, int swapped) {
    return vceCorrectPixel(vce, vceConvert(vce, colour, alpha, swapped));
}

u32 vceYuvToHost(const Vce *vce, u32 colour, int opaque) {
    return vceConvertCorrected(vce, colour, opaque ? 0xFF : 0, 0);
}

u32 vceYuvToHostSwapped(const Vce *vce, u32 colour, int opaque) {
    return vceConvertCorrected(vce, colour, opaque ? 0xFF : 0, 1);
}

u32 vcePaletteToHost(const Vce *vce, u32 *out, u32 *cached, u32 first, u32 pixelMode, u32 *generationSlot) {
    u32 blockMask, blockSize, blocks;
    switch (pixelMode) {
    case 1:
        blockMask = 3;
        blockSize = 4;
        blocks = 1;
        break;
    case 2:
    case 16:
        blockMask = 15;
        blockSize = 16;
        blocks = 1;
        break;
    case 17:
        blockMask = 31;
        blockSize = 32;
        blocks = 1;
        break;
    case 18:
        blockMask = 63;
        blockSize = 64;
        blocks = 1;
        break;
    case 19:
        blockMask = 127;
        blockSize = 128;
        blocks = 1;
        break;
    case 9:
        blockMask = 3;
        blockSize = 4;
        blocks = 16;
        break;
    case 10:
        blockMask = 15;
        blockSize = 16;
        blocks = 16;
        break;
    case 4:
    case 5: return 0;
    default:
        blockMask = 255;
        blockSize = 256;
        blocks = 1;
        break;
    }
    int force = 0;
    // Equal words do not prove equal pixels once the adjustments or the folded correction changed,
    // so a new generation converts every entry. Without a slot only changed words are converted.
    if (generationSlot && *generationSlot != vce->adjustGeneration) {
        *generationSlot = vce->adjustGeneration;
        force = 1;
    }
    int format = hostPreferredFormat(10);
    if (format != 10 && format != 11) return 0;
    int swapped = format == 11;
    const bool picture = pixelMode >= 16 && pixelMode <= 19;
    // Blocks of 4 entries can reach 16 x 4 = 64 entries; 16 x 16 = 256 at most.
    u32 changed = 0;
    for (u32 b = 0; b < blocks; b++) {
        for (u32 e = 0; e < blockSize; e++) {
            u32 k = b * blockSize + e;
            // The index wraps within 512 entries. In mode 9, k = 20 is entry 0 of block 5: it
            // becomes transparent, and a change there sets bit 5 of the result.
            u32 word = vce->palette[(first + k) & 0x1FF];
            if (!force && word == cached[k]) continue;
            cached[k] = word;
            // The picture's run-length colours never carry the correction.
            out[k] = picture ? vceConvert(vce, word, (k & blockMask) ? 0xFF : 0, swapped)
                             : vceConvertCorrected(vce, word, (k & blockMask) ? 0xFF : 0, swapped);
            changed |= 1u << b;
        }
    }
    return changed;
}

int vceSetAdjustments(Vce *vce, float gamma, float saturation, float contrast, float brightness) {
    if (vce->gamma == gamma && vce->saturation == saturation && vce->contrast == contrast && vce->brightness == brightness)
        return 0;
    vce->gamma = gamma;
    vce->saturation = saturation;
    vce->contrast = contrast;
    vce->brightness = brightness;
    // Any set bit leaves the plain path in vceConvert. Contrast and brightness are then applied
    // without a test of their own bits, as 1.0 is neutral for both.
    vce->adjustFlags = (gamma != 1.0f ? 1u : 0u) | (saturation != 0.5f ? 2u : 0u) | (contrast != 1.0f ? 4u : 0u) |
                       (brightness != 1.0f ? 8u : 0u);
    vce->adjustGeneration++;
    return 1;
}
