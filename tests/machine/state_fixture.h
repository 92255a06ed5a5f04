// The BIOS fixture's machine named as a game, for the tests of game states.
#pragma once
#include <cstring>

#include "bios_fixture.h"
#include "king/king.h"
#include "machine/game_state.h"
#include "machine/io_unit.h"
#include "machine/machine.h"
#include "video/picture_layer.h"
#include "video/vce.h"
#include "video/vdc.h"

class StateFixture : public BiosFixture {
protected:
    void SetUp() override {
        BiosFixture::SetUp();
        std::strcpy(gMachine.gameName, "FX_0BADF00D");
        gMachine.gameId = 0x0BADF00D;
    }
};
