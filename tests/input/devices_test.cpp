// Game controllers: textures, the fitted picture, labels and the hit test.
#include <algorithm>
#include <cstring>
#include <vector>

#include "render/draw_list.h"
#include "render/surface.h"
#include "input/controller_layout.h"
#include "support/controller_inputs.h"
#include "input/controller_pictures.h"
#include "input_rig.h"
#include "render/image_png.h"

namespace {

// Six pixels a character, eight a line.
class FixedFont : public LabelFont {
public:
    // A label is its text plus two pixels on each side: "Select" is 6 * 6 + 4 = 40 wide, and the
    // seven characters of the unbound label give 46.
    i32 measure(const char *text) override { return 6 * static_cast<i32>(std::strlen(text)); }
    // With the same border above and below, each label is 12 high.
    i32 lineHeight() override { return 8; }
    // Only the colour is recorded, one entry per text drawn, so the list gives both the number of
    // labels and their order.
    void draw(i32, i32, const char *, u32 colour, i32) override { colours.push_back(colour); }
    std::vector<u32> colours;
};

// Unlike Controls, this fixture does not call build. Texture and fitting cases need no controls,
// and the others must give the host its device list before anything is loaded from it.
class Devices : public InputRig {
protected:
    FixedFont font;

    // A PNG of w x h in the base folder, its top-left pixel 0x123456; the core path.
    std::string picture(const std::string &name, int w, int h) {
        // The grey filling is opaque, so an alpha of 0 found in a texture later can only come from
        // outside the image.
        std::vector<u32> pixels(static_cast<size_t>(w) * h, 0xff808080u);
        // In memory, on a little-endian machine, the bytes are 12 34 56 ff, which is red, green,
        // blue, alpha.
        pixels[0] = 0xff563412u;
        // The file is written under its host path, while the caller gets the core's spelling of
        // the same file. EXPECT is used because a gtest ASSERT cannot return from a function with
        // a result.
        EXPECT_TRUE(render::savePng(host.posixPath(name), pixels.data(), w * 4, w, h, 1, SURFACE_RGBA));
        return host.corePath(name);
    }

