/*
 * Paints spans, lines, discs and rectangles into 32-bit colour words, alpha in the top byte, and
 * hands them to a Surface. create() must succeed first; until then the size is 0 x 0 and clipping
 * turns the painting calls into no-ops. Spans and lines go pixel by pixel through cover() or
 * weighted(): an empty pixel, alpha 0, takes the new colour outright, while a painted one is mixed
 * and keeps its alpha. fill(), fillDisc() and fillRect() overwrite instead.
 */
#include "render/rgba_canvas.h"

#include "core/host.h"
#include "render/surface.h"

// A repeat with the same size keeps the block and its contents. Otherwise the old block goes
// first, so a failure leaves an empty canvas.
int RgbaCanvas::create(i32 w, i32 h) {
    if (pixels && w == width && h == height) return 1;
    free();
    if (w < 1 || h < 1) return 0;
    // Counted in 64 bits, as 65536 x 16384 pixels already make 2^32 bytes. The limit also keeps
    // the i32 products width * height elsewhere below 2^30.
    u64 bytes = static_cast<u64>(w) * static_cast<u64>(h) * 4;
    if (bytes > 0xFFFFFFFFull) return 0;
    pixels = static_cast<u32 *>(hostAlloc(static_cast<u32>(bytes)));
    if (!pixels) return 0;
    width = w;
    height = h;
    return 1;
}

void RgbaCanvas::free() {
    hostFree(pixels);
    pixels = nullptr;
    width = height = 0;
}

void RgbaCanvas::fill(u32 colour) {
    for (i32 i = 0; i < width * height; ++i) pixels[i] = colour;
}

// Colour c over d with weight w (0..255); d's alpha stays.
static u32 mixRgb(u32 d, u32 c, u32 w) {
    // The weights add up to 255 and the shift divides by 256, rounding down: 200 mixed with 100 at
    // weight 128 gives 38200 >> 8 = 149.
    u32 out = d & 0xFF000000u;
    for (int s = 0; s < 24; s += 8) out |= ((((d >> s) & 0xFF) * (255 - w) + ((c >> s) & 0xFF) * w) >> 8) << s;
    return out;
}

void RgbaCanvas::cover(i32 x, i32 y, u32 c) {
    if (!inside(x, y)) return;
    u32 &d = pixels[y * width + x];
    u32 a = c >> 24;
    if (a == 255 || (d >> 24) == 0) {
        d = c;
        return;
    }
    d = mixRgb(d, c, a);
}

void RgbaCanvas::weighted(i32 x, i32 y, u32 c, i32 w) {
    if (!inside(x, y)) return;
    u32 &d = pixels[y * width + x];
    u32 wt = static_cast<u32>(w < 0 ? 0 : w > 255 ? 255 : w);
    // On an empty pixel the weight becomes the alpha, so a soft edge stays translucent. c's own
    // alpha isn't read; callers work it into w.
    if ((d >> 24) == 0) {
        d = (c & 0xFFFFFF) | wt << 24;
        return;
    }
    d = mixRgb(d, c, wt);
}

void RgbaCanvas::hline(i32 x, i32 y, i32 length, u32 colour) {
    // A negative length runs to the left and leaves out the starting pixel: x 10 with length -3
    // paints 7, 8 and 9.
    if (length < 0) {
        x += length;
        length = -length;
    }
    if (y < 0 || y >= height) return;
    i32 from = x < 0 ? 0 : x, to = x + length > width ? width : x + length;
    for (i32 i = from; i < to; ++i) cover(i, y, colour);
}

void RgbaCanvas::vline(i32 x, i32 y, i32 length, u32 colour) {
    if (length < 0) {
        y += length;
        length = -length;
    }
    if (x < 0 || x >= width) return;
    i32 from = y < 0 ? 0 : y, to = y + length > height ? height : y + length;
    for (i32 i = from; i < to; ++i) cover(x, i, colour);
}

