// Per-game patches and hooks: a few games get BiosTrap halfwords (codes 0x10
// up) written into their code after the boot and after every state load;
// the hook of the current game answers those codes.
//   game_patches.cpp  applyGamePatches, gamePatchHook and the hooks
#pragma once
#include "core/types.h"

struct Machine;

// Keys: the boot-header CRC of each patched game.
enum : u32 {
    PATCH_GAME_FILE_LOADER = 0x7C1746E1,  // CD file loading, pad routine, busy waits
    PATCH_GAME_WAIT_A = 0xCA857777,
    PATCH_GAME_POLL_LOOP = 0x28068374,
    PATCH_GAME_WAIT_B = 0xBA779E8F,
    PATCH_GAME_WAIT_C = 0xA1398071,
    PATCH_GAME_WAIT_D = 0x107FD056,
};

int applyGamePatches(Machine *machine, u32 bootHeaderCrc);  // 1
int gamePatchHook(Machine *machine, u32 code);              // 1 handled, 0 unknown (the machine halts)