    // This runs before the rig's destructor, while gInputManager still exists and the font is
    // still alive. The destructor releases the devices again, so releasing an empty list must do
    // no harm.
    void TearDown() override {
        setDeviceLabelFont(nullptr);
        releaseInputDevices(gInputManager->devices);
        linuxHostSetDevices(nullptr, 0);
    }
};

// The side is the smallest power of two that holds the longer edge, for both directions: 300 x 40
// needs 512, and 33 x 1 needs 64. One pixel over 512 in either direction is refused and leaves the
// sizes at 0.
TEST_F(Devices, TexturesAreSquarePowersOfTwoUpTo512) {
    struct Case {
        int w, h;
        i32 side;  // 0: refused
    } cases[] = {{300, 40, 512}, {32, 32, 32}, {33, 1, 64}, {1, 200, 256}, {512, 512, 512}, {513, 10, 0}, {10, 513, 0}};
    for (const Case &c : cases) {
        // Width and height are packed into one number for the trace: 300 x 40 shows as 300040.
        SCOPED_TRACE(c.w * 1000 + c.h);
        Texture t;
        std::string path = picture("p.png", c.w, c.h);
        EXPECT_EQ(textureLoadImage(&t, path.c_str()), c.side ? 1 : 0);
        EXPECT_EQ(t.textureWidth, c.side);
        EXPECT_EQ(t.textureHeight, c.side);
        if (!c.side) continue;
        EXPECT_EQ(t.imageWidth, c.w);
        ASSERT_TRUE(t.lock());
        EXPECT_EQ(t.rows[0][0], 0x12);  // decoded straight into the surface's rows
        EXPECT_EQ(t.rows[0][2], 0x56);
        if (c.w < c.side) {
            // This is the alpha byte of the last pixel in the first row, for side 64 byte 4 * 63 +
            // 3 = 255. Left uncleared, the strip beside the image could show old memory.
            EXPECT_EQ(t.rows[0][4 * (c.side - 1) + 3], 0);  // cleared beyond the image
        }
        t.unlock();
    }
    Texture none;
    EXPECT_EQ(textureLoadImage(&none, ""), 1);
    EXPECT_EQ(textureLoadImage(&none, host.corePath("missing.png").c_str()), 0);
}

// A margin of 4 on each side leaves 200 x 100 of the 208 x 108 box. Scale 256 is full size and is
// not exceeded, so 100 x 50 stays as it is at left (208 - 100) / 2 = 54. The tighter direction
// decides: 400 x 400 must fit a height of 100, which gives scale 64.
TEST_F(Devices, PicturesShrinkToFitAndAreCentred) {
    struct Case {
        i32 pw, ph, boxW, boxH;
        PictureFit fit;
    } cases[] = {
        {100, 50, 208, 108, {256, 54, 29, 100, 50}},
        {400, 100, 208, 108, {128, 4, 29, 200, 50}},
        {400, 400, 208, 108, {64, 54, 4, 100, 100}},
        {200, 100, 208, 108, {256, 4, 4, 200, 100}},
    };
    for (const Case &c : cases) {
        PictureFit f = fitPicture(c.pw, c.ph, 0, 0, c.boxW, c.boxH);
        EXPECT_EQ(f.scale, c.fit.scale) << c.pw << "x" << c.ph;
        EXPECT_EQ(f.left, c.fit.left) << c.pw << "x" << c.ph;
        EXPECT_EQ(f.top, c.fit.top) << c.pw << "x" << c.ph;
        EXPECT_EQ(f.width, c.fit.width) << c.pw << "x" << c.ph;
        EXPECT_EQ(f.height, c.fit.height) << c.pw << "x" << c.ph;
    }
}

// One device with three linked buttons, a picture and four regions that cover the cases of a
// label: bound, unbound, without an input, and belonging to another picture.
class DevicePictures : public Devices {
protected:
    // The records point at each other and at these arrays. As members they stay in place for the
    // whole test, which locals of SetUp would not.
    HostDeviceInput inputs[3] = {};
    HostDevicePicture pictureRecord = {};
    HostDeviceRegion regions[4] = {};
    InputDevice *device = nullptr;