// Both end points are painted; pixels off the canvas are skipped.
void RgbaCanvas::line(i32 x0, i32 y0, i32 x1, i32 y1, u32 colour) {
    if (x1 < x0) {
        i32 t = x0;
        x0 = x1;
        x1 = t;
        t = y0;
        y0 = y1;
        y1 = t;
    }
    i32 dx = x1 - x0, dy = y1 - y0, ady = dy < 0 ? -dy : dy, sy = dy < 0 ? -1 : 1;
    if (ady <= dx) {
        // The sign of d tells when to step y. From (0,0) to (4,2) it runs 0, 4, 0, 4, 0 and paints
        // (0,0), (1,0), (2,1), (3,1) and (4,2).
        i32 d = 2 * ady - dx;
        for (i32 x = x0, y = y0; x <= x1; ++x) {
            cover(x, y, colour);
            if (d > 0) {
                y += sy;
                d += 2 * (ady - dx);
            } else {
                d += 2 * ady;
            }
        }
    } else {
        i32 d = 2 * dx - ady;
        for (i32 i = 0, x = x0, y = y0; i <= ady; ++i, y += sy) {
            cover(x, y, colour);
            if (d > 0) {
                ++x;
                d += 2 * (dx - ady);
            } else {
                d += 2 * dx;
            }
        }
    }
}

i32 canvasLineWeight(u32 alpha, double distance) {
    double d = hostFabs(distance);
    // Full weight on the line, falling evenly to none at 1.5 pixels: distance 0.75 gives 255 - 127
    // = 128, which alpha 128 scales to 64.
    i32 cone = 255 - static_cast<i32>(255.0 * d / 1.5);
    if (cone < 0) cone = 0;  // beyond the cone's radius
    return static_cast<i32>(alpha) * cone / 255;
}

void RgbaCanvas::aaLine(i32 x0, i32 y0, i32 x1, i32 y1, u32 colour, u32 flags) {
    if (x1 < x0) {
        i32 t = x0;
        x0 = x1;
        x1 = t;
        t = y0;
        y0 = y1;
        y1 = t;
    }
    const u32 a = colour >> 24;
    i32 dx = x1 - x0, dy = y1 - y0, ady = dy < 0 ? -dy : dy, sy = dy < 0 ? -1 : 1;
    double length = hostSqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // A single point has no direction, and k would divide by zero.
    if (length == 0) {
        weighted(x0, y0, colour, static_cast<i32>(a));
        return;
    }
    const double k = 1.0 / (2.0 * length);
    if (ady <= dx) {
        // A step of one pixel up or down changes the distance to the line by dx / length. t * k is
        // the painted pixel's signed distance, positive when the line passes on the y + sy side,
        // so that neighbour is nearer by it and the other farther. A level line at full alpha gets
        // 85 on both sides.
        const double side = 2.0 * dx * k;
        i32 x = x0, y = y0;
        weighted(x, y, colour, static_cast<i32>(a));
        weighted(x, y - 1, colour, canvasLineWeight(a, side));
        weighted(x, y + 1, colour, canvasLineWeight(a, side));
        i32 d = 2 * ady - dx;
        for (i32 i = 1; i <= dx; ++i) {
            ++x;
            i32 t;
            if (d < 0) {
                t = d + dx;
                d += 2 * ady;
            } else {
                t = d - dx;
                y += sy;
                d += 2 * (ady - dx);
            }
            weighted(x, y, colour, canvasLineWeight(a, t * k));
            weighted(x, y + sy, colour, canvasLineWeight(a, side - t * k));
            weighted(x, y - sy, colour, canvasLineWeight(a, side + t * k));
        }
        return;
    }
    // Steep: the sides only where the flags ask (first, between, last pixel).
    const double side = 2.0 * ady * k;
    i32 x = x0, y = y0;
    weighted(x, y, colour, static_cast<i32>(a));
    if (flags & 1) weighted(x - 1, y, colour, canvasLineWeight(a, side));
    if (flags & 2) weighted(x + 1, y, colour, canvasLineWeight(a, side));
    i32 d = 2 * dx - ady;
    for (i32 i = 1; i <= ady; ++i) {
        y += sy;
        i32 t;
        if (d < 0) {
            t = d + ady;
            d += 2 * dx;
        } else {
            t = d - ady;
            ++x;
            d += 2 * (dx - ady);
        }
        // Bits 0-1 govern the first pixel, 2-3 those between and 4-5 the last; the lower bit of a
        // pair is the left side, the upper the right. 0x0C softens both sides but not the ends.
        u32 bits = i == ady ? flags >> 4 : flags >> 2;
        weighted(x, y, colour, canvasLineWeight(a, t * k));
        if (bits & 2) weighted(x + 1, y, colour, canvasLineWeight(a, side - t * k));
        if (bits & 1) weighted(x - 1, y, colour, canvasLineWeight(a, side + t * k));
    }
}

