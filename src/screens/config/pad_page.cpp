/*
 * Moves the two pad pages between off the display, expanded and retracted, and words the
 * description of an action. open and close start a slide, and onMoveFinished completes the state
 * change once it ends. noChildHits marks the retracted page, whose clicks expand it.
 */
#include "screens/config/pad_page.h"

#include "core/format.h"
#include "gui/widgets/image_view.h"
#include "input/action_codes.h"
#include "screens/config/action_menus.h"
#include "screens/config/config_commands.h"
#include "screens/config/pad_panel.h"
#include "screens/gui_manager.h"
#include "screens/ui_text.h"

void describeAction(Label *line, u32 code, int longText) {
    if ((code & 0xff) == 0) {
        line->setText(nullptr);
        return;
    }
    u32 kind = code & 0xff00;
    // Kinds 0x100 and 0x200 carry a player slot; other kinds use entry 5 for both text and colour.
    u32 k = kind == 0x100 || kind == 0x200 ? code >> 16 : 5;
    if (k > 5) k = 5;
    // The colour bytes, lowest first, follow the colour code in the template.
    u32 c = slotLabelColours[k];
    char text[80];
    coreFormat(text, sizeof text, uiText(TXT_BINDING_PLAYER_1 + static_cast<int>(k)), static_cast<char>(c),
               static_cast<char>(c >> 8), static_cast<char>(c >> 16), static_cast<char>(c >> 24),
               actionText(code & 0xffff, longText));
    line->setText(text);
}

void highlightPadButton(u32 code) {
    if (gPadPanel) sendMessage(gPadPanel, MSG_COMMAND, CMD_PAD_HIGHLIGHT, static_cast<i32>(code));
}

void PadPage::slideTo(i32 mode) {
    if (mode == PADPAGE_EXPANDED) {
        animateMove(homeX, homeY, 20);
        selectTab(0);
        noChildHits = 0;
        glowOn = 0;
    } else {
        animateMove(homeX, retractedY(), 20);
        clearTabSelection();
        enableHoverGlow();
    }
}

int PadPage::open(i32 mode) {
    // Just a closed page jumps to its off-display start; otherwise the slide begins where the page
    // stands.
    if (state == SCREEN_CLOSED) {
        state = SCREEN_OPENING;
        moveTo(homeX, offY());
    }
    slideTo(mode);
    show();
    return 1;
}

// PADPAGE_EXPANDED here means leaving the display altogether; other modes merely retract the page,
// which stays open.
int PadPage::close(i32 mode) {
    if (mode != PADPAGE_EXPANDED) {
        slideTo(mode);
        return 1;
    }
    // Closed for good.
    state = SCREEN_CLOSING;
    animateMove(homeX, offY(), 20);
    disable();
    forgetHover();
    highlightPadButton(0);
    if (descriptionLine) descriptionLine->setText(nullptr);
    noChildHits = 0;
    glowOn = 0;
    return 1;
}

// Input is enabled only after the opening slide, and the page is hidden only after the closing
// one.
int PadPage::onMoveFinished() {
    if (state == SCREEN_OPENING) {
        state = SCREEN_OPEN;
        enable();
    } else if (state == SCREEN_CLOSING) {
        state = SCREEN_CLOSED;
        hide();
    }
    return 1;
}

int PadPage::onClick(i32, i32) {
    // A click on the retracted page expands it and retracts the other.
    if (noChildHits) {
        glowOn = 0;
        glowLevel = 4096;
        setHighlight(256);
        open(PADPAGE_EXPANDED);
        if (PadPage *other = otherPage()) other->close(PADPAGE_RETRACTED);
    }
    return 1;
}
