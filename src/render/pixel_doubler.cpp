/*
 * Doubles a picture of 32-bit pixels in both directions and smooths the edges where colours meet.
 * init creates the target surface and must come first. scale then locks source and target, passes
 * each pixel with its eight neighbours to doublePixel and writes the four returned words as a 2 x
 * 2 block. getResult hands out the target with the size of the last successful scale. A pixel is
 * sorted by which neighbours share its colour, and its corners are blended only where neighbours
 * agree with one another.
 */
#include "render/pixel_doubler.h"

#include "core/host.h"
#include "render/surface.h"

namespace {

// These are the places in the neighbour array and also the bit numbers of the mask in doublePixel:
// NW 0x01, N 0x02, NE 0x04, W 0x08, E 0x10, SW 0x20, S 0x40, SE 0x80. The case labels depend on
// this order.
enum { NW, N, NE, W, E, SW, S, SE };

// Both words are halved before the addition, so no channel carries into the next, and the masks
// drop the bit shifted in from the channel above. Halves round down: 0xFF0000 and 0x0000FF give
// 0x7F007F.
u32 mix(u32 x, u32 y) { return ((x >> 1) & 0x7F7F7F) + ((y >> 1) & 0x7F7F7F); }
// A quarter of x and three quarters of y.
u32 mix3(u32 x, u32 y) { return ((x >> 2) & 0x3F3F3F) + ((y >> 1) & 0x7F7F7F) + ((y >> 2) & 0x3F3F3F); }

}  // namespace

