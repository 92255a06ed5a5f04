// The top of the program: the entry point, the start-up steps, the main loop
// and the shut-down, the globals that tie the units together and the
// reactions to changed settings. Nothing below includes this folder.
//   coreEntry, start-up, loop, shut-down, the run's flags   entry.cpp
//   CoreApp's start, frame step and end, module starts      app.cpp
//   every CoreGlobal built and destroyed                    globals.cpp
//   the units' reactions to a changed setting               config_reactions.cpp
#pragma once
#include "core/app.h"

class SettingListener;

// Set while a run is started (reset by coreMain).
extern u8 gCoreStarted;

int coreEntry(const HostServices *host, const char **overrides, void *third, LaunchInfo *launch);
int coreMain(const HostServices *host, const char **overrides, void *third, LaunchInfo *launch);
void coreShutdown();

// What the start-up chose, for the units that read it and for tests.
// The CD-ROM drive (1-based) chosen by the boot text or the settings, 0 for none.
int coreChosenDrive();
// The requested full-screen display-mode code.
int coreFullscreenCode();

// A step interface for a host that would drive the loop itself; nothing
// in the core calls these.
int coreStop(int value);
int coreRunFrame();
int coreEndFrame();

// Module starts and stops for such a host; the start-up does the same steps
// itself. Starts return 1 on success.
int cdModuleStart();        // CdDrive::init
void cdModuleStop();        // CdDrive::shutdown
int inputModuleStart();     // InputManager::initKeyboard
void inputModuleStop();     // InputManager::freeMaps
int drawListModuleStart();  // a new DrawList, opened
int plainModuleStart();     // nothing to start
void plainModuleStop();

// Builds and tears down every CoreGlobal of the core, and ties the settings
// to their reactions (globals.cpp).
void coreGlobalsConstruct();
void coreGlobalsDestroy();

// What applies a changed setting to the units and the screens: the settings
// object's reactions, which coreGlobalsConstruct installs.
SettingListener *settingReactions();
