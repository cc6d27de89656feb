// runtime_state.h - the runtime's own state, shared by its command files. Not for the program.
#pragma once

#include <memory>

#include "runtime/platforms/platform.h"
#include "runtime/renderers/renderer.h"

struct RuntimeState {
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Renderer> renderer;
    bool screenOpen = false;

    // Frame pacing, in platform milliseconds.
    double periodMs = 1000.0 / 60.0;
    double deadlineMs = 0.0;

    // The frame's mouse reading; taken afresh by the first MOUSEAXIS after each SHOWSCREEN.
    MouseReading mouse;
    bool mouseStale = true;
};

RuntimeState& rt_state();

// Backends that the next __GlobalInit uses in place of the build's own (tests, tools).
void rt_install_backends(std::unique_ptr<Platform> platform, std::unique_ptr<Renderer> renderer);
// The build's own backends: the deliverable's platform and renderer.
std::unique_ptr<Platform> rt_make_platform();
std::unique_ptr<Renderer> rt_make_renderer();

// Closes the renderer and the platform; safe to call twice.
void rt_shutdown_services();

// Replaces the process exit at the end of __EndProgram (tests end a run by throwing from it).
using ExitHook = void (*)(int status);
void rt_set_exit_hook(ExitHook hook);
// Makes the runtime ready for another start-up in the same process, after an ended run.
void rt_reset_for_next_run();

// The backends for a start-up: the installed ones when there are any, else the build's own.
std::unique_ptr<Platform> rt_take_platform();
std::unique_ptr<Renderer> rt_take_renderer();
// The exit handler that the start-up registers: shuts the runtime down during the exit.
void rt_end_program_at_exit();
// Back to opaque drawing (SHOWSCREEN's last step).
void rt_reset_blending();
