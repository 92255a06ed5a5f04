// The template's texts, byte for byte; the one non-ASCII byte is the micro
// sign 0xB5 of the frame delay's body.
#include "config/ini_template.h"

#include "core/text_utils.h"

namespace {

// A body with no lines, just the end mark. iniTemplateComment reads the body pointer of every
// titled entry without a null test, so a title without body lines, such as "screen resolution",
// needs this array and not nullptr.
const char *const kNoBody[] = {nullptr};

// clang-format off
const char *const kKeyboardConfigBody[] = {"   0 -> config 1  [default]", "   1 -> config 2", "   2 -> HotRod", "   3 -> HotRod SE", "   4 -> X-Arcade 1P", "   5 -> X-Arcade 2P", nullptr};
// The row with key id 0 ends the walk over a section's entries, so it must stay last. Each key
// line starts with '@', which the writer skips with keyLine + 1: "@config=" is written as
// "config=". Several sections have a key named "config"; the id, here 92, tells them apart.
const IniTemplateEntry kKeyboardEntries[] = {
    {92, "config", "keyboard configuration", kKeyboardConfigBody, "@config="},
    {0, nullptr, nullptr, nullptr, nullptr},
};
const char *const kGamepadConfigBody[] = {"   0 -> config 1  [default]", nullptr};
// This text serves both calibration keys, the first for left and up, the second for right and
// down. The limits and the default repeat those of keys 90 and 91 in the registry and have to
// change together with them.
const char *const kGamepadAutoCalibration1Body[] = {"   5 .. 95  [default = 50]", "", "   the first option is for the left and up directions,", "   the second is for right and down directions.", "   if a direction doesn't respond lower the value,", "   if a direction respond too well (without you touching it :)", "   increase the value.", nullptr};
// auto_calibration_2 has no title, so its key line follows that of auto_calibration_1 directly,
// under the shared comment. Both key lines carry the value 50, which a newly created file then
// holds, while "config=" is written without a value.
const IniTemplateEntry kGamepadEntries[] = {
    {89, "config", "gamepad configuration", kGamepadConfigBody, "@config="},
    {90, "auto_calibration_1", "auto calibration control", kGamepadAutoCalibration1Body, "@auto_calibration_1=50"},
    {91, "auto_calibration_2", nullptr, kNoBody, "@auto_calibration_2=50"},
    {0, nullptr, nullptr, nullptr, nullptr},
};
const char *const kCdromDriverBody[] = {"   0 -> auto-detect  [default]", "   1 -> SPTI (WinNT)", "   2 -> ASPI", nullptr};
const char *const kCdromDriveBody[] = {"   1 -> first  CD-ROM drive  [default]", "   2 -> second CD-ROM drive", "   ...", nullptr};
// The registry keeps the drive letter as a character code whose default is 0. formatIniLine writes
// "D:" for the code of 'D', and leaves the value empty for a code outside 'C' to 'Z'.
const char *const kCdromDriveLetterBody[] = {" (Windows 2000/XP only)", "", "   D:", "   E:", "   ...", nullptr};
const char *const kCdromSpeedBody[] = {"   1 (min) .. 99 (max)  [default = 8]", nullptr};
const char *const kCdromCacheBody[] = {"   y -> enable  [default]", "   n -> disable", nullptr};
const char *const kCdromCacheSizeBody[] = {"   0 .. 8192 KB  [default = 512]", nullptr};
const IniTemplateEntry kCdromEntries[] = {
    {80, "driver", "CD-ROM driver", kCdromDriverBody, "@driver="},
    {81, "drive", "CD-ROM drive", kCdromDriveBody, "@drive="},
    {82, "drive_letter", "CD-ROM drive letter", kCdromDriveLetterBody, "@drive_letter="},
    {83, "speed", "CD-ROM disk speed", kCdromSpeedBody, "@speed="},
    {84, "cache", "CD-ROM cache", kCdromCacheBody, "@cache="},
    {85, "cache_size", "CD-ROM cache size", kCdromCacheSizeBody, "@cache_size="},
    {0, nullptr, nullptr, nullptr, nullptr},
};
const char *const kCddaBuffersBody[] = {"   4 .. 75  [default = 5]", nullptr};
const char *const kCddaBufferSizeBody[] = {"   1 .. 25  [default = 4]", nullptr};
// The upper limit depends on another key: with the default of 5 buffers it is 4, which is also the
// default delay. The registry can hold just a fixed limit, 74, which is one less than the most
// buffers allowed, 75.
const char *const kCddaDelayBody[] = {"   2 .. (buffers - 1)  [default = 4]", nullptr};
const IniTemplateEntry kCddaEntries[] = {
    {86, "buffers", "number of cdda buffers", kCddaBuffersBody, "@buffers="},
    {87, "buffer_size", "size of a cdda buffer (in sectors)", kCddaBufferSizeBody, "@buffer_size="},
    {88, "delay", "cdda buffer queue delay", kCddaDelayBody, "@delay="},
    {0, nullptr, nullptr, nullptr, nullptr},
};
const char *const kVideoDriverBody[] = {"   0 -> DirectX  [default]", "   1 -> OpenGL", nullptr};
// The empty first string is a line of its own and not the end of the body; it comes out as a bare
// "  ;" between the rule under the title and the options.
const char *const kVideoWindowedBody[] = {"", "   y -> windowed  [default]", "   n -> fullscreen", nullptr};
const char *const kVideoTripleBufferBody[] = {"", "   y -> enable", "   n -> disable  [default]", nullptr};
// The numbers are the values stored for the key, so the gap before 5 has to stay. 5 is also the
// upper limit in kPairRatio; a lower limit there would shut out the fullscreen choice.
const char *const kVideoScreenRatioBody[] = {"   0 -> none", "   1 -> 4/3  (298 x 224)  [default]", "   2 -> 3/2  (336 x 224)", "   5 -> fullscreen", nullptr};
const char *const kVideoDesktopBody[] = {"", "   y -> enable", "   n -> disable  [default]", nullptr};
const char *const kVideoVsyncBody[] = {"   0 -> disable  [default]", "   1 -> enable ", "   2 -> vsync + timer", "       (special mode to use when the screen refresh rate is higher", "        than 60 fps or when running the emulator in windowed", "        mode)", nullptr};
const char *const kVideoFrameskipBody[] = {"   0 -> disabled  [default]", "   1 -> skip 1 frame", "   2 -> skip 2 frames", "   ..", nullptr};
// The choices are 1 and 0 here, not y and n, because the registry keeps this key as a list of
// numbers. The y and n form belongs to the keys of kind KIND_YES_NO.
const char *const kVideoFullscreenBody[] = {"", "   1 -> enable", "   0 -> disable  [default]", nullptr};
// The stored number is one less than the zoom factor: 0 gives x1, and the registry's initial value
// 1 gives x2.
const char *const kVideoZoomBody[] = {"   0 (x1).. 5 (x6)", nullptr};
const char *const kVideoFilterBody[] = {"", "   0 -> disable  [default]", "   1 -> bilinear filtering ", nullptr};
const char *const kVideoScanlinesBody[] = {"   0 (no scanlines) .. 40 (black scanlines)", nullptr};
// Gamma, contrast, saturation and brightness share the range 0 .. 40 and start at 20, the middle,
// in the registry.
const char *const kVideoGammaBody[] = {"   adjust gamma level (0 .. 40)", nullptr};
const char *const kVideoContrastBody[] = {"   adjust contrast (0 .. 40)", nullptr};
const char *const kVideoSaturationBody[] = {"   adjust color saturation (0 .. 40)", nullptr};
const char *const kVideoBrightnessBody[] = {"   adjust brightness (0 .. 40)", nullptr};
// One body describes two keys. res_max_height has no title of its own and follows res_max_width
// directly, so the height line has to stay in this text.
const char *const kVideoResMaxWidthBody[] = {"   max width  (640 .. 2560)", "   max height (480 .. 1600)", nullptr};
const char *const kVideoRes16bitBody[] = {"", "   y -> enable  [default]", "   n -> disable", nullptr};
// The sample settings near the end are comment text too: iniTemplateComment puts "  ;" before each
// line, so "   res_256=256,224" comes out as "  ;   res_256=256,224" and sets nothing. The real
// key lines for res_256, res_336 and res_gui follow the block without titles.
const char *const kVideoCustomResolutionBody[] = {"   custom screen resolutions to be used for the different", "   PC-FX video modes (256x224, and 336x224) and for the GUI", "", "   y -> enable", "   n -> disable  [default]", "", "   custom_resolution=y", "   res_256=256,224", "   res_336=336,224", "   res_gui=640,480", "", nullptr};
const char *const kVideoResLockBody[] = {"   enable/disable screen resolution locking", "", "   y -> auto lock", "   n -> no resolution lock  [default]", nullptr};
// The rows stand in file order, not in id order. Where a setting has both a live key and a stored
// pair, the row uses the pair's id, such as 39 for screen_ratio and not 9: formatIniLine yields an
// empty line for a live key. A video key that the registry knows but this table lacks, such as
// res_320, is not added to a file by the writer. The pattern key lines spell out the same values
// as the registry's initial lists.
const IniTemplateEntry kVideoEntries[] = {
    {1, "driver", "driver", kVideoDriverBody, "@driver="},
    {2, "windowed", "windowed mode", kVideoWindowedBody, "@windowed="},
    {6, "screen_width", "screen resolution", kNoBody, "@screen_width="},
    {7, "screen_height", nullptr, kNoBody, "@screen_height="},
    {8, "screen_depth", nullptr, kNoBody, "@screen_depth="},
    {5, "triple_buffer", "triple buffering (DirectX only)", kVideoTripleBufferBody, "@triple_buffer="},
    {39, "screen_ratio", "screen aspect ratio", kVideoScreenRatioBody, "@screen_ratio="},
    {3, "desktop", "desktop mode", kVideoDesktopBody, "@desktop="},
    {40, "vsync", "video sync", kVideoVsyncBody, "@vsync="},
    {11, "frameskip", "frame skip", kVideoFrameskipBody, "@frameskip="},
    {41, "fullscreen", "fullscreen stretch", kVideoFullscreenBody, "@fullscreen="},
    {43, "zoom", "zoom", kVideoZoomBody, "@zoom="},
    {45, "filter", "filtering mode", kVideoFilterBody, "@filter="},
    {46, "scanlines", "scanlines:", kVideoScanlinesBody, "@scanlines="},
    {18, "scanlines_pattern_2", nullptr, kNoBody, "@scanlines_pattern_2=0,255"},
    {19, "scanlines_pattern_3", nullptr, kNoBody, "@scanlines_pattern_3=0,0,255"},
    {20, "scanlines_pattern_4", nullptr, kNoBody, "@scanlines_pattern_4=0,0,255,255"},
    {21, "scanlines_pattern_5", nullptr, kNoBody, "@scanlines_pattern_5=0,0,0,255,255"},
    {22, "scanlines_pattern_6", nullptr, kNoBody, "@scanlines_pattern_6=0,0,0,255,255,255"},
    {47, "gamma", "gamma correction:", kVideoGammaBody, "@gamma="},
    {48, "contrast", "contrast control:", kVideoContrastBody, "@contrast="},
    {49, "saturation", "saturation control:", kVideoSaturationBody, "@saturation="},
    {50, "brightness", "brightness control:", kVideoBrightnessBody, "@brightness="},
    {35, "res_max_width", "screen resolution filter", kVideoResMaxWidthBody, "@res_max_width="},
    {36, "res_max_height", nullptr, kNoBody, "@res_max_height="},
    {37, "res_16bit", "screen bit depth filter", kVideoRes16bitBody, "@res_16bit="},
    {38, "res_32bit", nullptr, kNoBody, "@res_32bit="},
    {28, "custom_resolution", "custom screen resolutions", kVideoCustomResolutionBody, "@custom_resolution="},
    {29, "res_256", nullptr, kNoBody, "@res_256="},
    {31, "res_336", nullptr, kNoBody, "@res_336="},
    {33, "res_gui", nullptr, kNoBody, "@res_gui="},
    {34, "res_lock", "screen resolution lock", kVideoResLockBody, "@res_lock="},
    {0, nullptr, nullptr, nullptr, nullptr},
};
const char *const kAudioInterpolationModeBody[] = {"   0 -> disable", "   1 -> oversampling (x4)  [default]", "   2 -> linear ", "   3 -> cubic", nullptr};
// Shared by the linear and the cubic level: key 56 has no title and follows key 55 directly. Both
// have the range 0 .. 9 and the default 2 in the registry, so one text fits both.
const char *const kAudioLinearInterpolationLevelBody[] = {"   0 .. 9  [default = 2]", nullptr};
const char *const kAudioMasterAudioVolumeBody[] = {"   0 .. 31", nullptr};
const char *const kAudioPsgAudioVolumeBody[] = {"   0 .. 31", nullptr};
const char *const kAudioAdpcmAudioVolumeBody[] = {"   0 .. 31", nullptr};
const char *const kAudioCdAudioVolumeBody[] = {"   0 .. 31", nullptr};
const char *const kAudioNoiseLevelBody[] = {"   0 (rough) .. 4 (soft)", nullptr};
const char *const kAudioNoiseVolumeBody[] = {"   0 .. 9  [default = 4]", nullptr};
const char *const kAudioNoiseFilterBody[] = {"   0 .. 9", nullptr};
const char *const kAudioAdpcmInterpolationBody[] = {"   0 -> disable", "   1 -> sinc resampling  [default]", nullptr};
const char *const kAudioAdpcmLowpassBody[] = {"   0 -> disable", "   1 -> enable  [default]", nullptr};
// The order here decides the order in a new file, and also the order in which missing keys are
// added after an existing [audio] header. The noise keys have lower ids than the volumes but come
// after them.
const IniTemplateEntry kAudioEntries[] = {
    {54, "interpolation_mode", "interpolation mode", kAudioInterpolationModeBody, "@interpolation_mode="},
    {55, "linear_interpolation_level", "interpolation level", kAudioLinearInterpolationLevelBody, "@linear_interpolation_level="},
    {56, "cubic_interpolation_level", nullptr, kNoBody, "@cubic_interpolation_level="},
    {57, "master_audio_volume", "master audio volume", kAudioMasterAudioVolumeBody, "@master_audio_volume="},
    {58, "psg_audio_volume", "psg audio volume", kAudioPsgAudioVolumeBody, "@psg_audio_volume="},
    {59, "adpcm_audio_volume", "adpcm audio volume", kAudioAdpcmAudioVolumeBody, "@adpcm_audio_volume="},
    {60, "cd_audio_volume", "cd audio volume", kAudioCdAudioVolumeBody, "@cd_audio_volume="},
    {51, "noise_level", "noise level", kAudioNoiseLevelBody, "@noise_level="},
    {52, "noise_volume", "noise volume", kAudioNoiseVolumeBody, "@noise_volume="},
    {53, "noise_filter", "noise filtering level", kAudioNoiseFilterBody, "@noise_filter="},
    {61, "adpcm_interpolation", "ADPCM interpolation mode", kAudioAdpcmInterpolationBody, "@adpcm_interpolation="},
    {62, "adpcm_lowpass", "ADPCM lowpass filter", kAudioAdpcmLowpassBody, "@adpcm_lowpass="},
    {0, nullptr, nullptr, nullptr, nullptr},
};
const char *const kMiscLanguageBody[] = {"   0 -> english  [default]", "   1 -> french", "   2 -> japanese", nullptr};
const char *const kMiscFpsCounterBody[] = {"   y -> enable", "   n -> disable  [default]", nullptr};
const char *const kMiscPsgVuMeterBody[] = {"   y -> enable", "   n -> disable  [default]", nullptr};
const char *const kMiscBackgroundScrollingBody[] = {"   y -> enable  [default]", "   n -> disable", nullptr};
// The deeper indent of the explanations is part of the strings, since the code adds nothing but "
// ;" in front. Empty strings part the three modes. The numbers match the registry's range 0 .. 2
// for key 102.
const char *const kMiscEscKeyModeBody[] = {"   0 -> automatic mode:  [default]", "        -------------- ", "        when the emulator is started from a shell or from a front-end", "        program, pressing 'ESC' will exit the emulator, but when", "        the emulator is started by double-clicking on its icon", "        pressing 'ESC' will open the menu screen", "", "   1 -> GUI mode:", "        --------", "        pressing 'ESC' will always open the menu screen", "", "   2 -> exit mode:", "        ---------", "        pressing 'ESC' will always exit the emulator", nullptr};
const char *const kMiscCompressStateFileBody[] = {"   y -> enable  [default]", "   n -> disable", nullptr};
const IniTemplateEntry kMiscEntries[] = {
    {104, "language", "gui language", kMiscLanguageBody, "@language="},
    {97, "fps_counter", "fps counter (on screen display, top-left corner)", kMiscFpsCounterBody, "@fps_counter="},
    {98, "psg_vu_meter", "psg volume meter (on screen display, bottom-right corner)", kMiscPsgVuMeterBody, "@psg_vu_meter="},
    {103, "background_scrolling", "Brellonvast logo scrolling", kMiscBackgroundScrollingBody, "@background_scrolling="},
    {102, "esc_key_mode", "'ESC' key mode", kMiscEscKeyModeBody, "@esc_key_mode="},
    {105, "compress_state_file", "state file compression", kMiscCompressStateFileBody, "@compress_state_file="},
    {0, nullptr, nullptr, nullptr, nullptr},
};
// The escape \xB5 takes in every hex digit that follows it; it ends here because 's' is not one. A
// text going on with a letter from a to f or a digit would need the literal split in two. The
// rates are 1,000,000 divided by the delay: 1,000,000 / 16712 gives 59.84 Hz.
const char *const kEmulationFrameDelayBody[] = {"   adjust video frame delay (15000-18000 \xB5s)", "", "   16393 -> 61 Hz", "   16667 -> 60 Hz", "   16712 -> 59.84 Hz  [default]", "   16949 -> 59 Hz", nullptr};
const IniTemplateEntry kEmulationEntries[] = {
    {100, "frame_delay", "frame delay", kEmulationFrameDelayBody, "@frame_delay="},
    {0, nullptr, nullptr, nullptr, nullptr},
};
// The percentages are rough shares of the full 21 MHz: 7 / 21 is about 33% and 14 / 21 about 66%.
// The extra blank before 7 lines it up with the two-digit values.
const char *const kPcfxCpuClockBody[] = {"    7 ->  33% speed", "   10 ->  50% speed", "   14 ->  66% speed", "   21 -> 100% speed  [default]", nullptr};
const char *const kPcfxInputPort1Body[] = {"   0 -> disable", "   1 -> auto  [default]", "   2 -> 6-button gamepad", nullptr};
const IniTemplateEntry kPcfxEntries[] = {
    {106, "cpu_clock", "CPU clock frequency in MHz (7 - 21)", kPcfxCpuClockBody, "@cpu_clock="},
    {115, "input_port_1", "input port", kPcfxInputPort1Body, "@input_port_1="},
    {116, "input_port_2", nullptr, kNoBody, "@input_port_2="},
    {0, nullptr, nullptr, nullptr, nullptr},
};
const char *const kPathConfigBody[] = {"   (pcfx.cfg, time.dat)", nullptr};
// Most of these entries have a title and kNoBody, so their block is the title between its rules
// and then the key line. The ids must lie in the registry's path range, because formatIniLine
// turns them into an index by subtracting KEY_PATH_FIRST.
const IniTemplateEntry kPathEntries[] = {
    {79, "sram", "backup ram path", kNoBody, "@sram="},
    {73, "config", "config path", kPathConfigBody, "@config="},
    {74, "patches", "CD-ROM patches path", kNoBody, "@patches="},
    {76, "screenshots", "screenshots path", kNoBody, "@screenshots="},
    {77, "saved_games", "saved games path", kNoBody, "@saved_games="},
    {0, nullptr, nullptr, nullptr, nullptr},
};
const char *const kSetupShowBody[] = {"   y -> show  [default]", "   n -> hide", nullptr};
const IniTemplateEntry kSetupEntries[] = {
    {117, "show", "setup window", kSetupShowBody, "@show="},
    {0, nullptr, nullptr, nullptr, nullptr},
};
// The row number must equal the section id, since iniTemplateSection indexes with it; the empty
// row 0 keeps the two in step. The names must match kSectionNames in the key registry, which turns
// a section name back into its id. The fourth field is 1 where a "#" line follows the title block,
// as in [audio], and 0 for [misc] to [path].
const IniTemplateSection kSections[] = {
    {0, nullptr, nullptr, 0, nullptr},
    {1, "keyboard", "# keyboard settings", 1, kKeyboardEntries},
    {2, "gamepad", "# gamepad settings", 1, kGamepadEntries},
    {3, "cdrom", "# cd-rom settings", 1, kCdromEntries},
    {4, "cdda", "# cdda settings", 1, kCddaEntries},
    {5, "video", "# video settings", 1, kVideoEntries},
    {6, "audio", "# audio settings", 1, kAudioEntries},
    {7, "misc", "# misc. settings", 0, kMiscEntries},
    {8, "emulation", "# emulation settings", 0, kEmulationEntries},
    {9, "pcfx", "# PCFX emulation settings", 0, kPcfxEntries},
    {10, "path", "# path settings", 0, kPathEntries},
    {11, "setup", "# setup settings", 1, kSetupEntries},
};
// clang-format on

int emitJoined(IniLineSink sink, void *context, const char *prefix, const char *text) {
    // Prefix, text and end zero have to fit in 256 bytes together, which limits the length of a
    // title or body line.
    char line[256];
    // A 0 from either helper ends the call before the sink is reached, and the caller reports it
    // just like a sink that stopped.
    if (!copyText(line, sizeof line, prefix) || !appendText(line, sizeof line, text)) return 0;
    return sink(context, line);
}

}  // namespace

