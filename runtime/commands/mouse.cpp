// mouse.cpp - MOUSEAXIS: one reading of the mouse per frame.
#include "runtime/commands/runtime_state.h"
#include "runtime/runtime.h"

std::int32_t MOUSEAXIS(std::int32_t axis) {
    RuntimeState& s = rt_state();
    // The first call after each SHOWSCREEN takes the frame's reading; later calls reuse it.
    if (s.mouseStale && s.platform) {
        s.mouse = s.platform->read_mouse();
        s.mouseStale = false;
    }
    const MouseReading& m = s.mouse;
    switch (axis) {
        case 0:
            return m.dx;
        case 1:
            return m.dy;
        case 2:
            return m.wheelUp ? 1 : m.wheelDown ? -1 : 0;  // wheel-up wins
        case 3:
            return m.left ? 1 : 0;
        case 4:
            return m.right ? 1 : 0;
        case 5:
            return m.middle ? 1 : 0;
        default:
            return 0;
    }
}
