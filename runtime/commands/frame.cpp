// frame.cpp - SHOWSCREEN: the end of every frame.
#include "runtime/commands/runtime_state.h"
#include "runtime/runtime.h"

namespace {

// A quit request ends the program at once, as a success.
[[noreturn]] void quit() {
    __g_error = 0;
    __EndProgram();
}

}  // namespace

std::int32_t SHOWSCREEN() {
    RuntimeState& s = rt_state();
    if (!s.screenOpen) return 0;
    Platform& platform = *s.platform;
    Renderer& renderer = *s.renderer;

    // 1. The next MOUSEAXIS takes a new reading.
    s.mouseStale = true;

    // 2. Quit requests: held keys first, then the pending window events.
    const HeldKeys held = platform.held_keys();
    if ((held.escape && __g_AllowEscape) || (held.leftAlt && held.f4)) quit();
    if (platform.handle_events()) quit();

    // 3. Present the finished frame, then clear the back buffer to black.
    renderer.flush();
    renderer.present(platform);
    renderer.clear();

    // 4. Wait until the deadline is at most 1 ms away, handling window events meanwhile. Waking
    //    a little early keeps the period on average, since the deadline moves by whole periods.
    for (;;) {
        const double remaining = s.deadlineMs - platform.now_ms();
        if (remaining <= 1.0) break;
        platform.wait_ms(remaining - 1.0);
        if (platform.handle_events()) quit();
    }
    // A deadline behind the clock gets one more period, then is put one period ahead of now,
    // so a slow frame does not make the next frames rush to catch up.
    s.deadlineMs += s.periodMs;
    const double now = platform.now_ms();
    if (s.deadlineMs < now) {
        s.deadlineMs += s.periodMs;
        if (s.deadlineMs < now) s.deadlineMs = now + s.periodMs;
    }

    // 5. Opaque drawing until the program asks again.
    rt_reset_blending();
    return 0;
}
