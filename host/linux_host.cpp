/*
 * Starts and stops the parts of the host and joins their functions into one HostServices table. A
 * build ends a running host, gives each slot its "none" answer, starts the services, and lets the
 * groups fill their slots only once the base folder and the sound sink are ready. Shutdown does
 * its work only if a build got that far, which a static flag records.
 */
#include "linux_host.h"

#include <cstdio>
#include <cstdlib>

#include "host_groups.h"
#include "host_parts.h"
#include "host_slots.h"
#include "render/render_worker.h"

using namespace linuxhost;

static bool gBuilt = false;

static std::string defaultBaseDir() {
    // A variable that is set but empty counts as missing. Without PCFX_HOME, an XDG_DATA_HOME of
    // /data gives /data/pcfx.
    if (const char *home = std::getenv("PCFX_HOME"); home && *home) return home;
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/pcfx";
    if (const char *home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pcfx";
    return "";
}

bool linuxHostBuild(const LinuxHostOptions &options, HostServices *table) {
    if (!table) return false;
    linuxHostShutdown();
    hostFillNone(*table);

    std::string base = options.baseDir.empty() ? defaultBaseDir() : options.baseDir;
    logOpen(options);
    if (base.empty() || !filesSetBase(base)) {
        std::fprintf(stderr, "pcfx host: cannot use the base folder \"%s\"\n", base.c_str());
        // gBuilt is still false here, so linuxHostShutdown would return at once and leave the log
        // open.
        logClose();
        return false;
    }
    clockStart(options.virtualClock);
    eventsStart(options);
    if (!soundStart(options)) {
        std::fprintf(stderr, "pcfx host: cannot open the sound file \"%s\"\n", options.wavPath.c_str());
        logClose();
        return false;
    }
    gBuilt = true;

    memoryFill(*table);
    filesFill(*table);
    logFill(*table);
    threadsFill(*table);
    clockFill(*table);
    eventsFill(*table);
    soundFill(*table);
    inputFill(*table);
    mathsFill(*table);
    hostFillRender(*table);
    hostFillCdrom(*table);
    hostFillFonts(*table);
    return true;
}

void linuxHostShutdown() {
    if (!gBuilt) return;
    gBuilt = false;
    // Sound first: its callbacks may still post to workers.
    soundStop();
    // Nothing the core queued is drawn after its host is gone.
    render::drain();
    threadsReset();
    filesReset();
    eventsReset();
    inputReset();
    // Last, so that lines logged during the steps above still reach their target.
    logClose();
}
