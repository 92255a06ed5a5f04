/*
 * Defines the single shared option set, every shortcut initially on.
 */
#include "core/speed_paths.h"

SpeedPaths gSpeedPaths;