// Mixes colour over base beforehand and keeps base's alpha: white at alpha 0x80 over 0xFF000000
// draws in 0xFF808080.
void RgbaCanvas::aaLineOver(i32 x0, i32 y0, i32 x1, i32 y1, u32 base, u32 colour, u32 flags) {
    u32 a = colour >> 24, mixed = base & 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        u32 v = ((colour >> s) & 0xFF) * a / 255 + ((base >> s) & 0xFF) * (255 - a) / 255;
        mixed |= (v & 0xFF) << s;
    }
    aaLine(x0, y0, x1, y1, mixed, flags);
}

// Overwrites its whole square, with 0 beyond the soft edge, so anything meant to lie on or near
// the disc has to be painted after it. colour's alpha is ignored. Unfilled, it leaves a ring
// fading out 1.5 pixels either side of r.
void RgbaCanvas::fillDisc(i32 cx, i32 cy, i32 r, int filled, u32 colour) {
    i32 left = cx - r - 2, top = cy - r - 2, side = 2 * r + 4;
    for (i32 y = top < 0 ? 0 : top; y < top + side && y < height; ++y) {
        for (i32 x = left < 0 ? 0 : left; x < left + side && x < width; ++x) {
            double ddx = (x + 0.5) - (cx + 0.5), ddy = (y + 0.5) - (cy + 0.5);
            double d = hostSqrt(ddx * ddx + ddy * ddy) - r;
            u32 out;
            if (filled && d < 0) {
                out = (colour & 0xFFFFFF) | 0xFF000000u;
            } else {
                double e = hostFabs(d);
                out = e > 1.5 ? 0 : (colour & 0xFFFFFF) | static_cast<u32>((1.5 - e) * 255 / 1.5) << 24;
            }
            pixels[y * width + x] = out;
        }
    }
}

void RgbaCanvas::copyTo(Surface *surface) {
    if (!surface || !pixels) return;
    // Red and blue are swapped in the canvas itself, 0xFF112233 becoming 0xFF332211, and its words
    // stay that way afterwards.
    if (surface->format() == SURFACE_BGRA)
        for (i32 i = 0; i < width * height; ++i) {
            u32 p = pixels[i];
            pixels[i] = (p & 0xFF00FF00u) | (p & 0xFF) << 16 | ((p >> 16) & 0xFF);
        }
    surface->writePixels(0, 0, width, height, pixels);
}

void RgbaCanvas::frame(i32 x, i32 y, i32 w, i32 h, u32 colour) {
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    // The rows and columns are laid so that they share no pixel; cover() would blend a translucent
    // colour twice at the corners.
    if (w < 3) {
        if (w > 0) vline(x, y, h, colour);
        if (w == 2) vline(x + 1, y, h, colour);
        return;
    }
    if (h > 0) hline(x, y, w, colour);
    if (h > 1) hline(x, y + h - 1, w, colour);
    if (h > 2) {
        vline(x, y + 1, h - 2, colour);
        vline(x + w - 1, y + 1, h - 2, colour);
    }
}

void RgbaCanvas::fillRect(i32 x, i32 y, i32 w, i32 h, u32 colour) {
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    for (i32 j = y < 0 ? 0 : y; j < y + h && j < height; ++j)
        for (i32 i = x < 0 ? 0 : x; i < x + w && i < width; ++i) pixels[j * width + i] = colour;
}

void RgbaCanvas::plotAA(i32 x, i32 y, u32 colour, double fade) {
    // fade 0 keeps the full weight and 1 none; 0.5 keeps 255 - 127 = 128.
    i32 keep = 255 - static_cast<i32>(255 * (fade < 0 ? 0 : fade > 1 ? 1 : fade));
    i32 weight = static_cast<i32>(colour >> 24) * keep / 255;
    weighted(x, y, colour, weight);
}

void RgbaCanvas::blendPixel(u32, i32 x, i32 y, u32 colour) { cover(x, y, colour); }
