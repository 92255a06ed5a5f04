/*
 * Holds the constant rows of the function menus and maps a sub-menu id to its table. A row with
 * kActionSubmenu carries the id of another page as its value, while other rows carry a function
 * code, or 0 for separators and "NONE". Every table ends with a sentinel row instead of storing a
 * length, so code that walks one depends on that last row. actionPage() is the way from an id to
 * its rows, and it relies on kPages keeping the order of the ActionSubmenu enum.
 */
#include "screens/config/action_menus.h"
#include "screens/ui_text_ids.h"

const u32 slotLabelColours[6] = {0xffffb0b0, 0xffb0ffff, 0xffb0ffb0, 0xffffb0ff, 0xffffffb0, 0xffa0a0ff};

namespace {
constexpr u32 kSub = kActionSubmenu;

// clang-format off
const ActionMenuEntry saveStateTable[] = {
    {"#1", 0x320, 0}, {"#2", 0x321, 0}, {"#3", 0x322, 0}, {"#4", 0x323, 0},
    {"#5", 0x324, 0}, {"#6", 0x325, 0}, {"#7", 0x326, 0}, {"#8", 0x327, 0}, {nullptr, 0, 0},
};
// Slot n loads with 0x317 + n and saves with 0x31f + n, so slot 3 uses 0x31a here and 0x322 in the
// table above. The two runs touch: 0x31f loads slot 8 and 0x320 saves slot 1.
const ActionMenuEntry loadStateTable[] = {
    {"#1", 0x318, 0}, {"#2", 0x319, 0}, {"#3", 0x31a, 0}, {"#4", 0x31b, 0},
    {"#5", 0x31c, 0}, {"#6", 0x31d, 0}, {"#7", 0x31e, 0}, {"#8", 0x31f, 0}, {nullptr, 0, 0},
};
// Channel n has the value 0x333 + n, so channel 6 is 0x339.
const ActionMenuEntry psgChannelTable[] = {
    {"CHANNEL #1", 0x334, 0}, {"CHANNEL #2", 0x335, 0}, {"CHANNEL #3", 0x336, 0},
    {"CHANNEL #4", 0x337, 0}, {"CHANNEL #5", 0x338, 0}, {"CHANNEL #6", 0x339, 0}, {nullptr, 0, 0},
};
// Auto fire always acts on a keyboard pad function (class 1), on both pages.
const ActionMenuEntry autoFire2Table[] = {
    {"VERY FAST", 0x114, 0}, {"FAST", 0x115, 0}, {"MEDIUM", 0x116, 0}, {"SLOW", 0x117, 0}, {nullptr, 0, 0},
};
// These values lie directly below those of autoFire2Table: 0x110 to 0x113 here, 0x114 to 0x117
// there.
const ActionMenuEntry autoFire1Table[] = {
    {"VERY FAST", 0x110, 0}, {"FAST", 0x111, 0}, {"MEDIUM", 0x112, 0}, {"SLOW", 0x113, 0}, {nullptr, 0, 0},
};
const ActionMenuEntry turboTable[] = {
    {"x2", 0x33f, 0}, {"x3", 0x340, 0}, {"x4", 0x341, 0}, {"x5", 0x342, 0}, {nullptr, 0, 0},
};
const ActionMenuEntry slowTable[] = {
    {"30 FPS", 0x33a, 0}, {"20 FPS", 0x33b, 0}, {"15 FPS", 0x33c, 0},
    {"12 FPS", 0x33d, 0}, {"10 FPS", 0x33e, 0}, {nullptr, 0, 0},
};
// Plain functions and links are mixed: "RESET" yields 0x355, while "SLOW" yields the page id
// SUB_SLOW and is told apart only by its type.
const ActionMenuEntry gameTable[] = {
    {"RESET", 0x355, 0},       {"SLOW", SUB_SLOW, kSub},   {"TURBO", SUB_TURBO, kSub},
    {"PAUSE", 0x316, 0},       {"SCREENSHOT", 0x317, 0},  {"LOAD STATE", SUB_LOAD_STATE, kSub},
    {"SAVE STATE", SUB_SAVE_STATE, kSub}, {nullptr, 0, 0},
};
const ActionMenuEntry frameskipTable[] = {
    {"1", 0x345, 0}, {"2", 0x346, 0}, {"3", 0x347, 0}, {"4", 0x348, 0}, {nullptr, 0, 0},
};
const ActionMenuEntry layerTable[] = {
    {"BACKGROUND", 0x343, 0}, {"SPRITE", 0x344, 0}, {nullptr, 0, 0},
};
const ActionMenuEntry videoTable[] = {
    {"FRAMESKIP", SUB_FRAMESKIP, kSub}, {"FULLSCREEN", 0x32d, 0}, {"GAMMA +", 0x32e, 0},
    {"GAMMA -", 0x32f, 0},             {"FPS", 0x34b, 0},        {"VU-METER", 0x34c, 0}, {nullptr, 0, 0},
};
const ActionMenuEntry audioTable[] = {
    {"MUTE", 0x330, 0}, {"VOLUME +", 0x331, 0}, {"VOLUME -", 0x332, 0},
    {"FILTER", 0x333, 0}, {"PSG", SUB_PSG_CHANNEL, kSub}, {nullptr, 0, 0},
};
const ActionMenuEntry keyboardConfigTable[] = {
    {"CONFIG 1", 0x34f, 0},  {"CONFIG 2", 0x350, 0},    {"HOTROD", 0x351, 0},
    {"HOTROD SE", 0x352, 0}, {"X-ARCADE 1P", 0x353, 0}, {"X-ARCADE 2P", 0x354, 0}, {nullptr, 0, 0},
};
const ActionMenuEntry gamepadConfigTable[] = {
    {"CONFIG 1", 0x34d, 0}, {"CONFIG 2", 0x34e, 0}, {nullptr, 0, 0},
};
const ActionMenuEntry screenTable[] = {
    {"MAIN", 0x328, 0}, {"AUDIO CONFIG", 0x32a, 0}, {"VIDEO CONFIG", 0x32b, 0}, {nullptr, 0, 0},
};
}  // namespace

