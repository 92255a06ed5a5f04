// Every CoreGlobal of the core: coreEntry builds them here before the run
// and destroys them, in reverse order, before it returns.
#include "config/config_store.h"
#include "core/app.h"
#include "input/input.h"
#include "video/vdc.h"

CoreGlobal<CoreApp> gCoreApp;
CoreGlobal<ConfigStore> gConfigStore;
CoreGlobal<InputManager> gInputManager;

void coreGlobalsConstruct() {
    gCoreApp.construct();
    gConfigStore.construct();
    gInputManager.construct();
    gVdcPair.construct();  // defined with its unit
}

void coreGlobalsDestroy() {
    gVdcPair.destroy();
    gInputManager.destroy();
    gConfigStore.destroy();
    gCoreApp.destroy();
}
