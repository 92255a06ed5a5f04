/*
 * Runs the bottom strip as a small state machine: open and close start a slide, and onMoveFinished
 * settles the state when it ends. Two things drive it, the menu through open and close, and timed
 * messages through setText, which can raise the bar by itself. tick counts the message down, puts
 * the idle text back and lowers the bar again if no menu holds it. openMode and menuOpen tell the
 * two uses apart, with openMode 0 marking a bar that messages may raise and lower.
 */
#include "screens/status_bar.h"

#include "core/format.h"
#include "gui/widgets/image_view.h"
#include "screens/emulator_view.h"
#include "screens/gui_manager.h"

namespace {
// Height of the strip in pixels; build and onDisplayMode both place it this far above the bottom
// edge.
constexpr i32 kBarHeight = 24;
// Length of a slide in frames, and also the step that offscreenY rounds to.
constexpr i32 kSlideFrames = 12;
}  // namespace

StatusBar::StatusBar(Widget *ownerWidget) : Screen(ownerWidget) {}

// The bar owns both labels. They are still null if build was not run, and deleting null does
// nothing.
StatusBar::~StatusBar() {
    delete messageLabel;
    delete clockLabel;
}

// Returns 0 when a label can't be created, before anything is laid out. Otherwise the bar starts
// hidden and in SCREEN_CLOSED, the state from which a timed message can open it.
int StatusBar::build() {
    if (!(messageLabel = new Label(this)) || !(clockLabel = new Label(this))) return 0;
    setBorderSides(SIDE_TOP);
    setBorderWidth(3);
    shadowSides = SIDE_TOP;
    innerShadowWidth = 2;
    dropShadowWidth = 12;
    moveTo(0, 456);
    setSize(640, kBarHeight);
    homeX = 0;
    homeY = 456;
    disable();
    hide();
    state = SCREEN_CLOSED;
    addChild(messageLabel);
    addChild(clockLabel);
    // Comes after the borders and the size are set, because the labels are placed from clientWidth
    // and clientHeight.
    layoutLabels();
    return 1;
}

// The clock keeps a fixed 64 pixels at the right and the message takes the rest. With a
// clientWidth of 640 the message spans 4 to 572 and the clock 576 to 640, leaving a gap of 4. Must
// be run again after each change of size.
void StatusBar::layoutLabels() {
    messageLabel->moveTo(4, 1);
    messageLabel->setSize(clientWidth - 72, clientHeight - 2);
    clockLabel->moveTo(clientWidth - 64, 1);
    clockLabel->setSize(64, clientHeight - 2);
}

// Whatever kind and size are asked for, the answer is the parent's list font in its default size,
// or 0 without a parent.
int StatusBar::getFont(Font **out, i32 kind, i32 size) {
    (void)kind, (void)size;
    return parent ? parent->getFont(out, FONT_LIST, FONT_SIZE_DEFAULT) : 0;
}

// A null text falls back to idleText, and to an empty label if that is null too. shownText keeps
// the text as passed, before the fallback, so it stays null while the idle text stands in.
void StatusBar::setText(const char *text, int frames) {
    // Timed messages last half as long while menuOpen is 1: 120 frames become 60.
    if (frames && menuOpen == 1) frames /= 2;
    shownText = text;
    if (!text) text = idleText;
    if (text) {
        messageLabel->setAlignment(ALIGN_LEFT);
        messageLabel->setTextColour(0);
        messageLabel->setText(text);
    } else {
        messageLabel->setText(nullptr);
    }
    messageFrames = frames;
    // Only a timed message raises the bar; with frames 0 the text changes but the bar stays where
    // it is. A bar that is already opening or open is not restarted, and a nonzero openMode blocks
    // this path.
    if (frames && (state == SCREEN_CLOSING || state == SCREEN_CLOSED) && openMode == 0) open(0);
}

// Drops the current message and its countdown at once. The bar neither opens nor closes here, and
// since messageFrames is 0, tick won't close it on behalf of the dropped message.
void StatusBar::showIdleText() {
    shownText = nullptr;
    if (idleText) messageLabel->setText(idleText);
    else messageLabel->clear();
    messageFrames = 0;
}

