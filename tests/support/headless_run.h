// headless_run.h - runs the real program in-process on the headless platform.
//
// The runtime's end routine normally exits the process; here it throws ProgramEnded instead, so
// a test runs the start-up and the main routine frame by frame, then reads what happened.
#pragma once

#include <functional>
#include <memory>

#include "runtime/platforms/headless/platform_headless.h"
#include "runtime/renderers/renderer.h"

struct ProgramEnded {
    int status;
};

// Runs __ProjectDefaults, __GlobalInit and __MainGameSub_ as the process entry does, with the
// given backends, until the program ends; returns its exit status. `platform` stays readable
// after the run (the runtime keeps it until the next run). `debug` sets __DG_DEBUG after the
// project defaults, as a build with debug output on would. `onFrame` is called with each
// finished frame's number, before it is presented.
// Starts the runtime alone (project defaults and __GlobalInit) on a headless platform, for tests
// that call SHOWSCREEN, LIMITFPS and MOUSEAXIS themselves. End it with end_headless_runtime().
void start_headless_runtime(HeadlessPlatform*& platform, std::vector<HeadlessFrame> script,
                            std::unique_ptr<Renderer> renderer = nullptr);
// Ends a runtime started by start_headless_runtime; returns the exit status it ended with.
int end_headless_runtime();
// Calls SHOWSCREEN; returns true when it ended the program (a quit request).
bool showscreen_ends_program(int* status = nullptr);

int run_program_headless(HeadlessPlatform*& platform, std::vector<HeadlessFrame> script,
                         std::unique_ptr<Renderer> renderer = nullptr, int debug = 0,
                         std::function<void(int frame)> onFrame = nullptr);
