// Folder searches: five numbered searches (1..5) that may be open at once.
#pragma once
#include "core/host_services.h"

void findFill(HostServices &table);
void findReset();  // closes every open search

// Wildcard match of a name against a pattern of '*' and '?', ignoring ASCII case.
// "*.*" matches every name, dot or not, as the file tree expects.
bool findNameMatches(const char *pattern, const char *name);
