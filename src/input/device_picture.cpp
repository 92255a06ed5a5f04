/*
 * Loads a device's picture with its labelled regions, draws it scaled into a box and finds the
 * label under a point. textureLoadImage fills a Texture from a host image, DevicePicture::load
 * builds a list of region textures and ties each to its input, and drawDevicePicture fits the
 * whole into the box with fitPicture. InputDevice::hitTest repeats the same fit and the same
 * labelBox calculation, so a change to the placement must reach both or clicks will miss the
 * labels. The label font is shared by drawing and hit testing.
 */
#include "input/input_device.h"

#include <cstring>

#include "gui/gui_host.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "render/surface.h"
#include "input/action_codes.h"

namespace {

LabelFont *gLabelFont;

// The labels' font: the one handed in, else the GUI's font of kind 0, size 7.
struct LabelWriter {
    LabelFont *own = nullptr;
    Font *gui = nullptr;
    i32 measure(const char *text) const { return own ? own->measure(text) : gui->measure(text); }
    i32 lineHeight() const { return own ? own->lineHeight() : gui->lineHeight(); }
    void draw(i32 x, i32 y, const char *text, u32 colour, i32 alpha) const {
        if (own) own->draw(x, y, text, colour, alpha);
        else gui->drawColoured(x, y, text, &colour, alpha);
    }
};

// The LabelWriter methods use `gui` untested when `own` is null, so they may be called only after
// this has returned true.
bool labelWriter(LabelWriter *out) {
    out->own = gLabelFont;
    out->gui = nullptr;
    return gLabelFont || (guiGetFont(&out->gui, FONT_TEXT, FONT_SIZE_SMALL) && out->gui);
}

constexpr i32 kMargin = 4;
// Measured as well as drawn, so an unbound input still gets a box that hitTest can find.
constexpr char kUnbound[] = "  ...  ";

// s is a scale in 1/256 steps, 256 being full size. The shift rounds down, also below zero: at s =
// 128, 101 becomes 50 and -101 becomes -51.
i32 scaled(i32 s, i32 p) { return (s * p) >> 8; }

i32 absolute(i32 v) { return v < 0 ? -v : v; }

// Valid only for textures in DevicePicture::regions. The `source` of the picture's own image
// points to a HostDevicePicture, which this cast would misread.
const HostDeviceRegion *regionOf(const Texture *t) { return static_cast<const HostDeviceRegion *>(t->source); }

// Must be checked before drawRegionLabel or a hit test, which use region->input without a null
// test; it is null when no input has the region's id.
bool labelled(const Texture *region) {
    const HostDeviceInput *in = region->input;
    return in && (in->kind == INPUT_AXIS || in->kind == INPUT_HAT || in->kind == INPUT_BUTTON);
}

const char *labelText(const HostDeviceInput *in) {
    const NamedControl *c = in->control;
    return c ? c->name() : kUnbound;
}

// A region's label box for a picture drawn with its origin at (ox, oy),
// pushed left or right into clip's horizontal span.
Rect labelBox(const HostDeviceRegion *r, i32 ox, i32 oy, i32 s, i32 clipLeft, i32 clipRight, const LabelWriter &font,
              const char *text) {
    i32 areaLeft = ox + scaled(s, r->left), areaTop = oy + scaled(s, r->top);
    // Sizes come from the scaled edges, not from a scaled width, so rounding can't move the right
    // edge. At s = 128, edges 1 and 4 become 0 and 2, a width of 2, where scaling the width 3
    // would give 1.
    i32 areaWidth = ox + scaled(s, r->right) - areaLeft, areaHeight = oy + scaled(s, r->bottom) - areaTop;
    // The 4 extra pixels are a 2-pixel border on each side, matching the + 2 offsets at which
    // drawRegionLabel writes the text.
    i32 w = font.measure(text) + 4, h = font.lineHeight() + 4;
    // Bit 1 aligns left, bit 2 right, neither centres, and left wins if both are set. For an area
    // 100 wide and a box 50 wide, dx is 0, 50 or 25. A box wider than its area gets a negative dx
    // and overhangs.
    i32 dx = (r->alignment & 1) ? 0 : (r->alignment & 2) ? areaWidth - w : (areaWidth - w) / 2;
    i32 dy = (r->alignment & 4) ? 0 : (r->alignment & 8) ? areaHeight - h : (areaHeight - h) / 2;
    i32 left = areaLeft + dx, top = areaTop + dy;
    // With the right limit at 100, a box 30 wide at 80 moves to 70. Only one side is corrected, so
    // a box wider than the span that ran past the right limit ends there and overhangs on the
    // left.
    if (left + w > clipRight) left -= left + w - clipRight;
    else if (left < clipLeft) left = clipLeft;
    return {left, top, left + w, top + h};
}

void drawLeaderLine(const HostDeviceRegion *r, i32 ox, i32 oy, i32 s, i32 alpha) {
    // The count comes from the region's data, so it is cut to the size of the local arrays below.
    u32 count = r->pointCount > LEADER_POINTS_MAX ? LEADER_POINTS_MAX : r->pointCount;
    if (count < 2) return;
    i32 px[LEADER_POINTS_MAX], py[LEADER_POINTS_MAX];
    for (u32 i = 0; i < count; ++i) {
        px[i] = ox + scaled(s, r->points[i][0]);
        py[i] = oy + scaled(s, r->points[i][1]);
    }
    const u32 colours[2] = {0xf0000000u, 0xf0ffffffu};
    DrawList &dl = *gDrawList;
    dl.blendForColours(colours, alpha, 2);
    dl.begin(PRIM_LINES);
    dl.setColour(colours[0], alpha);
    // First pass, the dark outline. Each flat or steep segment gets a dark line on either side and
    // one along it that is a pixel longer at both ends.
    for (u32 i = 1; i < count; ++i) {
        i32 x0 = px[i - 1], y0 = py[i - 1], x1 = px[i], y1 = py[i];
        i32 dx = absolute(x0 - x1), dy = absolute(y0 - y1);
        if (dy < dx) {
            // Points away from the other end: for x0 = 10 and x1 = 20, d is -1 and the line runs
            // from 9 to 21.
            i32 d = x1 <= x0 ? 1 : -1;
            dl.line(x0, y0 - 1, x1, y1 - 1);
            dl.line(x0, y0 + 1, x1, y1 + 1);
            dl.line(x0 + d, y0, x1 - d, y1);
        } else if (dy > dx) {
            dl.line(x0 - 1, y0, x1 - 1, y1);
            dl.line(x0 + 1, y0, x1 + 1, y1);
            if (y0 < y1) dl.line(x0, y0 - 1, x1, y1 + 1);
            else dl.line(x0, y0 + 1, x1, y1 - 1);
        } else {
            dl.line(x0, y0, x1, y1);
        }
    }
    dl.setColour(colours[1], alpha);
    // The light line is a second pass over all segments, so that the dark edge of one segment
    // can't cover the light core of its neighbour at a joint.
    for (u32 i = 1; i < count; ++i) dl.line(px[i - 1], py[i - 1], px[i], py[i]);
    dl.end();
}

void drawRegionLabel(const Texture *region, i32 ox, i32 oy, const Rect &clip, const u32 *colours, i32 alpha, i32 s) {
    const HostDeviceRegion *r = regionOf(region);
    // Drawn before the box, so the box covers the part of the line that runs under it. The line
    // needs no font and appears even if the label can't be drawn.
    drawLeaderLine(r, ox, oy, s, alpha);
    LabelWriter font;
    if (!labelWriter(&font)) return;
    const char *text = labelText(region->input);
    Rect box = labelBox(r, ox, oy, s, clip.left, clip.right, font, text);
    i32 w = box.right - box.left, h = box.bottom - box.top;
    DrawList &dl = *gDrawList;
    dl.blendForColour(0xc0000000u, alpha);
    dl.begin(PRIM_RECTS);
    dl.setColour(0xc0000000u, alpha);
    dl.fillRect(box.left, box.top, w, h);
    dl.end();
    dl.blendForThemeMask(0xa0, alpha);
    dl.begin(PRIM_LINES);
    dl.setThemeColour(7, alpha);
    // The frame lies one pixel outside the filled box, so it isn't part of the rectangle that
    // hitTest checks.
    dl.hline(box.left - 1, box.top + h, w + 2);
    dl.vline(box.left + w, box.top - 1, h + 2);
    dl.setThemeColour(5, alpha);
    dl.hline(box.left - 1, box.top - 1, w + 2);
    dl.vline(box.left - 1, box.top - 1, h + 2);
    dl.end();
    const NamedControl *c = region->input->control;
    bool hotkey = c && actionClass(c->actionCode()) == ACTION_HOTKEY;
    // colours[1] is for inputs bound to a hotkey; colours[0] serves pad functions and unbound
    // inputs.
    font.draw(box.left + 2, box.top + 2, text, hotkey ? colours[1] : colours[0], alpha);
}

}  // namespace

