/*
 * Shows a tiled logo behind the menus, scrolls it on a timer and fades it with the screen. build()
 * creates the picture and the Background that draws it, then publishes that Background through the
 * static Panel::background, which the destructor withdraws again. The other handlers use both
 * objects without a null check, so build() has to succeed before they run.
 */
#include "screens/backdrop.h"

#include "config/config_store.h"
#include "gui/gui_host.h"
#include "render/surface.h"
#include "gui/widgets/panel.h"
#include "screens/gui_manager.h"
#include "screens/pictures.h"

namespace {
// The logo keeps 40/256 of its colour, the rest is this wash.
const u8 kTint[3] = {0xD8, 0xD8, 0x38};
constexpr i32 kTintKeep = 40;
}  // namespace

Backdrop::Backdrop(Widget *ownerWidget) : Screen(ownerWidget) {}

Backdrop::~Backdrop() {
    // The timer goes first, as onTimer() uses the background freed below. An index of -1 means
    // that no timer is held.
    if (timer >= 0) guiRemoveTimer(static_cast<u32>(timer));
    // Another object may have replaced the shared pointer since build(), so it is cleared only
    // while it still points here.
    if (Panel::background == background) Panel::background = nullptr;
    delete background;
    delete logoPicture;
}

int Backdrop::build() {
    if (!(background = new Background(this))) return 0;
    if (!(logoPicture = new Surface()) || !logoPicture->create(128, 128, SURFACE_RGBA) ||
        !logoPicture->loadImage(nullptr, kBackdropLogoPng, kBackdropLogoPngSize, kImageColourKey, 0, nullptr, nullptr))
        return 0;
    if (!logoPicture->tint(kTint, kTintKeep)) return 0;
    logoPicture->setHint(1);
    logoPicture->setFilter(1);
    background->image = logoPicture;
    background->imageRect[0] = 0;
    background->imageRect[1] = 0;
    background->imageRect[2] = 128;
    background->imageRect[3] = 128;
    background->imageMode = BG_IMAGE_TILED;
    background->imageColour = 0x88FFFFFF;
    background->fillMode = BG_FILL_NONE;
    background->colours[0] = 0xA0D0D030;
    if (!guiAddTimer(&timer, this, 3)) {
        timer = -1;
        return 0;
    }
    opacity = 0;
    // Published last, so a build that failed earlier leaves the shared pointer untouched.
    Panel::background = background;
    disable();
    return 1;
}

int Backdrop::onTimer(u32, i32, intptr_t) {
    if (gConfigStore.live() && gConfigStore->background_scrolling.value == 1) background->scrollBy(1, 1);
    return 1;
}

int Backdrop::onDisplayMode(i32 width, i32 height, i32) {
    setSize(width, height);
    logoPicture->update();
    return 1;
}

int Backdrop::open(i32) {
    opacity = 0;
    fadeIn(20);
    if (GuiManager *manager = guiManager()) manager->showScreen(SCREEN_PAUSE, 0);
    return 1;
}

int Backdrop::close(i32) {
    fadeOut(40);
    return 1;
}