// Fills o with the block in the order top left, top right, bottom left, bottom right. The top byte
// of the inputs is ignored in the comparison and is 0 in the output.
void doublePixel(u32 p, const u32 *nb, u32 *o) {
    p &= 0xFFFFFF;
    u32 c[8];
    u32 mask = 0;
    for (int i = 0; i < 8; ++i) {
        c[i] = nb[i] & 0xFFFFFF;
        if (c[i] == p) mask |= 1u << i;
    }
    const u32 n = c[N], e = c[E], s = c[S], w = c[W];
    o[0] = o[1] = o[2] = o[3] = p;
    // The basic rule: where the two sides meeting at a corner have the same colour, that corner
    // becomes half centre and half that colour. The other corners keep the centre colour set
    // above.
    auto simple = [&] {
        if (n == w) o[0] = mix(p, w);
        if (n == e) o[1] = mix(p, n);
        if (w == s) o[2] = mix(p, w);
        if (e == s) o[3] = mix(p, e);
    };
    auto all = [&](u32 v) { o[0] = o[1] = o[2] = o[3] = v; };

    // clang-format off
    switch (mask) {
    case 0x00:
        // With no neighbour like the centre, two equal pairs on opposite corners are taken as a
        // diagonal band, and those corners take three quarters of the neighbour colour.
        if (n == e && w == s && e != w) {
            o[1] = mix3(p, n);
            o[2] = mix3(p, w);
        } else if (n == w && e == s && n != e) {
            o[0] = mix3(p, n);
            o[3] = mix3(p, e);
        } else {
            // The arguments are swapped against the branches above: here the centre keeps three
            // quarters, so a lone pixel is only slightly rounded.
            if (n == w) o[0] = mix3(n, p);
            if (n == e) o[1] = mix3(e, p);
            if (w == s) o[2] = mix3(w, p);
            if (e == s) o[3] = mix3(e, p);
        }
        break;
    case 0x02:
        // Only the pixel above matches, so the centre is the lower end of a line. If right, below
        // and the diagonal between them form one area, that corner takes its colour outright and
        // the corner above it three quarters, which tapers the end.
        if (e == s && s == c[SE] && e != w) {
            o[1] = mix3(p, e);
            o[3] = e;
        } else if (w == c[SW] && c[SW] == s && s != e) {
            o[0] = mix3(p, s);
            o[2] = w;
        } else {
            if (w == s) o[2] = mix(p, w);
            if (e == s) o[3] = mix(p, e);
        }
        break;
    case 0x04:
        // The top right corner is left out on purpose of the rule: the NE neighbour matches, and
        // blending there would cut the diagonal link to it.
        if (n == w) o[0] = mix(p, n);
        if (w == s) o[2] = mix(p, w);
        if (e == s) o[3] = mix(p, e);
        break;
    case 0x05:
        // The matching pixels lie only at the two upper diagonals. If the three sides between and
        // beside them agree, the whole block is blended evenly instead of corner by corner.
        if (n == w && w == e) all(mix(p, w));
        else simple();
        break;
    case 0x08:
        if (n == c[NE] && c[NE] == e && e != s && e != c[SE]) {
            o[0] = mix3(p, e);
            o[1] = n;
        } else if (e == s && s == c[SE] && e != n && e != c[NE]) {
            o[2] = mix3(p, e);
            o[3] = e;
        } else {
            if (n == e) o[1] = mix(p, e);
            if (e == s) o[3] = mix(p, e);
        }
        break;
    case 0x0c: case 0x0d: case 0x0e: case 0x0f: case 0x8e: case 0x8f:
        // W and NE both match in these masks, which makes a shallow slope. The blend runs along
        // the whole lower row, half on the left and three quarters on the right, so the step is
        // spread over two pixels.
        if (e == s) {
            o[2] = mix(p, e);
            o[3] = mix3(p, e);
        }
        break;
    case 0x10:
        if (c[NW] == n && n == w && w != s && w != c[SW]) {
            o[0] = w;
            o[1] = mix3(p, c[NW]);
        } else if (w == c[SW] && c[SW] == s && w != c[NW] && w != n) {
            o[2] = w;
            o[3] = mix3(p, w);
        } else {
            if (n == w) o[0] = mix(p, w);
            if (w == s) o[2] = mix(p, w);
        }
        break;
    case 0x11: case 0x13: case 0x15: case 0x17: case 0x33: case 0x37:
        if (w == s) {
            o[2] = mix3(p, w);
            o[3] = mix(p, w);
        }
        break;
    case 0x21:
        if (n == w && w == s) all(mix(p, w));
        else simple();
        break;
    case 0x22: case 0x23: case 0x2a: case 0x2b: case 0xaa: case 0xab:
        // The steep counterpart: N and SW match, so the blend runs down the right column instead
        // of along a row.
        if (e == s) {
            o[1] = mix(p, e);
            o[3] = mix3(p, e);
        }
        break;
    case 0x24: case 0x25: case 0xa4:
        // NE and SW match, so a diagonal line passes through the centre. Only the two corners
        // beside the line may be blended.
        if (n == w) o[0] = mix(p, n);
        if (e == s) o[3] = mix(p, e);
        break;
    case 0x26: case 0x27: case 0x2c: case 0x2d: case 0x2e: case 0x2f: case 0xa6: case 0xac: case 0xae: case 0xaf:
        if (e == s) o[3] = mix(p, e);
        break;
    case 0x30: case 0x70: case 0x71: case 0xb0: case 0xf0: case 0xf1:
        if (n == w) {
            o[0] = mix3(p, n);
            o[1] = mix(p, n);
        }
        break;
    case 0x34: case 0x35: case 0x64: case 0x65: case 0x74: case 0x75: case 0xb4: case 0xe4: case 0xf4: case 0xf5:
        if (n == w) o[0] = mix(p, n);
        break;
    case 0x40:
        if (n == c[NE] && c[NE] == e && n != w) {
            o[1] = n;
            o[3] = mix3(p, n);
        } else if (c[NW] == n && n == w && w != e) {
            o[0] = w;
            o[2] = mix3(p, n);
        } else {
            if (n == w) o[0] = mix(p, w);
            if (n == e) o[1] = mix(p, n);
        }
        break;
    case 0x41: case 0x49: case 0x4d: case 0x61: case 0x69: case 0x6d:
        if (n == e) {
            o[1] = mix3(p, n);
            o[3] = mix(p, n);
        }
        break;
    case 0x44: case 0x54: case 0x55: case 0xc4: case 0xd4: case 0xd5:
        if (n == w) {
            o[0] = mix3(p, n);
            o[2] = mix(p, n);
        }
        break;
    case 0x81: case 0x85: case 0xa1: case 0xa3:
        if (n == e) o[1] = mix(p, n);
        if (w == s) o[2] = mix(p, w);
        break;
    case 0x82: case 0x86: case 0x92: case 0x96: case 0xb2: case 0xb6:
        if (w == s) {
            o[0] = mix(p, w);
            o[2] = mix3(p, w);
        }
        break;
    case 0x83: case 0x87: case 0x91: case 0x93: case 0x95: case 0x97: case 0xb1: case 0xb3: case 0xb7:
        if (w == s) o[2] = mix(p, w);
        break;
    case 0x84:
        if (n == e && e == s) all(mix(p, n));
        else simple();
        break;
    case 0x88: case 0xa8: case 0xc8: case 0xcc: case 0xe8: case 0xec:
        if (n == e) {
            o[0] = mix(p, n);
            o[1] = mix3(p, n);
        }
        break;
    case 0x89: case 0x8d: case 0xa9: case 0xc1: case 0xc5: case 0xc9: case 0xcd: case 0xe1: case 0xe9: case 0xed:
        if (n == e) o[1] = mix(p, n);
        break;
    case 0xa0:
        if (w == e && e == s) all(mix(p, w));
        else simple();
        break;
    case 0xa5: case 0xa7: case 0xad: case 0xb5: case 0xe5:
        simple();
        break;
    case 0xff:
        break;
    default:
        // A corner is blended when its two sides agree and neither matches the centre. If one of
        // the two opposite sides matches the centre, the diagonal at this corner must also differ
        // from it: mask 0x50 allows the top left blend, while 0x51, with NW matching too, leaves
        // that corner alone.
        if (n == w && (mask & 0x0a) == 0 && ((mask & 0x50) == 0 || !(mask & 0x01))) o[0] = mix(p, n);
        if (n == e && (mask & 0x12) == 0 && ((mask & 0x48) == 0 || !(mask & 0x04))) o[1] = mix(p, n);
        if (w == s && (mask & 0x48) == 0 && ((mask & 0x12) == 0 || !(mask & 0x20))) o[2] = mix(p, w);
        if (e == s && (mask & 0x50) == 0 && ((mask & 0x0a) == 0 || !(mask & 0x80))) o[3] = mix(p, e);
        break;
    }
    // clang-format on
}

