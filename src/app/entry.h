// What the start-up chose, for the units that read it and for tests.
#pragma once

// The CD-ROM drive (1-based) chosen by the boot text or the settings, 0 for none.
int coreChosenDrive();
// The requested full-screen display-mode code.
int coreFullscreenCode();
