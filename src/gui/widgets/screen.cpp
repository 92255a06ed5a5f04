/*
 * Gives top-level windows their shared behaviour. Changes to the enabled and visible flags are
 * reported to the desktop, and pad button reports become navigation commands that the screen sends
 * to itself. fadeTo and animateMove only set up an animation in 1/16 units; tick then advances it
 * one step per call, along with the hover glow, and calls the finish handlers. draw loads the
 * theme first, since the painting after it relies on those colours.
 */
#include "gui/widgets/screen.h"

#include <cstring>

#include "gui/gui_host.h"
#include "gui/widgets/desktop.h"
#include "gui/widgets/paint.h"

namespace {

const u32 kDefaultTheme[kThemeColours] = {
    0xffe8e8e8, 0xfff8f8f8, 0x80e0e0e0, 0xc0931c2b, 0x88000000, 0x50000000, 0x70ffffff,
    0x48ffffff, 0xff6059a0, 0x8c000040, 0x50ffffff, 0xa0d69242, 0x34d0ffd0, 0xffe6a252,
};

// Pad button bits in the order of their navigation commands.
const i32 kPadCommands[8] = {CMD_NAV_OK, CMD_NAV_BACK,  CMD_NAV_SELECT, CMD_NAV_RUN,
                             CMD_NAV_UP, CMD_NAV_RIGHT, CMD_NAV_DOWN,   CMD_NAV_LEFT};

constexpr i32 kMaxPads = 5;

// Relies on the four direction commands having consecutive values from CMD_NAV_UP to CMD_NAV_LEFT.
bool isDirection(i32 command) { return command >= CMD_NAV_UP && command <= CMD_NAV_LEFT; }

void tellRoot(u32 msg, Widget *window) {
    if (Desktop *root = guiRoot()) sendMessage(root, msg, reinterpret_cast<intptr_t>(window), 0);
}

}  // namespace

Screen::Screen(Widget *ownerWidget) : Panel(ownerWidget) {
    key = KIND_SCREEN;
    std::memcpy(theme, kDefaultTheme, sizeof theme);
}

Screen::~Screen() {
    fade.framesLeft = 0;
    move.framesLeft = 0;
}

// The flag changes before the message goes out, so the desktop's handler already sees the new
// state; disable, show and hide keep the same order.
void Screen::enable() {
    flags |= WF_ENABLED;
    tellRoot(MSG_WINDOW_ENABLED, this);
}

void Screen::disable() {
    flags &= ~WF_ENABLED;
    tellRoot(MSG_WINDOW_DISABLED, this);
}

void Screen::show() {
    flags |= WF_VISIBLE;
    tellRoot(MSG_WINDOW_SHOWN, this);
}

void Screen::hide() {
    flags &= ~WF_VISIBLE;
    tellRoot(MSG_WINDOW_HIDDEN, this);
}

int Screen::getColour(u32 *out, i32 index) {
    *out = index >= 0 && index < kThemeColours ? theme[index] : 0;
    return 1;
}

// Merges the pads and accepts exactly one button. bits & (bits - 1) drops the lowest set bit, so
// 0x11 leaves 0x10 and gives no command, while 0x10 alone leaves 0 and gives CMD_NAV_UP.
i32 Screen::padCommand(const u32 *words, intptr_t count) {
    u32 bits = 0;
    if (words)
        for (intptr_t i = 0; i < count && i < kMaxPads; ++i) bits |= words[i];
    bits &= 0xFF;
    if (!bits || (bits & (bits - 1))) return 0;
    for (int i = 0; i < 8; ++i)
        if (bits == (1u << i)) return kPadCommands[i];
    return 0;
}

int Screen::onMessage(u32 msg, intptr_t a, intptr_t b) {
    if (msg == MSG_ACTIVATE) {
        // A button still down when the window changes activation must not act in it, so commands
        // wait for a report that yields none.
        padWaitRelease = 1;
        return a ? onActivate() : onDeactivate();
    }
    if (msg != MSG_PAD_BUTTONS) return 0;
    i32 command = padCommand(reinterpret_cast<const u32 *>(a), b);
    if (padWaitRelease) {
        if (!command) padWaitRelease = 0, padRepeat = 0;
    } else if (command != padLastCommand) {
        // Starting at -8 makes the first repeat come on the 16th further report of the same
        // direction; later ones follow every 8 reports.
        padRepeat = -8;
        if (command) sendMessage(this, MSG_COMMAND, command, 0);
    } else if (isDirection(command)) {
        if (++padRepeat > 7) {
            padRepeat = 0;
            sendMessage(this, MSG_COMMAND, command, 0);
        }
    }
    // Stored even while waiting for release, so the next press is compared with the latest report.
    padLastCommand = command;
    return 1;
}

int Screen::onPointerEnter() {
    Widget::onPointerEnter();
    if (noChildHits) {
        glowOn = 1;
        glowLevel = 4096;
        glowStep = -glowSpeed;
        setHighlight(256);
    }
    return 1;
}

int Screen::onPointerLeave() {
    Panel::onPointerLeave();
    if (noChildHits) {
        glowOn = 0;
        glowLevel = 4096;
        setHighlight(256);
    }
    return 1;
}

void Screen::loadTheme() {
    gDrawList->setThemeColours(theme);
    gDrawList->setLevel(level);
}