PixelDoubler::~PixelDoubler() {
    // Both surfaces are deleted whatever their reference count, so a pointer obtained from
    // getResult must not be used after this object is gone.
    for (Surface *s : {target, spare}) {
        if (!s) continue;
        s->release();
        delete s;
    }
    target = spare = nullptr;
    hostFree(buffer);
    buffer = nullptr;
}

int PixelDoubler::init() {
    if (!target) target = new Surface;
    if (!target) return 0;
    return target->create(1024, 512, SURFACE_RGBA);
}

int PixelDoubler::scale(Surface *source, i32 w, i32 h) {
    // The doubled size must fit the target: with 1024 x 512 the largest source area is 512 x 256.
    if (!source || !target || w < 2 || h < 1 || 2 * w > target->width || 2 * h > target->height) return 0;
    void *src = nullptr, *dst = nullptr;
    int srcPitch = 0, dstPitch = 0;
    i32 format = 0;
    if (!source->lockRect(&src, &srcPitch, &format, 0, 0, w, h)) return 0;
    // The format is tested first, so the target is not locked for a source of another pixel size.
    // On either failure only the source lock is held and has to be given back.
    if (surfaceBytesPerPixel(format) != 4 || !target->lockRect(&dst, &dstPitch, nullptr, 0, 0, 2 * w, 2 * h)) {
        source->unlock(0);
        return 0;
    }
    // Set only once both locks are held; a call that fails earlier leaves the size of the previous
    // result.
    outWidth = 2 * w;
    outHeight = 2 * h;
    auto at = [&](i32 x, i32 y) {
        // Coordinates outside the picture repeat the border pixel, so pixels at the edge also get
        // eight neighbours. At x = 0 the left neighbour is the pixel itself and counts as
        // matching.
        x = x < 0 ? 0 : x >= w ? w - 1 : x;
        y = y < 0 ? 0 : y >= h ? h - 1 : y;
        return static_cast<const u32 *>(src)[static_cast<std::ptrdiff_t>(y) * (srcPitch / 4) + x];
    };
    for (i32 y = 0; y < h; ++y) {
        // The pitch is in bytes and is divided by 4 to step in pixels. Source row y fills target
        // rows 2y and 2y + 1.
        u32 *top = static_cast<u32 *>(dst) + static_cast<std::ptrdiff_t>(2 * y) * (dstPitch / 4);
        u32 *bottom = top + dstPitch / 4;
        for (i32 x = 0; x < w; ++x) {
            const u32 nb[8] = {at(x - 1, y - 1), at(x, y - 1),     at(x + 1, y - 1), at(x - 1, y),
                               at(x + 1, y),     at(x - 1, y + 1), at(x, y + 1),     at(x + 1, y + 1)};
            u32 block[4];
            doublePixel(at(x, y), nb, block);
            top[2 * x] = block[0];
            top[2 * x + 1] = block[1];
            bottom[2 * x] = block[2];
            bottom[2 * x + 1] = block[3];
        }
    }
    source->unlock(0);
    target->unlock(1);
    return 1;
}

void PixelDoubler::getResult(Surface **surface, i32 *w, i32 *h) const {
    if (surface) *surface = target;
    if (w) *w = outWidth;
    if (h) *h = outHeight;
}
