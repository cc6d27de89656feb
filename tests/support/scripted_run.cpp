// scripted_run.cpp - the in-process program runner for tests.
#include "tests/support/scripted_run.h"

#include "runtime/commands/entry.h"
#include "runtime/commands/runtime_state.h"
#include "runtime/runtime.h"

namespace {

// Serves as the runtime's exit hook: ending the program throws instead of leaving the process, so
// control unwinds back to the runner that caught it.
void throw_ended(int status) {
    throw ProgramEnded{status};
}

// A fresh runtime whose end throws, with a scripted platform and the given renderer (the
// software one when none is given) ready for the next start-up.
void install_scripted(ScriptedPlatform*& platform, std::vector<ScriptFrame> script,
                      std::unique_ptr<Renderer> renderer) {
    rt_reset_for_next_run();
    rt_set_exit_hook(throw_ended);
    auto owned = std::make_unique<ScriptedPlatform>(std::move(script));
    // A raw view kept before ownership moves to the runtime; it stays readable after the run,
    // until the next install replaces the backends.
    platform = owned.get();
    rt_install_backends(std::move(owned),
                        renderer ? std::move(renderer) : make_software_renderer());
}

}  // namespace

int run_scripted_program(ScriptedPlatform*& platform, std::vector<ScriptFrame> script,
                         std::unique_ptr<Renderer> renderer, int debug) {
    install_scripted(platform, std::move(script), std::move(renderer));
    try {
        rt_start_program(0, nullptr);
        // Set only after rt_start_program, so any value the start-up sets is overridden rather
        // than overriding this one.
        if (debug) __DG_DEBUG = debug;
        rt_run_main_routine();
    } catch (const ProgramEnded& ended) {
        // The hook is cleared so a later end outside a scripted run does not throw with nobody to
        // catch it.
        rt_set_exit_hook(nullptr);
        return ended.status;
    }
}

void start_scripted_runtime(ScriptedPlatform*& platform, std::vector<ScriptFrame> script,
                            std::unique_ptr<Renderer> renderer) {
    install_scripted(platform, std::move(script), std::move(renderer));
    rt_start_program(0, nullptr);
}

int end_scripted_runtime() {
    try {
        END();
    } catch (const ProgramEnded& ended) {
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
        return true;
    }
}

std::vector<std::uint32_t> first_software_frame() {
    ScriptFrame quit;
    quit.quitEvent = true;
    ScriptedPlatform* platform = nullptr;
    // The first entry brings no input; the second has a pending quit, so the second SHOWSCREEN
    // ends the program.
    run_scripted_program(platform, {ScriptFrame(), quit}, make_software_renderer());
    // Two presents means the start-up's cleared frame plus the first SHOWSCREEN's frame; any other
    // count gives an empty vector.
    return platform->presents == 2 ? platform->last_frame() : std::vector<std::uint32_t>();
}
