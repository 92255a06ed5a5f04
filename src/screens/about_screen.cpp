/*
 * Draws a credits panel that slides in from beyond the right edge and back out, and strips accents
 * from short strings. build() prepares the logo and the single tab; open() and close() only set
 * the state and start a move, and onMoveFinished() completes the change when that move ends. The
 * slide distance depends on the display width that onDisplayMode() keeps in a file-level variable.
 * foldAccents() stands apart and touches no screen state.
 */
#include "screens/about_screen.h"
#include "screens/status_bar.h"

#include "render/font.h"
#include "render/surface.h"
#include "screens/config/config_page.h"
#include "screens/config/page_geometry.h"
#include "screens/gui_manager.h"
#include "screens/screens_pictures.h"
#include "screens/ui_text.h"

namespace {
i32 gAboutDisplayWidth = 640, gAboutDisplayHeight = 480;

// The credits under the logo, one line each.
const char *const kCredits[] = {
    "An emulator of the PC-FX console",
    "CPU, video, KING, sound and CD-ROM emulation",
    "Menus, pictures and texts drawn for this project",
    "Runs without an image of the console's BIOS",
};
}  // namespace

AboutScreen::AboutScreen(Widget *ownerWidget) : Screen(ownerWidget) {}

AboutScreen::~AboutScreen() { delete logo; }

int AboutScreen::build() {
    logo = new Surface();
    if (!logo || !logo->create(512, 256, 10)) return 0;
    if (!logo->loadImage(nullptr, kAboutLogoPng, kAboutLogoPngSize, 0xff00ff, 0, nullptr, nullptr)) return 0;
    logo->setFilter(0);
    placeClosed(this, homeX, homeY, 404, 296);
    setTabPlacement(9);
    if (!addTab(uiText(TXT_PANEL_ABOUT), 0)) return 0;
    selectTab(0);
    return 1;
}

int AboutScreen::onDraw(i32 px, i32 py, i32 alpha) {
    // The logo is wider than the panel and overhangs it on both sides.
    const i32 texels[4] = {0, 0, logoWidth, 160};
    logo->beginDraw();
    logo->setColour(0xffffffff, alpha);
    // The offset goes negative when the logo is wider than the client area: with a clientWidth of
    // 404, (404 - 443) / 2 gives -19.
    logo->drawQuad(px + (clientWidth - logoWidth) / 2, py + 16, logoWidth, 160, texels);
    logo->endDraw();
    Font *font = nullptr;
    if (!getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return 1;
    font->useThemeColour0(alpha);
    // The logo ends at 16 + 160 = 176, so the first credit at 186 leaves a gap of 10.
    i32 line = font->lineHeight() + 4, ty = py + 186;
    for (const char *text : kCredits) {
        font->drawText(px + (clientWidth - font->measure(text)) / 2, ty, text);
        ty += line;
    }
    return 1;
}

int AboutScreen::open(i32) {
    state = SCREEN_OPENING;
    moveTo(offRight(gAboutDisplayWidth, homeX, 15), homeY);
    animateMove(homeX, homeY, 15);
    enable();
    show();
    showStatus(this, uiText(TXT_HINT_ABOUT_BRELLONVAST_FX));
    if (GuiManager *root = guiManager()) sendMessage(root, MSG_HINT, 0, 0);
    return 1;
}

int AboutScreen::close(i32) {
    state = SCREEN_CLOSING;
    animateMove(offRight(gAboutDisplayWidth, homeX, 15), homeY, 15);
    // Input stops at once, but hiding waits for onMoveFinished(), otherwise the slide out would
    // not be seen.
    disable();
    return 1;
}

int AboutScreen::onMoveFinished() {
    if (state == SCREEN_OPENING) {
        state = SCREEN_OPEN;
    } else if (state == SCREEN_CLOSING) {
        state = SCREEN_CLOSED;
        hide();
        showStatus(this, nullptr);
    }
    return 1;
}

int AboutScreen::onCommand(i32 code, i32) {
    if (code != CMD_NAV_BACK && code != CMD_MAIN_MENU) return 0;
    if (state == SCREEN_OPENING || state == SCREEN_OPEN)
        if (GuiManager *root = guiManager()) root->showScreen(SCREEN_ABOUT, 0);
    return 1;
}

int AboutScreen::onDisplayMode(i32 w, i32 h, i32) {
    gAboutDisplayWidth = w;
    gAboutDisplayHeight = h;
    return 1;
}

int AboutScreen::onLanguageChanged(i32) {
    setTabText(0, uiText(TXT_PANEL_ABOUT));
    return 1;
}

void foldAccents(char *text, u32 size) {
    if (!text || size == 0) return;
    // Leaves room for the terminator: size 16 gives 15, size 200 gives 79. The zero check above
    // keeps size - 1 from wrapping around.
    u32 limit = size - 1 < 79 ? size - 1 : 79;
    u32 i = 0;
    for (; i < limit && text[i]; ++i) {
        // Plain char may be signed, and 0xe9 would then be negative and miss every range below.
        u8 c = static_cast<u8>(text[i]);
        char plain = 0;
        if (c >= 0xe0 && c <= 0xe5) plain = 'a';
        else if (c == 0xe7) plain = 'c';
        else if (c >= 0xe8 && c <= 0xeb) plain = 'e';
        else if (c >= 0xec && c <= 0xef) plain = 'i';
        else if (c == 0xf1) plain = 'n';
        else if (c >= 0xf2 && c <= 0xf6) plain = 'o';
        else if (c >= 0xf9 && c <= 0xfc) plain = 'u';
        if (plain) text[i] = plain;
    }
    text[i] = 0;
}
