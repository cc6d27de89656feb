// headless_run.cpp - the in-process program runner for tests.
#include "tests/support/headless_run.h"

#include "runtime/commands/runtime_state.h"
#include "runtime/runtime.h"

// The project's own start-up routines, called below in the order the process entry calls them.
void __ProjectDefaults();
std::int32_t __MainGameSub_();

namespace {

// The exit hook: the runtime's end becomes an exception carrying the exit status, which the
// callers below catch.
void throw_ended(int status) {
    throw ProgramEnded{status};
}

// A fresh runtime whose end throws, with a scripted headless platform and the given renderer
// (the software one when none is given) ready for the next start-up.
void install_headless(HeadlessPlatform*& platform, std::vector<HeadlessFrame> script,
                      std::unique_ptr<Renderer> renderer) {
    // Reset before installing, so that nothing of a previous run in this process carries over.
    rt_reset_for_next_run();
    rt_set_exit_hook(throw_ended);
    auto owned = std::make_unique<HeadlessPlatform>();
    owned->script = std::move(script);
    platform = owned.get();
    // A null renderer means the software one.
    rt_install_backends(std::move(owned),
                        renderer ? std::move(renderer) : make_software_renderer());
}

}  // namespace

void start_headless_runtime(HeadlessPlatform*& platform, std::vector<HeadlessFrame> script,
                            std::unique_ptr<Renderer> renderer) {
    install_headless(platform, std::move(script), std::move(renderer));
    __ProjectDefaults();
    __GlobalInit(__g_AppName);
}

int end_headless_runtime() {
    try {
        END();
    } catch (const ProgramEnded& ended) {
        // Clearing the hook lets a later end outside these runners exit the process again.
        rt_set_exit_hook(nullptr);
        return ended.status;
    }
}

bool showscreen_ends_program(int* status) {
    try {
        SHOWSCREEN();
        return false;
    } catch (const ProgramEnded& ended) {
        if (status) *status = ended.status;
        // status is optional; a null pointer only drops the value.
        return true;
    }
}

int run_program_headless(HeadlessPlatform*& platform, std::vector<HeadlessFrame> script,
                         std::unique_ptr<Renderer> renderer, int debug,
                         std::function<void(int frame)> onFrame) {
    install_headless(platform, std::move(script), std::move(renderer));
    // Set after install_headless, since only then does platform point at the new platform.
    platform->onFrame = std::move(onFrame);
    try {
        __ProjectDefaults();
        __DG_DEBUG = debug;
        __GlobalInit(__g_AppName);
        // The error fields are zeroed after __GlobalInit, just before the main routine starts.
        __g_error = 0;
        __g_errorline = 0;
        __MainGameSub_();
        __EndProgram();
    } catch (const ProgramEnded& ended) {
        rt_set_exit_hook(nullptr);
        return ended.status;
    }
}
