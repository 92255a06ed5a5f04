// Command codes the configuration pages send among themselves. The pages'
// own reports used to share the number of CMD_NAV_UP (200); they have
// numbers of their own, so a page can never take a pad step for a report.
#pragma once

enum ConfigCommand : int {
    CMD_PAD_HIGHLIGHT = 250,  // to the pad panel: the ActionCode to mark, 0 none
    CMD_INPUT_HOVERED = 251,  // from the assignment list: the controller input under the pointer
    CMD_KEY_HOVERED = 252,    // from the keyboard map: the KeyCode under the pointer, 0 none
    CMD_TAB5_CONFIG_MENU = 328,
    CMD_FX_CONFIG_MENU = 329,
    CMD_GUI_CONFIG_MENU = 330,
};
