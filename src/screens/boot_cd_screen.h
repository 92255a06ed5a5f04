// The boot-CD screen: the drives holding a readable disc, boot on a choice,
// eject on the arrow of an entry; and the boot, eject and CD speed
// operations that the hotkeys use without the window.
//   BootCdScreen, bootSelectedCd, ejectSelectedCd, setCdSpeed      boot_cd_screen.cpp
#pragma once
#include "gui/widgets/screen.h"
#include "screens/config/rect_morph.h"
#include "screens/drive_list.h"

class MenuList;

class BootCdScreen : public Screen {
public:
    explicit BootCdScreen(Widget *owner);
    ~BootCdScreen() override;

    int build();
    void refreshDrives();
    void rebuildList();
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onCommand(i32 code, i32 value) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;
    int onLanguageChanged(i32 language) override;
    int open(i32 mode) override;
    int close(i32 mode) override;
    int tick() override;
    int onMoveFinished() override;

    MenuList *list = nullptr;
    DriveList drives;
    ScannerDrives scanner;
    i32 homeRect[4] = {168, 50, 168, 49};
    i32 booted = 0;
    i32 speedPending = 0;  // a speed that met a busy scanner lock waits here
    i32 pendingSpeed = 0;
    i32 displayWidth = 0, displayHeight = 0;
    RectMorph morph;

private:
    void bootFromList(i32 value);
    void animateRect(const i32 *to, i32 frames, i32 tag);
};

int bootSelectedCd(i32 id);
int ejectSelectedCd(i32 id);
int setCdSpeed(i32 speed);
