// One InputDevice per host game controller (at most five): its inputs
// counted by kind, the values of its inputs handed to their bound controls
// each frame, and its picture with a label on every region naming the
// function bound to that input, drawn fitted into a box and hit-tested.
//   InputDevice, the frame feed                 input_device.cpp
//   Texture, DevicePicture, drawing, hit test   device_picture.cpp
#pragma once
#include "core/memory.h"

struct InputControl;
class InputDevice;
class Surface;

enum InputKind : u32 { INPUT_AXIS = 1, INPUT_HAT = 2, INPUT_BUTTON = 3, INPUT_AXIS_2 = 4 };
enum : u32 { PAD_SLOTS = 5, TEXTURE_MAX_SIDE = 512, LEADER_POINTS_MAX = 5 };

// The host's game controllers as loaded at start-up (the input manager's
// devices): one InputDevice per listed controller.
class InputDeviceList {
public:
    static constexpr u32 kMaxDevices = 5;
    static constexpr u32 kSlots = 16;

    u32 count_ = 0;
    InputDevice *devices[kSlots] = {};

    u32 count() const { return count_; }
    int device(InputDevice **out, u32 index) const;
    int getPicture(HostDevicePicture **list, int device) const { return hostGetDevicePicture(list, device); }
    void getRegions(HostDeviceRegion **list, int device) const { hostGetDeviceRegions(list, device); }
    int getInputs(HostDeviceInput **list, int device) const { return hostGetDeviceInputs(list, device); }
};

struct Rect {
    i32 left, top, right, bottom;
};

// One decoded image in a square power-of-two surface (32 to 512).
struct Texture : public HostObject {
    Texture *next = nullptr;
    const void *source = nullptr;      // the host record it came from
    HostDeviceInput *input = nullptr;  // a region's input, or null
    i32 imageWidth = 0, imageHeight = 0;
    Surface *surface = nullptr;
    i32 textureWidth = 0, textureHeight = 0;
    i32 locked = 0;
    u8 *pixels = nullptr;
    i32 pitch = 0;
    u8 *rows[TEXTURE_MAX_SIDE] = {};

    Texture() = default;
    Texture(const Texture &) = delete;
    Texture &operator=(const Texture &) = delete;
    ~Texture() { free(); }

    int create(i32 width, i32 height);
    int lock();
    void unlock();
    void clear();
    void free();
};

// A null or empty name loads nothing and succeeds.
int textureLoadImage(Texture *texture, const char *name);

struct DevicePicture : public HostObject {
    DevicePicture *next = nullptr;
    HostDeviceInput *inputs = nullptr;
    Texture image;
    Texture *regions = nullptr;
    i32 pictureId = -1;
    Rect bounds = {0, 0, 0, 0};
    i32 regionCount = 0;

    DevicePicture() = default;
    ~DevicePicture();
    int load(const HostDevicePicture *picture, const HostDeviceRegion *firstRegion, HostDeviceInput *firstInput);
    int findInput(HostDeviceInput **out, u32 id) const;
    void size(i32 *width, i32 *height) const;
    void draw(i32 x, i32 y, const Rect &clip, const u32 *colours, i32 alpha, i32 scale) const;
};

// The font of the labels: the GUI's font of kind 0, size 7.
class LabelFont {
public:
    virtual ~LabelFont() = default;
    virtual i32 measure(const char *text) = 0;
    virtual i32 lineHeight() = 0;
    virtual void draw(i32 x, i32 y, const char *text, u32 colour, i32 alpha) = 0;
};
// Labels draw with the font handed in here; with none (null), with the GUI's
// font of kind 0, size 7, once the GUI root has it.
void setDeviceLabelFont(LabelFont *font);
LabelFont *deviceLabelFont();

// What one input has handed to its bound control so far.
struct InputShare {
    InputControl *control;
    i32 value;
};

class InputDevice : public HostObject {
public:
    HostDeviceInput *inputs = nullptr;
    DevicePicture *pictures = nullptr;
    u32 labelColour = 0xffffffff, hotkeyLabelColour = 0xffffffff;
    i32 hostIndex = -1;
    i32 pictureCount = 0, inputCount = 0, buttonCount = 0, axisCount = 0, hatCount = 0;
    InputShare *shares = nullptr;  // one per input, in list order

    InputDevice() = default;
    InputDevice(const InputDevice &) = delete;
    InputDevice &operator=(const InputDevice &) = delete;
    virtual ~InputDevice() { release(); }

    // 0 when the inputs cannot be had or memory runs out; a picture or region
    // image that cannot be loaded leaves the device without pictures.
    int load(int hostIndex);
    void release();
    i32 controlCount() const { return inputCount; }
    i32 kind3Count() const { return buttonCount; }
    int controlAt(HostDeviceInput **out, i32 i) const;
    int picture(DevicePicture **out) const;
    void setMarks(u32 label, u32 hotkeyLabel) {
        labelColour = label;
        hotkeyLabelColour = hotkeyLabel;
    }
    int hitTest(HostDeviceInput **input, Rect *rect, i32 x, i32 y, i32 width, i32 height) const;

    // Hands each input's change since the last frame to its bound control;
    // a rebound input first takes its share out of the old control, and a
    // device that is not present lets go of everything it holds.
    void feed(HostDeviceInput *list, bool present);

private:
    void releasePictures();
};

int drawDevicePicture(const InputDevice *device, int pictureIndex, i32 x, i32 y, i32 width, i32 height, i32 alpha);

// One device per host device, at most five; 0 when one cannot be made or
// loaded (what was made stays in the list for the release).
int loadInputDevices(InputDeviceList &devices);
void releaseInputDevices(InputDeviceList &devices);

// Once a frame: every device the host reports present feeds its inputs.
void feedInputDevices(const InputDeviceList &devices);

int inputModuleInit();
void inputModuleExit();

// The fitted place of a picture in a box: scale (8.8), corner and size.
struct PictureFit {
    i32 scale, left, top, width, height;
};
PictureFit fitPicture(i32 pictureWidth, i32 pictureHeight, i32 x, i32 y, i32 width, i32 height);
