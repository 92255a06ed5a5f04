/*
 * Holds the one host table pointer that every wrapper calls through.
 */
#include "core/host.h"

const HostServices *gHost = nullptr;

void hostInstall(const HostServices *host) { gHost = host; }
