/*
 * Lists the drives that hold a disc and boots or ejects the one chosen, from the window or through
 * free functions that work on the same drive list. Opening and closing morph the window between a
 * small square and homeRect: open() and close() start the morph, tick() advances it, and
 * onMoveFinished() settles the state. tick() also rescans the drives while the window is open and
 * retries a CD speed that could not be applied. The height in homeRect follows the list, so drives
 * are refreshed before a morph is started by open().
 */
#include "screens/boot_cd_screen.h"
#include "screens/status_bar.h"

#include "cdrom/cd_drive.h"
#include "config/config_store.h"
#include "core/host.h"
#include "gui/widgets/menu_list.h"
#include "machine/boot.h"
#include "machine/machine.h"
#include "screens/config/config_page.h"
#include "screens/emulator_view.h"
#include "screens/gui_manager.h"
#include "screens/screens_pictures.h"
#include "screens/ui_text.h"

namespace {
constexpr i32 kEntryIconEject = 0x4000000;  // icon 4 at the entry's right end
constexpr int kFadeItems = 10;              // the fade runs over ten levels whatever the count

bool opening(i32 state) { return state == SCREEN_OPENING || state == SCREEN_OPEN; }

// The game goes through the current view, as every machine operation does.
int bootDrive(u32 id) {
    // The drive must be selected before the boot; a nonzero result from select() means failure and
    // nothing is booted.
    if (gCdDrive.select(id) != 0) return 0;
    return gCurrentView ? gCurrentView->bootCd() : bootCdGame(&gMachine);
}
}  // namespace

BootCdScreen::BootCdScreen(Widget *ownerWidget) : Screen(ownerWidget) {}

BootCdScreen::~BootCdScreen() {
    // The list is a member of the children chain, so it is unlinked before it is freed and the
    // chain keeps no dangling pointer.
    unlinkChildren(&children, this);
    delete list;
}

int BootCdScreen::build() {
    list = new MenuList(this, 0);
    if (!list) return 0;
    placeClosed(this, homeRect[0], homeRect[1], homeRect[2], homeRect[3]);
    Font *font = nullptr;
    if (!getFont(&font, FONT_LIST, FONT_SIZE_DEFAULT) || !font) return 0;
    list->font = font;
    if (!list->setIcons(nullptr, kBootCdIconsPng, kBootCdIconsPngSize)) return 0;
    refreshDrives();
    setCdSpeed(gConfigStore->speed.value);
    addChild(list);
    // refreshDrives() rebuilds only when the scan reports a change, so this call makes sure that
    // the list has rows and a size in any case.
    rebuildList();
    return 1;
}

void BootCdScreen::refreshDrives() {
    if (drives.refresh(scanner)) rebuildList();
}

void BootCdScreen::rebuildList() {
    if (!list) return;
    list->clear();
    for (i32 i = 0; i < drives.entryCount; ++i)
        list->addItem(drives.entries[i].text, drives.entries[i].value, kEntryIconEject);
    if (drives.entryCount == 0) {
        // The placeholder carries kDriveValueBase itself, one below the lowest value that
        // bootFromList() accepts, and is disabled as well.
        list->addItem(drives.emptyText ? drives.emptyText : "NO CD", kDriveValueBase, 0);
        list->disableItem(0);
    }
    i32 w, h;
    list->layout(&w, &h);
    list->moveTo(8, 8);
    list->setSize(clientWidth - 16, h);
    // The window's resting height is derived from the list: a layout height of 48 gives 68. The
    // next open or close morph uses the new value.
    homeRect[3] = h + 20;
    setSize(homeRect[2], homeRect[3]);
}

void BootCdScreen::animateRect(const i32 *to, i32 frames, i32 tag) {
    startMorph(this, morph, to, frames, tag, kFadeItems);
}

int BootCdScreen::open(i32 mode) {
    refreshDrives();
    state = SCREEN_OPENING;
    // Starts as a 16 by 16 square in the middle of homeRect. With the rectangle {168, 50, 168, 68}
    // that is x = 168 + 76 = 244 and y = 50 + 26 = 76.
    moveTo(homeRect[0] + (homeRect[2] - 16) / 2, homeRect[1] + (homeRect[3] - 16) / 2);
    setSize(16, 16);
    animateRect(homeRect, 12, mode);
    // The list takes no input until onMoveFinished() enables it at full size.
    list->disable();
    enable();
    show();
    for (i32 i = 0; i < list->count; ++i) list->setItemAlpha(i, 0);
    showStatus(this, uiText(TXT_SELECT_CD));
    if (GuiManager *root = guiManager()) sendMessage(root, MSG_HINT, 0, 0);
    return 1;
}

int BootCdScreen::close(i32 mode) {
    state = SCREEN_CLOSING;
    // Jumps to the full rectangle first, so a close that interrupts the opening still shrinks from
    // homeRect.
    moveTo(homeRect[0], homeRect[1]);
    setSize(homeRect[2], homeRect[3]);
    const i32 square[4] = {homeRect[0] + (homeRect[2] - 16) / 2, homeRect[1] + (homeRect[3] - 16) / 2, 16, 16};
    animateRect(square, 12, mode);
    list->disable();
    return 1;
}