// The rows are constexpr because optionsTable copies some of them in its own constant initialiser.
// The extern declaration in the header gives the array external linkage, which constexpr alone
// would not. The order matters: a row inserted among the first five also changes the options page.
constexpr ActionMenuEntry hotkeyRootTable[] = {
    {"MENU ", SUB_SCREEN, kSub}, {"KEYBOARD ", SUB_KEYBOARD_CONFIG, kSub}, {"AUDIO", SUB_AUDIO, kSub},
    {"VIDEO", SUB_VIDEO, kSub},  {"GAME ", SUB_GAME, kSub},                 {"--", 0, 0},
    {"NONE ", 0, 0},            {nullptr, 0, 0},
};

namespace {
// The options page is the first five rows of the hotkey root.
constexpr ActionMenuEntry optionsTable[] = {
    hotkeyRootTable[0], hotkeyRootTable[1], hotkeyRootTable[2], hotkeyRootTable[3], hotkeyRootTable[4],
    {nullptr, 0, 0},
};

// Indexed by id minus SUB_OPTIONS: SUB_TURBO is 0x999 - 0x990 = 9, which picks turboTable. The
// array size is fixed, so a forgotten entry would compile and leave a null page at the end.
const ActionMenuEntry *const kPages[kActionSubmenus] = {
    optionsTable,   screenTable,    audioTable,     videoTable,         gameTable,          psgChannelTable,
    loadStateTable, saveStateTable, slowTable,      turboTable,         autoFire1Table,     autoFire2Table,
    layerTable,     frameskipTable, gamepadConfigTable, keyboardConfigTable,
};
}  // namespace

// An id outside the enum gives null, which a caller must rule out before walking the rows.
const ActionMenuEntry *actionPage(i32 submenu) {
    return isActionSubmenu(submenu) ? kPages[submenu - SUB_OPTIONS] : nullptr;
}

// The two values of a pad function differ only in the class digit, 0x108 for the keyboard and
// 0x208 for the gamepad. Links use the same page id in both columns. Separators have textId 0 too,
// so only a row that also lacks text ends the table.
const ActionFunctionRow padFunctionRows[] = {
    {TXT_POPUP_UP, nullptr, 0x108, 0x208, 0},
    {TXT_POPUP_RIGHT, nullptr, 0x107, 0x207, 0},
    {TXT_POPUP_DOWN, nullptr, 0x106, 0x206, 0},
    {TXT_POPUP_LEFT, nullptr, 0x105, 0x205, 0},
    {0, "--", 0, 0, 0},
    {TXT_POPUP_BUTTON_I, nullptr, 0x104, 0x204, 0},
    {TXT_POPUP_BUTTON_II, nullptr, 0x103, 0x203, 0},
    {TXT_POPUP_BUTTON_III, nullptr, 0x10c, 0x20c, 0},
    {TXT_POPUP_BUTTON_IV, nullptr, 0x10b, 0x20b, 0},
    {TXT_POPUP_BUTTON_V, nullptr, 0x10a, 0x20a, 0},
    {TXT_POPUP_BUTTON_VI, nullptr, 0x109, 0x209, 0},
    {TXT_POPUP_BUTTON_RUN, nullptr, 0x101, 0x201, 0},
    {TXT_POPUP_BUTTON_SELECT, nullptr, 0x102, 0x202, 0},
    {0, "--", 0, 0, 0},
    {0, "AUTO FIRE I", SUB_AUTO_FIRE_1, SUB_AUTO_FIRE_1, kSub},
    {0, "AUTO FIRE II", SUB_AUTO_FIRE_2, SUB_AUTO_FIRE_2, kSub},
    {0, "--", 0, 0, 0},
    {TXT_POPUP_OPTIONS, nullptr, SUB_OPTIONS, SUB_OPTIONS, kSub},
    {0, "--", 0, 0, 0},
    {TXT_POPUP_NONE, nullptr, 0, 0, 0},
    {0, nullptr, 0, 0, 0},
};

// One row assigns both directions of an axis. The keyboard column stays 0, because this page is
// filled from the gamepad column.
const ActionFunctionRow axisFunctionRows[] = {
    {TXT_POPUP_UP_DOWN, nullptr, 0, 0x20e, 0},
    {TXT_POPUP_LEFT_RIGHT, nullptr, 0, 0x20d, 0},
    {0, "--", 0, 0, 0},
    {TXT_POPUP_NONE, nullptr, 0, 0, 0},
    {0, nullptr, 0, 0, 0},
};

// A single function covers all four directions of a hat.
const ActionFunctionRow hatFunctionRows[] = {
    {TXT_POPUP_UP_RIGHT_DOWN_LEFT, nullptr, 0, 0x20f, 0},
    {0, "--", 0, 0, 0},
    {TXT_POPUP_NONE, nullptr, 0, 0, 0},
    {0, nullptr, 0, 0, 0},
};
// clang-format on
