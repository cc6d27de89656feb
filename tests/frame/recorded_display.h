// recorded_display.h - what each frame asked TVector_Display to draw.
//
// The frame-loop tests link this fake in place of the real drawing routine, so that the
// steering values of every frame can be read exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/real.h"

struct DisplayCall {
    Real x, y, angle, scale;
    std::int32_t colour;
    Real alpha;
    std::int32_t mode, spare;
};

std::vector<DisplayCall>& recorded_display_calls();
