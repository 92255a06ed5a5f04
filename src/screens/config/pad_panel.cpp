/*
 * Shows the pad picture and marks the buttons that belong to the action hovered on one of the two
 * pages. A page sends CMD_PAD_HIGHLIGHT, the code goes into gPadHighlight, and draw puts a ring
 * and a glowing disc on each marked button. The panel also leads the screen: opening or closing it
 * does the same to the keyboard and gamepad pages, and the tab bar is told once the panel's slide
 * has ended. layoutPadScreen fits the three windows to the display.
 */
#include "screens/config/pad_panel.h"
#include "screens/config/gamepad_page.h"
#include "screens/config/keyboard_page.h"

#include "render/surface.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/image_view.h"
#include "screens/config/config_commands.h"
#include "screens/config/config_page.h"
#include "screens/config/config_tab_bar.h"
#include "screens/config/page_geometry.h"
#include "screens/screens_pictures.h"
#include "screens/ui_text.h"

// Shared state: the panel sets and pulses it, and the keyboard map reads glowLevel so that its
// hovered key glows in time with the pad.
PadHighlight gPadHighlight;


PadPanel::PadPanel(Widget *ownerWidget) : Screen(ownerWidget) {}

// The children are unlinked before they are deleted, so the child list never refers to freed
// widgets.
PadPanel::~PadPanel() {
    unlinkChildren(&children, this);
    delete picture;
    delete pictureView;
    delete frame;
    delete markerSurface;
}

int PadPanel::build() {
    picture = new Surface();
    markerSurface = new Surface();
    pictureView = new ImageView(this);
    frame = new GroupPanel(this, 0);
    if (!picture || !markerSurface || !pictureView || !frame) return 0;
    // The marker surface holds two 64 x 64 halves, the ring's shape on the left and the glowing
    // disc on the right.
    if (!markerCanvas.create(128, 64) || !markerSurface->create(128, 64, 10)) return 0;
    markerSurface->setFilter(1);
    if (!picture->create(512, 256, 10) ||
        !picture->loadImage(nullptr, kPadPicturePng, kPadPicturePngSize, 0xff00ff, 0, nullptr, nullptr))
        return 0;
    picture->setFilter(1);
    placeClosed(this, 20, 24, 200, 134);
    homeX = 20, homeY = 24;
    pictureView->setImage(picture, 0, 0, kPadPictureWidth, kPadPictureHeight);
    pictureView->setColour(0xfeffffff);
    pictureView->setStyle(IMAGE_FIT);
    frame->setCaption(uiText(TXT_PC_FX_GAMEPAD));
    addChild(frame);
    addChild(pictureView);
    layoutInside();
    return 1;
}

// Run this after each change of size. The view's offset of 12 and 19 is added to the fitted
// rectangle, so imageRect is relative to the panel's client area, as draw expects. Without a
// fitted rectangle the old one stays.
void PadPanel::layoutInside() {
    frame->moveTo(6, 3);
    frame->setSize(width - 13, height - 10);
    pictureView->moveTo(12, 19);
    pictureView->setSize(width - 24, height - 31);
    i32 *fitted = nullptr;
    pictureView->getImageRect(&fitted);
    if (!fitted) return;
    imageRect[0] = 12 + fitted[0];
    imageRect[1] = 19 + fitted[1];
    imageRect[2] = fitted[2];
    imageRect[3] = fitted[3];
}

int PadPanel::getFont(Font **out, i32 kind, i32 size) {
    if (!parent) return 0;
    return kind == FONT_TEXT ? parent->getFont(out, FONT_TEXT, FONT_SIZE_MEDIUM) : parent->getFont(out, kind, size);
}

int PadPanel::onMessage(u32 msg, intptr_t a, intptr_t b) {
    if (msg == MSG_PAD_BUTTONS) return 1;  // the pad does nothing to the menus here
    return Screen::onMessage(msg, a, b);
}

int PadPanel::onCommand(i32 code, i32 value) {
    if (code == CMD_PAD_HIGHLIGHT) {
        gPadHighlight.request(value);
        return 1;
    }
    // Leaving the screen goes through close, which takes both pages along.
    if (code == CMD_NAV_BACK || code == CMD_MAIN_MENU) {
        close(0);
        return 1;
    }
    return 0;
}

int PadPanel::onLanguageChanged(i32) {
    frame->setCaption(uiText(TXT_PC_FX_GAMEPAD));
    return 1;
}

