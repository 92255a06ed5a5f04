// Run options of the fast paths. Each names one shortcut; turned off, the
// machine runs the plain path the shortcut replaces, which gives the same
// pixels and the same machine state (tests run both and compare them).
#pragma once

struct SpeedPaths {
    bool predecoded = true;   // the interpreter runs decoded blocks instead of decoding every instruction
    bool skipClearQuads = true; // quads over transparent tiles alone are not drawn
    bool foldCorrection = true; // the colour correction is folded into the colours where nothing blends
    bool clearUsedRect = true;  // the frame clear covers the rectangle the frame uses, not the whole target
};

// Read at every use, so a host or a test can switch between frames.
extern SpeedPaths gSpeedPaths;

// All shortcuts off: the reference paths.
inline void speedPathsUseReference() { gSpeedPaths = {false, false, false, false}; }
