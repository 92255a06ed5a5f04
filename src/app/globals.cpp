// Every CoreGlobal of the core: coreEntry builds them here before the run
// and destroys them, in reverse order, before it returns. The settings get
// their reactions here, before anything can change one.
#include "app/entry.h"
#include "config/config_store.h"
#include "input/input.h"
#include "video/vdc.h"

CoreGlobal<CoreApp> gCoreApp;
CoreGlobal<ConfigStore> gConfigStore;
CoreGlobal<InputManager> gInputManager;

void coreGlobalsConstruct() {
    gCoreApp.construct();
    gConfigStore.construct()->reactions = settingReactions();
    gInputManager.construct();
    gVdcPair.construct();  // defined with its unit
}

void coreGlobalsDestroy() {
    gVdcPair.destroy();
    gInputManager.destroy();
    gConfigStore.destroy();
    gCoreApp.destroy();
}