int PadPanel::draw(i32 px, i32 py, i32 alpha) {
    Screen::draw(px, py, alpha);
    i32 marked[4];
    int n = gPadHighlight.buttons(marked);
    if (n == 0 || imageRect[2] <= 0 || imageRect[3] <= 0) return 1;
    // Scales in 8.8 fixed point: a fitted width of 176 gives sx = 117 and a marker diameter of 16.
    i32 sx = imageRect[2] * 256 / kPadPictureWidth, sy = imageRect[3] * 256 / kPadPictureHeight;
    i32 d = padMarkerDiameter(imageRect[2]);
    if (d != markerSize) {
        // The ring and the disc are painted once per diameter.
        markerSize = d;
        // For d = 16 the left disc has radius 8 around (9, 9) and the right one radius 6 around
        // (73, 9). d + 3 must stay within 64, or the ring's quad would reach into the other half.
        i32 r = d / 2;
        markerCanvas.clear();
        markerCanvas.fillDisc(r + 1, r + 1, r, 0, 0xffffff);
        markerCanvas.fillDisc(r + 65, r + 1, r - 2, 1, 0xffffff);
        markerCanvas.copyTo(markerSurface);
    }
    // The slot is within 0 to 4 here, because a request outside that range leaves no marked
    // buttons and draw has already returned.
    u32 ring = (padSlotColours[gPadHighlight.slot] & 0x00ffffff) | 0xfe000000;
    markerSurface->beginDraw();
    for (int i = 0; i < n; ++i) {
        const PadSpot &spot = padButtonSpots[marked[i]];
        i32 cx = px + clientOriginX + imageRect[0] + ((spot.x * sx + 128) >> 8);
        i32 cy = py + clientOriginY + imageRect[1] + ((spot.y * sy + 128) >> 8);
        const i32 ringTexels[4] = {0, 0, d + 3, d + 3};
        markerSurface->setColour(ring, alpha);
        markerSurface->drawQuad(cx - d / 2 - 1, cy - d / 2 - 1, d + 3, d + 3, ringTexels);
        const i32 discTexels[4] = {64, 0, 64 + d + 3, d + 3};
        // The disc's alpha follows the pulse, 128 to 256, while the ring keeps the alpha passed to
        // draw.
        markerSurface->setColour(0x80ffffff, gPadHighlight.glowLevel >> 4);
        markerSurface->drawQuad(cx - d / 2 - 2, cy - d / 2 - 2, d + 5, d + 5, discTexels);
    }
    markerSurface->endDraw();
    return 1;
}

i32 PadPanel::startX() const { return offLeft(homeX, width, 15); }

// Mode 1 expands the gamepad page and retracts the keyboard page; any other mode does the reverse.
// padMode keeps the choice for the messages to the tab bar.
int PadPanel::open(i32 mode) {
    state = SCREEN_OPENING;
    moveTo(startX(), homeY);
    animateMove(homeX, homeY, 15);
    bool gamepad = mode == 1;
    if (gGamepadPage) gGamepadPage->open(gamepad ? PADPAGE_EXPANDED : PADPAGE_RETRACTED);
    if (gKeyboardPage) gKeyboardPage->open(gamepad ? PADPAGE_RETRACTED : PADPAGE_EXPANDED);
    enable();
    show();
    padMode = mode;
    return 1;
}

// The pages get PADPAGE_EXPANDED because PadPage::close takes that value as closing for good;
// PADPAGE_RETRACTED would leave their tab strips on the display.
int PadPanel::close(i32) {
    state = SCREEN_CLOSING;
    animateMove(startX(), homeY, 15);
    if (gKeyboardPage) gKeyboardPage->close(PADPAGE_EXPANDED);
    if (gGamepadPage) gGamepadPage->close(PADPAGE_EXPANDED);
    return 1;
}

// The pulse advances one step per tick, whether or not a button is marked.
int PadPanel::tick() {
    int result = Screen::tick();
    gPadHighlight.pulse();
    return result;
}

int PadPanel::onMoveFinished() {
    if (state == SCREEN_OPENING) {
        state = SCREEN_OPEN;
        if (gConfigTabBar) sendMessage(gConfigTabBar, MSG_OPENED, padMode, 0);
    } else if (state == SCREEN_CLOSING) {
        state = SCREEN_CLOSED;
        disable();
        hide();
        // The tab bar returns only after the panel has slid out, and it learns which mode was
        // closed before it opens.
        if (gConfigTabBar) {
            sendMessage(gConfigTabBar, MSG_CLOSED, padMode, 0);
            gConfigTabBar->open(TABBAR_SLIDE);
        }
    }
    return 1;
}

// Sets homeX and homeY along with the position, so later slides end at the new places. A window
// that does not exist is skipped, and a display size of 0 changes nothing.
void layoutPadScreen(i32 w, i32 h) {
    PadScreenLayout l;
    if (!padScreenLayout(w, h, &l)) return;
    if (PadPanel *panel = gPadPanel) {
        panel->homeX = l.panel[0];
        panel->homeY = l.panel[1];
        panel->moveTo(l.panel[0], l.panel[1]);
        panel->setSize(l.panel[2], l.panel[3]);
        panel->layoutInside();
    }
    if (KeyboardConfigPage *keys = gKeyboardPage) {
        keys->homeX = l.keyboard[0];
        keys->homeY = l.keyboard[1];
        // A retracted page keeps to its tab strip instead of jumping home. The y must match
        // KeyboardConfigPage::retractedY.
        bool retracted = keys->noChildHits;
        keys->moveTo(l.keyboard[0], retracted ? h - kTabStripHeight - 12 : l.keyboard[1]);
        keys->setSize(l.keyboard[2], l.keyboard[3]);
        keys->layoutRows();
    }
    if (GamepadConfigPage *pad = gGamepadPage) {
        pad->homeX = l.gamepad[0];
        pad->homeY = l.gamepad[1];
        bool retracted = pad->noChildHits;
        // The size is set before the move because the retracted y uses the new height: the page is
        // pushed up until its lower edge is at kTabStripHeight + 12.
        pad->setSize(l.gamepad[2], l.gamepad[3]);
        pad->moveTo(l.gamepad[0], retracted ? kTabStripHeight - pad->height + 12 : l.gamepad[1]);
        pad->layoutRows();
    }
}