// Keeps only the pointer, so the font must stay alive until another is set. Null switches the
// labels back to the GUI font.
void setDeviceLabelFont(LabelFont *font) { gLabelFont = font; }
LabelFont *deviceLabelFont() { return gLabelFont; }

int Texture::create(i32 width, i32 height) {
    // Done before the size checks, so the old image is gone even when the new size is refused.
    free();
    if (width <= 0 || height <= 0) return 0;
    if (width > static_cast<i32>(TEXTURE_MAX_SIDE) || height > static_cast<i32>(TEXTURE_MAX_SIDE)) return 0;
    imageWidth = width;
    imageHeight = height;
    if (!surface) surface = new Surface();
    if (!surface) return 0;
    // Looks for the smallest square with a power-of-two side that holds the image: 100 x 40 gets
    // 128 x 128. If the surface can't be made at that side, the next larger one is tried.
    for (i32 side = 32; side <= static_cast<i32>(TEXTURE_MAX_SIDE); side *= 2) {
        if (side < width || side < height) continue;
        if (!surface->create(side, side, SURFACE_RGBA)) continue;
        surface->setFilter(1);
        textureWidth = textureHeight = side;
        return 1;
    }
    return 0;
}

int Texture::lock() {
    // Locks aren't counted: a second call just returns 1, and a single unlock ends the lock for
    // both callers. Without a surface the result is 0.
    if (!surface || locked) return locked;
    void *p = nullptr;
    int rowBytes = 0;
    if (!surface->lock(&p, &rowBytes, nullptr) || !p) return 0;
    locked = 1;
    pixels = static_cast<u8 *>(p);
    pitch = rowBytes;
    // Row pointers spare the image reader from knowing the pitch. They hold only while the surface
    // is locked, so unlock resets them.
    for (i32 i = 0; i < textureHeight; ++i) rows[i] = pixels + static_cast<std::ptrdiff_t>(i) * pitch;
    return 1;
}

