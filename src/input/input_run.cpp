// The input layer's start, frame and stop for a host that drives the
// modules itself (the headless driver); the core's own start-up runs the
// same steps among its others.
#include "core/app.h"
#include "input/input.h"

int inputStart(u32 keyboardConfig, int calibration1, int calibration2) {
    if (!gInputManager->initKeyboard()) return EXIT_SCANCODES;
    if (!loadInputDevices(gInputManager->devices)) return EXIT_INPUT_DEVICE;
    if (!inputModuleInit()) return EXIT_DEVICE_PICTURES;
    gamepadInit(gInputManager.get(), calibration1, calibration2);
    for (u32 n = 0; n <= 5; ++n)
        if (!gInputManager->createMap(n)) return EXIT_KEY_MAPS;
    if (!createControls() || !nameControls()) return EXIT_CONTROLS;
    if (!loadKeyConfig()) return EXIT_KEY_CONFIG;
    return selectKeyMap(keyboardConfig) ? 0 : EXIT_KEYBOARD_MAP;
}

int inputFrame() {
    if (!gInputManager->pollKeyboard()) return 0;
    feedInputDevices(gInputManager->devices);
    return composePadWords();
}

void inputStop() {
    saveKeyConfig();
    for (u32 n = 0; n <= 5; ++n) gInputManager->freeMap(n);
    destroyControls();
    inputModuleExit();
    releaseInputDevices(gInputManager->devices);
    gInputManager->freeMaps();
}
