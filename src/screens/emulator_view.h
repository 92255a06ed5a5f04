// The emulator view: the full-display screen that runs the machine one tick
// per main-loop iteration and draws its picture. It reaches the machine only
// through its machine operations (the virtuals below init); PcfxView fills
// them with the machine's calls.
//   emulator_view.cpp          construction, tick, pause, hotkeys, screenshots, base machine ops
//   emulator_view_picture.cpp  display-mode fitting, picture quad, scanlines, overlays
//   pcfx_view.cpp              PcfxView: the machine behind the operations
#pragma once
#include <cstdint>

#include "core/types.h"
#include "gui/gui_message.h"
#include "gui/widgets/screen.h"

class Surface;
struct StateSlot;

// The view's own command beyond the hotkeys of the GUI messages.
enum : i32 { CMD_BOOT_CD = 404 };

// Answers of a machine run.
enum ViewRunResult : int { VIEW_RUN_NEW_FRAME = 104, VIEW_RUN_FRAME_DONE = 106, VIEW_RUN_ERROR = 255 };

// The frame last rendered into the picture surface, as the view draws it.
struct ShownFrame {
    Surface *surface = nullptr;                    // not owned
    i32 left = 0, top = 0, right = 0, bottom = 0;  // source rectangle in texels
    u32 colour = 0;
    i32 width = 0, height = 0;   // picture pixels; 0 = no frame yet
    i32 scaleX = 0, scaleY = 0;  // texels per picture pixel
};

class EmulatorView : public Screen {
public:
    explicit EmulatorView(Widget *owner);
    ~EmulatorView() override;

    // Its own tick and draw: no animation, no panel, no children.
    int tick() override;
    int draw(i32 x, i32 y, i32 alpha) override;
    int onMessage(u32 message, intptr_t a, intptr_t b) override;
    int onCommand(i32 code, i32 value) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;
    int onKeyDown(i32) override { return 1; }

    void setPaused(int flag);
    void pauseAfter(int ticks);
    int isPaused() const { return paused; }
    const char *saveScreenshot();
    void drawOsd(int x, int y, int alpha);
    void drawVuMeter(int x, int y, int alpha);
    int createMeterTexture();

    // The machine operations, in their fixed order.
    virtual int init();
    virtual void release();
    virtual int frameInfo(Surface **surface, int *width, int *height, int *scaleX, int *scaleY, int *zero);
    virtual int displayWidth();
    virtual int displayHeight();
    virtual int nextScreenshotNumber(int *number, int limit);
    virtual const char *gameName(char *buffer, int size);
    virtual int stateSlotInfo(StateSlot **record, int slot);
    virtual int playSeconds();
    virtual int cpuClock(int *mhz);
    virtual int stateSlotMask();
    virtual int unusedQuery();
    virtual void unusedCall();
    virtual int loadState(int slot);
    virtual int saveState(int slot);
    virtual int markPlayTime();
    virtual int bootCd();
    virtual int resetDisplayMode();
    virtual int resetResolutionLock();
    virtual int lastError();
    virtual int runFrame(int skip);
    virtual void setPads(const u32 *words, int count);
    virtual void showFrame();
    virtual void updateDisplayMode();
    virtual void drawFrame(int x, int y, int width, int height, int alpha);
    virtual void drawSurface(Surface *surface, int x, int y, int areaWidth, int areaHeight, int alpha);
    virtual int voiceLevel(int voice);
    virtual void soundFrame(int arg);
    virtual void pauseMachine();
    virtual void resumeMachine();

    // Fields, in order.
    i32 paused = 0;
    i32 pauseCountdown = 0;
    i32 slowDivisor = 1;
    i32 slowCounter = 0;
    i32 turboFactor = 1;
    i32 framesLeft = 0;
    Surface *meterTexture = nullptr;
    Font *overlayFont = nullptr;
    u32 fpsTime = 0;
    u32 expectedFps = 60;
    i32 fpsCountdown = 0;
    u32 shownFps = 0;
    ShownFrame shown;
    i32 pictureX = 0, pictureY = 0;
    i32 lockReleased = 1;
    i32 largestWidth = 0, largestHeight = 0;
    Surface *scanlineTexture = nullptr;
    i32 cachedDarkness = 0, cachedPeriod = 0, cachedRows = 0;
    char screenshotName[128] = {};
    i32 screenshotCounter = 0;
    i32 lastScreenshotNumber = 0;
    i32 failedScreenshotNumber = 0;  // the number a failed attempt took, 0 none
    i32 displayW = 0, displayH = 0, displayCode = 0;
    i32 chosenWidth = 0, chosenHeight = 0, chosenCode = 0;

private:
    void measureFps();
    int zoomFactor() const;
    void slowMode(int value);
    int frameSkip(int value);
    void mainMenuCommand();
    int pauseForVideoPage();
};

class PcfxView : public EmulatorView {
public:
    explicit PcfxView(Widget *owner) : EmulatorView(owner) {}
    int init() override;
    int frameInfo(Surface **surface, int *width, int *height, int *scaleX, int *scaleY, int *zero) override;
    int nextScreenshotNumber(int *number, int limit) override;
    const char *gameName(char *buffer, int size) override;
    int stateSlotInfo(StateSlot **record, int slot) override;
    int playSeconds() override;
    int cpuClock(int *mhz) override;
    int stateSlotMask() override;
    int loadState(int slot) override;
    int saveState(int slot) override;
    int markPlayTime() override;
    int bootCd() override;
    int lastError() override { return 9; }
    int runFrame(int skip) override;
    void setPads(const u32 *words, int count) override;
    void showFrame() override;
    void drawFrame(int x, int y, int width, int height, int alpha) override;
    int voiceLevel(int voice) override;
    void soundFrame(int arg) override;
    void pauseMachine() override;
    void resumeMachine() override;
};
