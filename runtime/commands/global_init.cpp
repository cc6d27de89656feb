// global_init.cpp - __GlobalInit: the runtime's start-up; LIMITFPS: the frame period.
#include <cstdio>
#include <cstdlib>

#include "runtime/commands/runtime_state.h"
#include "runtime/core/build_target.h"
#include "runtime/core/report.h"
#include "runtime/core/working_dir.h"
#include "runtime/runtime.h"

namespace {

// What this deliverable's runtime makes of the project defaults for its screen.
ScreenRequest screen_request(const DGStr& title, bool openGL) {
    ScreenRequest r;
    r.width = __DG_RESX;
    r.height = __DG_RESY;
    r.fullscreen = QM_ALWAYS_FULL_SCREEN || __DG_FULLSCREEN != 0;
    r.multisample = openGL ? __DG_MULTISAMPLE : 0;  // the software renderer never multisamples
    r.openGL = openGL;
    r.grabInput = QM_GRABS_MOUSE && __DG_WANTMOUSE != 0;
    r.setTitle = QM_SETS_WINDOW_TITLE;
    r.title.assign(title.c_str(), title.length());
    return r;
}

}  // namespace

void __GlobalInit(const DGStr& title) {
    // The state comes first: statics are destroyed in reverse order of their construction and of
    // the atexit registrations, so the exit handler must be registered after the state exists.
    RuntimeState& s = rt_state();
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(rt_end_program_at_exit);
    }

    s.platform = rt_take_platform();
    s.renderer = rt_take_renderer();

    std::string error;
    const ScreenRequest request = screen_request(title, s.renderer->wants_gl());
    if (!s.platform->open(request, error) ||
        !s.renderer->init(*s.platform, request.width, request.height, error)) {
        rt_report("%s: video could not start: %s", title.c_str(), error.c_str());
        END(1);
    }
    s.screenOpen = true;

    // The screen shows a cleared frame from the start.
    s.renderer->clear();
    s.renderer->present(*s.platform);
    s.renderer->clear();

    // Relative file names resolve beside the program.
    rt_change_to_program_dir();

    s.periodMs = __DG_FRAMERATE > 0 ? 1000.0 / __DG_FRAMERATE : 2.0;
    s.deadlineMs = s.platform->now_ms() + s.periodMs;
    s.mouseStale = true;
}

void LIMITFPS(Real rate) {
    RuntimeState& s = rt_state();
    const std::int32_t n = static_cast<std::int32_t>(rate);  // truncated toward zero
    const double period = n > 0 ? 1000.0 / n : 2.0;
    // The pending deadline moves to the new period: the frame under way ends one new period
    // after it began, so the first frame after start-up does not wait out the old one.
    s.deadlineMs += period - s.periodMs;
    s.periodMs = period;
}
