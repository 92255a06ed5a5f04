/*
 * Builds the two strings of the game-state screen in buffers owned by the caller. Both take their
 * wording from uiText, so they follow the current language, and both count slots from 0 while
 * showing them from 1. A formatted uiText result lives in a shared buffer until the next
 * formatting call, so each function copies it out at once.
 */
#include "screens/state_text.h"

#include "core/format.h"
#include "core/text_utils.h"
#include "machine/game_state.h"
#include "screens/ui_text.h"

// A null record means an empty slot and gives dashes in place of the time. The result is cut to
// the smaller of size and 32 bytes, and size 0 leaves out untouched.
void stateEntryText(char *out, u32 size, int slot, const StateSlot *record) {
    if (size == 0) return;
    char file[32];
    copyText(file, sizeof file, uiText(TXT_STATE_FILE_N, slot + 1));
    u32 limit = size < 32 ? size : 32;
    // 0x10 puts the digits in fixed cells, 0x11 draws the colons proportionally.
    if (!record) {
        coreFormat(out, limit, "%s--\x11:\x10--\x11:\x10--", file);
        return;
    }
    // Whole seconds at 60 frames each. A frameCounter of 223500 gives 3725 seconds, shown as
    // 01:02:05. Hours are not wrapped, so 100 hours or more take a third digit.
    u32 t = record->frameCounter / 60;
    coreFormat(out, limit, "%s%02u\x11:\x10%02u\x11:\x10%02u", file, t / 3600, (t / 60) % 60, t % 60);
}

// The slot number is passed twice because the text uses it as the file number and again as the
// last digit of the extension. In English, slot 2 with the name "game" loads as LOAD GAME STATE #3
// - "game.bv3". A null gameName leaves the name part empty.
void stateHintText(char *out, u32 size, int save, int slot, const char *gameName) {
    copyText(out, size,
             uiText(save ? TXT_STATUS_SAVE_STATE_FILE : TXT_STATUS_LOAD_STATE_FILE, slot + 1, gameName ? gameName : "",
                    slot + 1));
}