void Texture::unlock() {
    if (!locked) return;
    surface->unlock(1);
    locked = 0;
    pixels = nullptr;
    pitch = 0;
    for (u8 *&row : rows) row = nullptr;
}

void Texture::clear() {
    if (locked) std::memset(pixels, 0, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(textureHeight));
}

// Can be called repeatedly, since a null surface skips the release. A lock still held is ended
// before the surface is released and deleted.
void Texture::free() {
    if (surface) {
        if (locked) surface->unlock(0);
        surface->release();
        delete surface;
        surface = nullptr;
    }
    locked = 0;
    pixels = nullptr;
    pitch = 0;
    imageWidth = imageHeight = textureWidth = textureHeight = 0;
}

int textureLoadImage(Texture *texture, const char *name) {
    // An absent name counts as success and leaves the texture without a surface, so a region needs
    // no image of its own.
    if (!name || !name[0]) return 1;
    if (!hostImageOpen(name, nullptr, 0)) return 0;
    if (!texture->create(hostImageWidth(), hostImageHeight()) || !texture->lock()) {
        hostImageClose();
        return 0;
    }
    // The square texture is usually larger than the image; clearing first keeps leftover memory
    // out of the texels that hostImageRead doesn't write.
    texture->clear();
    int ok = hostImageRead(texture->rows);
    texture->unlock();
    hostImageClose();
    return ok ? 1 : 0;
}