int BootCdScreen::tick() {
    stepMorph(this, morph, list);
    // A rebuild sets the window to its full size, which would disturb a running morph, so the scan
    // waits for the open state.
    if (state == SCREEN_OPEN) refreshDrives();
    if (speedPending && drives.applySpeed(scanner, pendingSpeed)) speedPending = 0;
    return Screen::tick();
}

int BootCdScreen::onMoveFinished() {
    if (state == SCREEN_OPENING) {
        state = SCREEN_OPEN;
        list->enable();
    } else if (state == SCREEN_CLOSING) {
        state = SCREEN_CLOSED;
        disable();
        hide();
        showStatus(this, nullptr);
        if (GuiManager *root = guiManager()) {
            sendMessage(root, MSG_HINT, 0, 0);
            if (booted) {
                // Cleared before the main menu is requested, so one boot leads to the menu once
                // and a later plain close does not.
                booted = 0;
                root->showScreen(SCREEN_MAIN_MENU, 0);
            }
        }
    }
    return 1;
}

void BootCdScreen::bootFromList(i32 value) {
    // Rejects the placeholder row, and a second choice made while the window is already closing.
    if (value < kDriveValueBase + 1 || !opening(state)) return;
    if (u32 id = drives.listedDrive(value)) bootDrive(id);
    if (GuiManager *root = guiManager()) root->showScreen(SCREEN_BOOT_CD, 0);
    booted = 1;
}

int BootCdScreen::onCommand(i32 code, i32 value) {
    switch (code) {
    case CMD_ITEM_CHOSEN: bootFromList(value); return 1;
    case CMD_BOOT_CD: bootFromList(list->count ? list->getItemValue(0) : 0); return 1;
    case CMD_ITEM_HOVERED: {
        GuiManager *root = guiManager();
        if (!root) return 1;
        if (value == -1) {
            sendMessage(root, MSG_HINT, 0, 0);
            return 1;
        }
        // The message carries only the address of the text, so the buffer is static and outlives
        // this call. The next hovered entry overwrites it.
        static char hint[128];
        if (value >= kDriveValueBase && drives.hint(value, hint, sizeof hint))
            sendMessage(root, MSG_HINT, reinterpret_cast<intptr_t>(hint), 0);
        return 1;
    }
    case CMD_ITEM_ICON_HOVERED:
        if (value >= kDriveValueBase)
            if (GuiManager *root = guiManager())
                sendMessage(root, MSG_HINT, reinterpret_cast<intptr_t>(uiText(TXT_BOOT_EJECT_CD)), 0);
        return 1;
    case CMD_CLICKED:
        // The arrow of an entry: only a drive the list shows is ejected.
        if (u32 id = drives.listedDrive(value)) hostCdEject(static_cast<int>(id));
        return 1;
    case CMD_NAV_BACK:
    case CMD_MAIN_MENU:
        // A window that is closing or closed swallows the command without asking the manager
        // again.
        if (opening(state))
            if (GuiManager *root = guiManager()) root->showScreen(SCREEN_BOOT_CD, 0);
        return 1;
    default: return forwardListNavigation(list, code, value, 1);
    }
}

int BootCdScreen::onMessage(u32 msg, intptr_t a, intptr_t b) { return Screen::onMessage(msg, a, b); }

int BootCdScreen::onDisplayMode(i32 w, i32 h, i32) {
    displayWidth = w;
    displayHeight = h;
    return 1;
}

int BootCdScreen::onLanguageChanged(i32) {
    Font *font = nullptr;
    if (getFont(&font, FONT_LIST, FONT_SIZE_DEFAULT) && font) list->font = font;
    return 1;
}

namespace {
// The drive of the list's first entry, 0 when the list has no disc.
u32 firstListedDrive() {
    if (!gBootCdScreen) return 0;
    gBootCdScreen->refreshDrives();
    const DriveList &d = gBootCdScreen->drives;
    return d.entryCount ? d.listedDrive(d.entries[0].value) : 0;
}
}  // namespace

// An id of 0 takes the first listed drive after a fresh scan; any other id must be in the list as
// it stands. The result tells whether a drive was found, not whether the boot succeeded.
int bootSelectedCd(i32 id) {
    u32 drive = id == 0 ? firstListedDrive() : 0;
    if (id != 0 && gBootCdScreen) drive = gBootCdScreen->drives.listedDrive(id + kDriveValueBase);
    if (!drive) return 0;
    bootDrive(drive);
    return 1;
}

int ejectSelectedCd(i32 id) {
    // Unlike booting, a nonzero id needs no listed disc, only the range 1 to kDriveIds - 1.
    u32 drive = id == 0 ? firstListedDrive() : (id > 0 && id < kDriveIds ? static_cast<u32>(id) : 0);
    if (!drive) return 0;
    hostCdEject(static_cast<int>(drive));
    return 1;
}

int setCdSpeed(i32 speed) {
    i32 normal = normaliseCdSpeed(speed);
    gConfigStore->speed.set(normal);
    if (!gBootCdScreen) return 0;
    BootCdScreen &s = *gBootCdScreen;
    if (s.drives.applySpeed(s.scanner, normal)) {
        // Drops an older waiting speed, which the next tick would otherwise apply over this one.
        s.speedPending = 0;
        return 1;
    }
    // The scanner holds its lock: the next tick tries again.
    s.pendingSpeed = normal;
    // There is a single waiting slot, so when several speeds meet a busy lock only the last one is
    // applied.
    s.speedPending = 1;
    return 0;
}