int Screen::draw(i32 px, i32 py, i32 alpha) {
    loadTheme();
    if (glowOn) setHighlight(glowLevel >> 4);
    paintPanel(px, py, alpha);
    Container::draw(px, py, alpha);
    return onDraw(px + clientOriginX, py + clientOriginY, alpha);
}

int Screen::open(i32) {
    // Opening turns hover glow off, so enableHoverGlow has to be called after open.
    noChildHits = 0;
    state = SCREEN_OPEN;
    enable();
    show();
    return 1;
}

int Screen::close(i32) {
    state = SCREEN_CLOSED;
    disable();
    hide();
    return 1;
}

int Screen::enableHoverGlow() {
    noChildHits = 1;
    return 1;
}

int Screen::fadeTo(i32 target, i32 fadeFlags, i32 frames) {
    // Neither this shortcut nor the one below sets done, so they do not themselves lead to
    // onFadeFinished.
    if (frames <= 1) {
        opacity = target;
        return 1;
    }
    if (opacity == target) return 1;
    // Asked back to where the running fade came from: turn it around.
    if (fade.totalFrames == frames && fade.start == target * 16) {
        // A fade from 0 to 256 in 16 frames steps by 256. After 4 ticks current is 1024; turned
        // around, the step is -256 with 4 frames left, which ends exactly at 0.
        fade.step = -fade.step;
        fade.framesLeft = frames - fade.framesLeft;
        fade.start = fade.target;
        fade.target = target * 16;
        return 1;
    }
    fade.target = target * 16;
    fade.start = fade.current = opacity * 16;
    // The division drops a remainder: 4096 over 10 frames steps by 409 and stands at 3681 after
    // nine. tick sets the exact target on the last frame.
    fade.step = (fade.target - fade.start) / frames;
    fade.totalFrames = fade.framesLeft = frames;
    fade.flags = fadeFlags;
    return 1;
}

int Screen::animateMove(i32 tx, i32 ty, i32 frames) {
    if (tx == x && ty == y) {
        // Nothing to move, but done still makes a later tick call onMoveFinished.
        move.done = 1;
        return 1;
    }
    if (frames <= 1) {
        moveTo(tx, ty);
        move.done = 1;
        return 1;
    }
    // Same turnaround as in fadeTo, for both axes; tick zeroes totalFrames after a finished move
    // so that an old one cannot match here.
    if (move.totalFrames == frames && move.start.x == tx * 16 && move.start.y == ty * 16) {
        move.step.x = -move.step.x;
        move.step.y = -move.step.y;
        move.framesLeft = frames - move.framesLeft;
        move.start.x = move.target.x;
        move.start.y = move.target.y;
        move.target.x = tx * 16;
        move.target.y = ty * 16;
        move.done = 0;
        return 1;
    }
    move.target.x = tx * 16;
    move.target.y = ty * 16;
    move.start.x = move.current.x = x * 16;
    move.start.y = move.current.y = y * 16;
    move.step.x = (move.target.x - move.start.x) / frames;
    move.step.y = (move.target.y - move.start.y) / frames;
    move.totalFrames = move.framesLeft = frames;
    move.done = 0;
    return 1;
}

int Screen::tick() {
    if (move.framesLeft > 0) {
        if (--move.framesLeft == 0) {
            move.current.x = move.target.x;
            move.current.y = move.target.y;
            move.done = 1;
        } else {
            move.current.x += move.step.x;
            move.current.y += move.step.y;
        }
        moveTo(move.current.x >> 4, move.current.y >> 4);
    } else if (move.done) {
        // The handler runs one tick after the last step. done and totalFrames are reset before it,
        // so a new move started inside the handler is not wiped out.
        move.done = 0;
        move.totalFrames = 0;
        onMoveFinished();
    }
    if (fade.framesLeft > 0) {
        if (--fade.framesLeft == 0) {
            fade.current = fade.target;
            fade.done = 1;
        } else {
            fade.current += fade.step;
        }
        opacity = fade.current >> 4;
        if (fade.flags & kFadeSetsLevel) level = opacity;
    } else if (fade.done) {
        fade.done = 0;
        fade.totalFrames = 0;
        onFadeFinished();
    }
    if (glowOn) {
        // The level swings between 4096 and 2816, a highlight of 256 down to 176. At a step of 64
        // each direction takes 20 ticks.
        glowLevel += glowStep;
        if (glowLevel <= 2816) {
            glowLevel = 2816;
            glowStep = -glowStep;
        } else if (glowLevel > 4095) {
            glowLevel = 4096;
            glowStep = -glowStep;
        }
    }
    return 1;
}

int Screen::onMoveFinished() { return 1; }
int Screen::onFadeFinished() { return 1; }
int Screen::onActivate() { return 1; }
int Screen::onDeactivate() { return 1; }

PlainDialog::PlainDialog(Widget *ownerWidget) : Screen(ownerWidget) { modal = 1; }

PlainDialog::~PlainDialog() = default;

int PlainDialog::draw(i32 px, i32 py, i32 alpha) {
    loadTheme();
    paintFill(px, py, width, height, 0xe0404040, alpha);
    paintFrame(px, py, width, height, 0xff808080, alpha);
    // This outer frame lies one pixel outside the dialog's own rectangle.
    paintFrame(px - 1, py - 1, width + 2, height + 2, 0xff000000, alpha);
    Container::draw(px, py, alpha);
    return 1;
}
