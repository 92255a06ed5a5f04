// pcfx.cfg: key maps, routes and controller bindings read, applied and written back.
#include <cstdint>
#include <string>

#include "config/config_store.h"
#include "core/app.h"
#include "fuzz_host.h"
#include "input/input.h"
#include "input/key_config.h"
#include "screens/gui_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::string cfg = [] {
        fuzz::startHost();
        gCoreApp.construct();
        gCoreApp->log.init();
        gInputManager.construct();
        clearPadTables();
        registerScreens();
        if (inputStart(0, 0, 0) != 0) return std::string();
        // The settings' config folder, in POSIX form below the base folder.
        std::string folder = gConfigStore->configDir();
        std::string base = fuzz::corePath("");
        return folder.rfind(base, 0) == 0 ? folder.substr(base.size()) + "pcfx.cfg" : std::string();
    }();
    if (cfg.empty()) return 0;
    for (char &c : cfg)
        if (c == '\\') c = '/';
    fuzz::writeFile(cfg, data, size);
    clearKeyConfig();
    loadKeyConfig();
    saveKeyConfig();
    return 0;
}