DevicePicture::~DevicePicture() {
    while (regions) {
        // The list owns its textures. `next` has to be read before the node is deleted.
        Texture *next = regions->next;
        delete regions;
        regions = next;
    }
}

int DevicePicture::load(const HostDevicePicture *picture, const HostDeviceRegion *firstRegion,
                        HostDeviceInput *firstInput) {
    // Needed before the region loop, as findInput searches this list.
    inputs = firstInput;
    image.source = picture;
    char name[sizeof picture->image + 1];
    std::memcpy(name, picture->image, sizeof picture->image);
    // The name field may fill its array without a terminator, so it is copied into a buffer one
    // byte longer and ended here.
    name[sizeof picture->image] = 0;
    if (!textureLoadImage(&image, name)) return 0;
    // Starts as the image's rectangle and is widened by each region, as labels may lie beside the
    // image. A 400-wide image with a region starting at -50 gives left = -50 and a total width of
    // 450.
    bounds = {0, 0, image.imageWidth, image.imageHeight};
    pictureId = static_cast<i32>(picture->pictureId);
    for (const HostDeviceRegion *r = firstRegion; r; r = r->next) {
        // The region list may hold entries for other pictures too, so those are passed over.
        if (r->pictureId != picture->pictureId) continue;
        Texture *region = new Texture();
        if (!region) return 0;
        region->source = r;
        char regionName[sizeof r->image + 1];
        std::memcpy(regionName, r->image, sizeof r->image);
        regionName[sizeof r->image] = 0;
        if (!textureLoadImage(region, regionName)) {
            // Not linked into the list yet, so the destructor wouldn't reach it. Regions linked
            // earlier stay and are freed with the picture.
            delete region;
            return 0;
        }
        if (r->left < bounds.left) bounds.left = r->left;
        if (r->top < bounds.top) bounds.top = r->top;
        if (r->right > bounds.right) bounds.right = r->right;
        if (r->bottom > bounds.bottom) bounds.bottom = r->bottom;
        findInput(&region->input, r->inputId);
        ++regionCount;
        // Each region goes to the front, so drawing and hit testing walk them in the reverse of
        // the host's order.
        region->next = regions;
        regions = region;
    }
    return 1;
}

int DevicePicture::findInput(HostDeviceInput **out, u32 id) const {
    HostDeviceInput *in = inputs;
    while (in && in->id != id) in = in->next;
    if (out) *out = in;
    return in != nullptr;
}

void DevicePicture::size(i32 *width, i32 *height) const {
    if (width) *width = bounds.right - bounds.left;
    if (height) *height = bounds.bottom - bounds.top;
}

void DevicePicture::draw(i32 x, i32 y, const Rect &clip, const u32 *colours, i32 alpha, i32 s) const {
    if (!image.surface || image.imageWidth <= 0 || image.imageHeight <= 0) return;
    // (x, y) is the corner of the bounds, not of the image. With bounds.left = -50 and s = 128 the
    // image starts at x + 25, leaving room for the label on its left.
    i32 ox = x - scaled(s, bounds.left), oy = y - scaled(s, bounds.top);
    i32 w = scaled(s, image.imageWidth), h = scaled(s, image.imageHeight);
    const i32 texels[4] = {0, 0, image.imageWidth, image.imageHeight};
    image.surface->setFilter(1);
    // The shadow is the same quad in translucent black, drawn first so the image covers it. Its
    // 12-pixel offset doesn't shrink with the scale.
    image.surface->setColour(0x60000000u, alpha);
    image.surface->drawQuad(ox + 12, oy + 12, w, h, texels);
    image.surface->setColour(0xfeffffffu, alpha);
    image.surface->drawQuad(ox, oy, w, h, texels);
    for (const Texture *r = regions; r; r = r->next)
        if (labelled(r)) drawRegionLabel(r, ox, oy, clip, colours, alpha, s);
}

