// sprites.cpp - placeholder until sprite loading lands: every slot stays empty.
#include "runtime/runtime.h"

std::int32_t LOADSPRITE(const DGStr& file, std::int32_t slot) {
    (void)file, (void)slot;
    __g_error = 3;
    return 0;
}
