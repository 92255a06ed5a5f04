// A machine whose units hold state (I/O, colour encoder, VDC pair, picture
// layer, KING, the state slots) on the BIOS fixture, reset and named as a
// game, for the tests of game states.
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
        ASSERT_EQ(ioInit(&gIo), 1);
        ASSERT_EQ(vceInit(&gVce), 1);
        gVdcPair.construct();
        ASSERT_EQ(vdcPairInit(gVdcPair.get()), 1);
        ASSERT_EQ(mjpegInit(gMjpegUnit), 1);
        ASSERT_EQ(kingInit(gKing), 1);
        ASSERT_EQ(stateSlotInit(), 1);
        ASSERT_EQ(machineReset(&gMachine, 0), 1);
        ASSERT_EQ(vceReset(&gVce, 0), 1);  // the units that the machine's reset does not reach yet
        ASSERT_EQ(vdcPairReset(gVdcPair.get(), 0), 1);
        std::strcpy(gMachine.gameName, "FX_0BADF00D");
        gMachine.gameId = 0x0BADF00D;
    }
    void TearDown() override {
        stateSlotFree();
        kingShutdown(gKing);
        gVdcPair.destroy();
        BiosFixture::TearDown();
    }
};