    void SetUp() override {
        for (u32 i = 0; i < 3; ++i) {
            inputs[i].kind = INPUT_BUTTON;
            inputs[i].index = i;
            inputs[i].id = i + 1;
            // The inputs form a list in index order, and the null in the last one ends it.
            inputs[i].next = i < 2 ? &inputs[i + 1] : nullptr;
        }
        std::string image = picture("pad.png", 200, 100);
        std::snprintf(pictureRecord.image, sizeof pictureRecord.image, "%s", image.c_str());
        pictureRecord.pictureId = 7;
        // Fills one region and links it to the next, so the four form a list whatever order they
        // are filled in.
        auto region = [&](int r, u32 input, Rect area, u32 alignment) {
            regions[r].pictureId = 7;
            regions[r].inputId = input;
            regions[r].left = area.left;
            regions[r].top = area.top;
            regions[r].right = area.right;
            regions[r].bottom = area.bottom;
            regions[r].alignment = alignment;
            regions[r].next = r < 3 ? &regions[r + 1] : nullptr;
        };
        region(0, 2, {180, 40, 200, 60}, 0);  // centred, sticks out right
        region(1, 3, {0, 0, 60, 20}, 1 | 4);  // top left, unbound
        region(2, 99, {0, 0, 200, 100}, 0);   // no such input
        region(3, 1, {0, 0, 10, 10}, 0);
        // This has to follow the call above, which writes picture 7 into each region.
        regions[3].pictureId = 8;  // another picture's
        LinuxHostDevice d;
        d.inputs = inputs;
        d.pictures = &pictureRecord;
        d.regions = regions;
        // The device must be listed before build, because build is what loads the devices.
        linuxHostSetDevices(&d, 1);
        build();
        ASSERT_TRUE(gInputManager->devices.device(&device, 0));
        // Controls exist only after build, so the binding is made here. Of the three inputs only
        // this one is bound, and its control's name becomes the label.
        inputs[1].control = findControl(hotkey(HOTKEY_PAUSE));
        controlSetName(findControl(hotkey(HOTKEY_PAUSE)), "Select");
        setDeviceLabelFont(&font);
    }
};

TEST_F(DevicePictures, TheDeviceCountsItsInputsAndKeepsItsRegions) {
    EXPECT_EQ(device->controlCount(), 3);
    EXPECT_EQ(device->kind3Count(), 3);
    HostDeviceInput *in = &inputs[0];
    // An index past the end returns 0 and also clears the caller's pointer, which is why it starts
    // out pointing at a real input.
    EXPECT_EQ(device->controlAt(&in, 3), 0);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(device->controlAt(&in, 2), 1);
    EXPECT_EQ(in, &inputs[2]);
    DevicePicture *p = nullptr;
    ASSERT_TRUE(device->picture(&p));
    // The region of picture 8 is left out, but the one naming input 99 is kept with a null input.
    // Code that walks the regions must therefore check the input before using it.
    EXPECT_EQ(p->regionCount, 3);
    EXPECT_EQ(p->regions->input, nullptr);  // the last region of the list comes first
    i32 w = 0, h = 0;
    p->size(&w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
}

// The first rectangle follows from region 0: its centre is (190, 50), so a label of 40 x 12 would
// span 170 to 210. Moved to end at 200 and shifted by the margin of 4, it becomes 164 to 204 and
// 48 to 60. At scale 128 only the positions shrink, the label keeps its 40 x 12.
TEST_F(DevicePictures, LabelsAreFoundWhereTheyAreDrawn) {
    struct Case {
        i32 x, y, boxW, boxH;
        HostDeviceInput *input;
        Rect rect;
    } cases[] = {
        // Scale 256 at (4, 4): "Select" is 40 wide, pushed left to end at the picture's edge.
        {4 + 165, 4 + 49, 208, 108, &inputs[1], {164, 48, 204, 60}},
        {4 + 10, 4 + 5, 208, 108, &inputs[2], {4, 4, 50, 16}},  // "  ...  "
        {4 + 100, 4 + 80, 208, 108, nullptr, {0, 0, 0, 0}},     // no label there
        {2, 2, 208, 108, nullptr, {0, 0, 0, 0}},                // the margin
        // Scale 128: the picture fills 100 x 50 from (4, 4).
        {4 + 70, 4 + 25, 108, 58, &inputs[1], {64, 23, 104, 35}},
        // A taller box centres the picture 50 lower; above it is the gap.
        {10, 20, 208, 208, nullptr, {0, 0, 0, 0}},
        {4 + 10, 54 + 5, 208, 208, &inputs[2], {4, 54, 50, 66}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Both outputs start with wrong values, so a miss passes only if hitTest clears them
        // itself.
        HostDeviceInput *hit = &inputs[0];
        Rect rect = {1, 1, 1, 1};
        EXPECT_EQ(device->hitTest(&hit, &rect, c.x, c.y, c.boxW, c.boxH), c.input ? 1 : 0);
        EXPECT_EQ(hit, c.input);
        EXPECT_EQ(rect.left, c.rect.left);
        EXPECT_EQ(rect.top, c.rect.top);
        EXPECT_EQ(rect.right, c.rect.right);
        EXPECT_EQ(rect.bottom, c.rect.bottom);
    }
    setDeviceLabelFont(nullptr);
    HostDeviceInput *hit = nullptr;
    Rect rect;
    // The same point was a hit above. Without a font no label can be measured, so nothing can be
    // hit.
    EXPECT_EQ(device->hitTest(&hit, &rect, 4 + 165, 4 + 49, 208, 108), 0);
}

TEST_F(DevicePictures, DrawingUsesTheLabelColoursAndBoundsTheLeaderLine) {
    gDrawList = new DrawList();
    gDrawList->open();
    // The count claims 1000 points whatever the array can hold, so drawing has to stop at the end
    // of the array and not trust the count.
    regions[0].pointCount = 1000;
    for (auto &point : regions[0].points) point[0] = point[1] = 50;
    device->setMarks(0xff00ff00u, 0xffff0000u);
    EXPECT_EQ(drawDevicePicture(device, 0, 0, 0, 208, 108, 256), 1);
    // Regions are kept in reverse order, so the unbound region 1 is drawn before region 0 with the
    // hotkey. The region without an input comes first and draws no text.
    EXPECT_EQ(font.colours, (std::vector<u32>{0xff00ff00u, 0xffff0000u}));  // unbound, then the hotkey
    // Two margins of 4 need 8 pixels, so a width of 7 leaves no room and the call returns 0.
    EXPECT_EQ(drawDevicePicture(device, 0, 0, 0, 7, 108, 256), 0);          // smaller than the margins
    delete gDrawList;
    // The pointer is global, so it is cleared to keep later tests from using the deleted list.
    gDrawList = nullptr;
}

// A missing picture is logged but does not fail the load: the device stays usable with its inputs.
// Only a failure to get the inputs makes the load itself fail.
TEST_F(Devices, APictureThatCannotBeLoadedLeavesTheDeviceWithoutOne) {
    HostDeviceInput button = {};
    button.kind = INPUT_BUTTON;
    HostDevicePicture missing = {};
    std::snprintf(missing.image, sizeof missing.image, "%s", host.corePath("missing.png").c_str());
    LinuxHostDevice d;
    d.inputs = &button;
    d.pictures = &missing;
    linuxHostSetDevices(&d, 1);
    EXPECT_EQ(loadInputDevices(gInputManager->devices), 1);
    EXPECT_TRUE(host.logged("input device 0: its picture cannot be loaded"));
    InputDevice *device = nullptr;
    ASSERT_TRUE(gInputManager->devices.device(&device, 0));
    // The output pointer may be null when the caller only asks whether there is a picture.
    EXPECT_FALSE(device->picture(nullptr));
    EXPECT_EQ(device->controlCount(), 1);
    EXPECT_EQ(drawDevicePicture(device, 0, 0, 0, 100, 100, 256), 0);
    releaseInputDevices(gInputManager->devices);
    host.failSlot(&HostServices::hostGetDeviceInputs);  // no inputs: the start-up's 215
    EXPECT_EQ(loadInputDevices(gInputManager->devices), 0);
    host.clearFailures();
}

// The host's own controller pictures, through the device slots as a front end
// hands them over: the built-in image loads, and every input with a region
// is found under its label (unbound: "  ...  ", 46 x 12 with the fixed font).
TEST_F(Devices, TheHostsControllerPicturesLoadAndEveryLabelIsHitWhereItIsDrawn) {
    std::vector<HostDeviceInput> inputs;
    // The device record and the inputs' users hold pointers into this vector, so it must not grow
    // after this call.
    controllerInputs(inputs);
    struct Case {
        linuxhost::ControllerPicture which;
        int regions;
    } cases[] = {{linuxhost::ControllerPicture::Full, 18}, {linuxhost::ControllerPicture::Flat, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.regions);
        HostDevicePicture picture;
        HostDeviceRegion regions[linuxhost::kControllerRegionsMax];
        ASSERT_EQ(linuxhost::controllerPictureRecords(c.which, inputs.data(), &picture, regions), c.regions);
        LinuxHostDevice d;
        d.inputs = inputs.data();
        d.pictures = &picture;
        d.regions = regions;
        linuxHostSetDevices(&d, 1);
        ASSERT_EQ(loadInputDevices(gInputManager->devices), 1);
        InputDevice *device = nullptr;
        ASSERT_TRUE(gInputManager->devices.device(&device, 0));
        DevicePicture *p = nullptr;
        ASSERT_TRUE(device->picture(&p));
        EXPECT_EQ(p->image.imageWidth, kControllerPictureWidth);
        EXPECT_EQ(p->image.imageHeight, kControllerPictureHeight);
        EXPECT_EQ(p->regionCount, c.regions);
        setDeviceLabelFont(&font);
        // A box that holds the picture at scale 256, inside its 4-pixel margin.
        const i32 boxW = kControllerPictureWidth + 8, boxH = kControllerPictureHeight + 8;
        std::vector<u32> found;
        for (int r = 0; r < c.regions; ++r) {
            const HostDeviceRegion &g = regions[r];
            // Aims at a point the label is sure to cover: just inside the left edge for alignment
            // bit 1, just inside the right edge for bit 2, otherwise the middle. A label can be
            // narrower than its region, so the middle would miss one that is aligned to a side.
            i32 x = g.alignment & 1 ? g.left + 2 : g.alignment & 2 ? g.right - 3 : (g.left + g.right) / 2;
            HostDeviceInput *hit = nullptr;
            Rect rect;
            ASSERT_EQ(device->hitTest(&hit, &rect, 4 + x, 4 + (g.top + g.bottom) / 2, boxW, boxH), 1) << r;
            EXPECT_EQ(hit->id, g.inputId) << hit->name;
            EXPECT_EQ(rect.right - rect.left, 46);
            found.push_back(hit->id);
        }
        // std::unique finds only neighbouring duplicates, so the ids have to be sorted first.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(std::unique(found.begin(), found.end()), found.end());  // one label per input
        gDrawList = new DrawList();
        gDrawList->open();
        EXPECT_EQ(drawDevicePicture(device, 0, 0, 0, boxW, boxH, 256), 1);
        delete gDrawList;
        gDrawList = nullptr;
        setDeviceLabelFont(nullptr);
        // The picture and region records are locals of this pass, so the device built on them is
        // let go before they disappear.
        releaseInputDevices(gInputManager->devices);
    }
}

// The feed has to remember which control each input last fed and with how much. That lets it take
// the old share back when the input is bound elsewhere or its device goes away.
TEST_F(Devices, TheFrameFeedHandsOnChangesAndLetsGoOfWhatIsGone) {
    HostDeviceInput inputs[2] = {};
    inputs[0].kind = inputs[1].kind = INPUT_BUTTON;
    inputs[1].index = 1;
    inputs[0].next = &inputs[1];
    LinuxHostDevice d;
    d.inputs = inputs;
    linuxHostSetDevices(&d, 1);
    build();
    NamedControl *i = findControl(gpPad(0, PAD_FN_I)), *ii = findControl(gpPad(0, PAD_FN_II));
    // Assigned after build, since findControl has nothing to return before the controls are
    // created.
    inputs[0].control = inputs[1].control = i;  // two buttons on one function
    inputs[0].value = inputs[1].value = 1000;
    feedInputDevices(gInputManager->devices);
    EXPECT_EQ(i->value, 2000);
    inputs[1].control = ii;  // rebound while held
    feedInputDevices(gInputManager->devices);
    // The value of the second button never changed, only its control. The feed moves its 1000 from
    // one control to the other, so 2000 becomes 1000 and 1000.
    EXPECT_EQ(i->value, 1000);
    EXPECT_EQ(ii->value, 1000);
    d.valid = false;  // unplugged
    linuxHostSetDevices(&d, 1);
    // The input records still say 1000, yet both shares must go: a device that is no longer valid
    // counts as released, or its buttons would stay pressed.
    feedInputDevices(gInputManager->devices);
    EXPECT_EQ(i->value, 0);
    EXPECT_EQ(ii->value, 0);
    EXPECT_EQ(gGamepadWords[0], 0u);
    d.valid = true;
    linuxHostSetDevices(&d, 1);
    feedInputDevices(gInputManager->devices);
    // The values are the same as before the device went away, so the feed must compare with what
    // it last handed on, now nothing, for the held buttons to count again.
    EXPECT_EQ(gGamepadWords[0], PAD_I | PAD_II);
}

}  // namespace