const IniTemplateSection *iniTemplateSection(i32 section) {
    // Row 0 is a placeholder and is refused like an id past the end: 5 gives the video section, 0
    // and 12 give NULL. writeMerged relies on that NULL to pass over headers of sections that the
    // template does not know.
    return section >= 1 && section < INI_SECTION_COUNT ? &kSections[section] : nullptr;
}

int iniTemplateHeader(const IniTemplateSection &section, IniLineSink sink, void *context) {
    // The || chain stops at the first line that the sink refuses, so nothing more is sent after a
    // failure. The two empty lines set the section apart from the one before it.
    if (!sink(context, "") || !sink(context, "") || !sink(context, "# ----") || !sink(context, section.title) ||
        !sink(context, "# ----"))
        return 0;
    if (section.hashLine && !sink(context, "#")) return 0;
    char header[32];
    // A result of 32 or more counts as not fitting, because the end zero needs a byte too. The
    // longest name now, "emulation", takes 11 characters with its brackets.
    if (coreFormat(header, sizeof header, "[%s]", section.name) >= sizeof header) return 0;
    // For audio the whole output is two empty lines, "# ----", "# audio settings", "# ----", "#",
    // an empty line and "[audio]".
    return sink(context, "") && sink(context, header) ? 1 : 0;
}

int iniTemplateComment(const IniTemplateEntry &entry, IniLineSink sink, void *context) {
    // No title means nothing to write, which counts as success. Returning 0 here would make the
    // writer give up the whole file at the first untitled entry.
    if (!entry.title) return 1;
    // The title gets the prefix "  ; " with a blank, while body lines get "  ;" because they bring
    // their own indent.
    if (!sink(context, "") || !sink(context, "  ;") || !emitJoined(sink, context, "  ; ", entry.title) ||
        !sink(context, "  ; --"))
        return 0;
    // The loop tests the pointer and not the text, so an empty string is written as a line and
    // just the nullptr ends the body.
    for (const char *const *line = entry.body; *line; ++line)
        if (!emitJoined(sink, context, "  ;", *line)) return 0;
    return sink(context, "  ;") && sink(context, "") ? 1 : 0;
}