PictureFit fitPicture(i32 pictureWidth, i32 pictureHeight, i32 x, i32 y, i32 width, i32 height) {
    i32 innerX = x + kMargin, innerY = y + kMargin, innerW = width - 2 * kMargin, innerH = height - 2 * kMargin;
    // Scales down only; a picture that fits keeps 256. 400 x 300 in a 208 x 208 box has 200 x 200
    // inside the margins, so sx = 128, sy = 170, and the smaller one gives 200 x 150 at an offset
    // of (4, 29).
    i32 sx = pictureWidth > innerW ? innerW * 256 / pictureWidth : 256;
    i32 sy = pictureHeight > innerH ? innerH * 256 / pictureHeight : 256;
    i32 s = sx < sy ? sx : sy;
    i32 w = scaled(s, pictureWidth), h = scaled(s, pictureHeight);
    return {s, innerX + (innerW - w) / 2, innerY + (innerH - h) / 2, w, h};
}

int drawDevicePicture(const InputDevice *device, int, i32 x, i32 y, i32 width, i32 height, i32 alpha) {
    DevicePicture *picture = nullptr;
    if (!device || !device->picture(&picture)) return 0;
    i32 innerW = width - 2 * kMargin, innerH = height - 2 * kMargin;
    // Keeps negative inner sizes away from fitPicture, where they would produce a negative scale.
    if (innerW < 0 || innerH < 0) return 0;
    const u32 colours[2] = {device->labelColour, device->hotkeyLabelColour};
    i32 pw = 0, ph = 0;
    picture->size(&pw, &ph);
    if (pw <= 0 || ph <= 0) {
        Rect clip = {x + kMargin, y + kMargin, x + kMargin + innerW, y + kMargin + innerH};
        picture->draw(x + kMargin, y + kMargin, clip, colours, alpha, 256);
        return 1;
    }
    PictureFit fit = fitPicture(pw, ph, x, y, width, height);
    Rect clip = {fit.left, fit.top, fit.left + fit.width, fit.top + fit.height};
    picture->draw(fit.left, fit.top, clip, colours, alpha, fit.scale);
    return 1;
}

int InputDevice::hitTest(HostDeviceInput **input, Rect *rect, i32 x, i32 y, i32 width, i32 height) const {
    // The outputs are reset before any test, so a miss leaves a null input and an empty rectangle.
    if (input) *input = nullptr;
    if (rect) *rect = {0, 0, 0, 0};
    DevicePicture *picture = pictures;
    if (!picture || !input || !rect) return 0;
    i32 innerW = width - 2 * kMargin, innerH = height - 2 * kMargin;
    i32 ix = x - kMargin, iy = y - kMargin;
    if (ix < 0 || iy < 0 || ix >= innerW || iy >= innerH) return 0;
    i32 pw = 0, ph = 0;
    picture->size(&pw, &ph);
    if (pw <= 0 || ph <= 0) return 0;
    // x and y are relative to the box's corner, hence the origin 0, 0; width and height must be
    // those used for drawing.
    PictureFit fit = fitPicture(pw, ph, 0, 0, width, height);
    i32 px = x - fit.left, py = y - fit.top;
    if (px < 0 || py < 0 || px >= fit.width || py >= fit.height) return 0;
    LabelWriter font;
    if (!labelWriter(&font)) return 0;
    // Relative to the fitted picture's corner, placed exactly as drawn.
    i32 ox = -scaled(fit.scale, picture->bounds.left), oy = -scaled(fit.scale, picture->bounds.top);
    for (const Texture *r = picture->regions; r; r = r->next) {
        if (!labelled(r)) continue;
        // The limits 0 and fit.width are the clip of drawDevicePicture moved by fit.left, so
        // labels are pushed inwards just as on screen. Only the label box counts as a hit, not the
        // leader line or the region's area.
        Rect box = labelBox(regionOf(r), ox, oy, fit.scale, 0, fit.width, font, labelText(r->input));
        if (px < box.left || px >= box.right || py < box.top || py >= box.bottom) continue;
        *input = r->input;
        *rect = {box.left + fit.left, box.top + fit.top, box.right + fit.left, box.bottom + fit.top};
        return 1;
    }
    return 0;
}