void StatusBar::clearMessage() { messageLabel->clear(); }

void statusMessage(const char *text, int frames) {
    if (gStatusBar) gStatusBar->setText(text, frames);
}

// Keeps the pointer, not the characters, and reads it again when a message ends. The text must
// therefore stay valid until it is replaced, which a formatted uiText result does not.
void showStatus(Widget *, const char *text) {
    if (!gStatusBar) return;
    gStatusBar->idleText = text;
    // A message on display is left alone; the new idle text then appears when that message runs
    // out.
    if (!gStatusBar->shownText) gStatusBar->setText(text, 0);
}

int StatusBar::tick() {
    // The test of messageFrames comes first so that 0, meaning no time limit, is never counted
    // down. A message of 120 frames ends on the 120th tick.
    if (messageFrames && --messageFrames == 0) {
        setText(nullptr, 0);
        // Lowers the bar only if a message could have raised it; a bar in use by the menu stays up
        // and just returns to the idle text.
        if (menuOpen == 0 && openMode == 0) close(0);
    }
    int s = gCurrentView ? gCurrentView->playSeconds() : 0;
    char clock[16];
    // Hours wrap at 100 so the clock keeps two digits per field: 3725 seconds show as 01:02:05.
    // Without a current view the clock reads 00:00:00.
    coreFormat(clock, sizeof clock, "\x10%02i:%02i:%02i", (s / 3600) % 100, (s / 60) % 60, s % 60);
    clockLabel->setText(clock);
    return Screen::tick();
}

// Whole pixels per frame: the distance to home is a multiple of the frames.
i32 StatusBar::offscreenY() const {
    GuiManager *manager = guiManager();
    i32 y0 = (manager ? manager->guiHeight : 480) + kSlideFrames;
    i32 rest = (y0 - homeY) % kSlideFrames;
    // The remainder takes the sign of y0 - homeY, so a homeY below y0 would give a negative one.
    // This brings it into 0 to 11, and the step added afterwards into 1 to 12.
    if (rest < 0) rest += kSlideFrames;
    return y0 + (kSlideFrames - rest);
}

// Always starts from below the screen, even if the bar was partly visible in a closing slide. The
// mode is kept in openMode, where setText and tick look for it.
int StatusBar::open(i32 mode) {
    state = SCREEN_OPENING;
    moveTo(homeX, offscreenY());
    animateMove(homeX, homeY, kSlideFrames);
    show();
    openMode = mode;
    return 1;
}

// The bar stays visible during the slide; onMoveFinished hides it once it has left the screen.
int StatusBar::close(i32 mode) {
    state = SCREEN_CLOSING;
    animateMove(homeX, offscreenY(), kSlideFrames);
    openMode = mode;
    return 1;
}

// Does nothing in the settled states, so a finished move changes the state only after open or
// close.
int StatusBar::onMoveFinished() {
    if (state == SCREEN_OPENING) {
        state = SCREEN_OPEN;
    } else if (state == SCREEN_CLOSING) {
        state = SCREEN_CLOSED;
        hide();
    }
    return 1;
}

int StatusBar::onDisplayMode(i32 width, i32 height, i32 code) {
    (void)code;
    // A slide under way aims at a position worked out for the old height, so it is cut short and
    // marked done. The bar is then placed directly for the new mode.
    if ((state == SCREEN_OPENING || state == SCREEN_CLOSING) && move.framesLeft > 0) {
        move.framesLeft = 0;
        move.done = 1;
    }
    homeX = 0;
    homeY = height - kBarHeight;
    // An opening or open bar goes straight to its home; any other sits just below the edge. For a
    // height of 600 that is 576 or 600.
    moveTo(0, state == SCREEN_OPENING || state == SCREEN_OPEN ? height - kBarHeight : height);
    setSize(width, kBarHeight);
    layoutLabels();
    return 1;
}
