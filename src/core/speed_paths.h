// Run options of the fast paths. Each names one shortcut; turned off, the
// machine runs the plain path the shortcut replaces, which gives the same
// pixels and the same machine state (tests run both and compare them).
#pragma once

struct SpeedPaths {
    bool predecoded = true;         // the interpreter runs decoded blocks instead of decoding every instruction
    bool skipClearQuads = true;     // quads over transparent tiles alone are not drawn
    bool ownPaletteEntries = true;  // an 8-bit bitmap tile is decoded again only when its own palette entries change
    bool foldCorrection = true;  // the colour correction goes into the converted colours when no blend needs the frame pass
    bool sameBitmapBytes = true;  // a bitmap tile whose bytes read as at its last decode is not decoded again
    bool quietAdpcm = true;       // ADPCM channels neither playing nor fading write their zeros without stepping
    bool countedPalette = true;   // a cache compares its palette again only after a counted palette write
    bool sameKramBytes = true;    // a long KRAM write run marks only the granules whose bytes it changed
};

// Every shortcut off: the plain paths.
inline SpeedPaths plainSpeedPaths() {
    SpeedPaths p;
    p.predecoded = p.skipClearQuads = p.ownPaletteEntries = p.foldCorrection = p.sameBitmapBytes = p.quietAdpcm =
        p.countedPalette = p.sameKramBytes = false;
    return p;
}

// Set before a machine starts; tests run one machine per setting.
extern SpeedPaths gSpeedPaths;
