// scripted_run.h - runs the real program in-process on a scripted platform.
//
// The runtime's end routine normally exits the process; here it throws ProgramEnded instead, so
// a test runs the program's entry sequence (runtime/commands/entry.h) frame by frame, then reads
// what happened. `platform` stays readable after the run: the runtime keeps it until the next.
#pragma once

#include <memory>
#include <vector>

#include "runtime/renderers/renderer.h"
#include "tests/support/scripted_platform.h"

struct ProgramEnded {
    int status;
};

// Runs the program's entry sequence with the scripted platform and the given renderer (the
// software one when none is given) until the program ends; returns its exit status. `debug`
// sets __DG_DEBUG once the start-up has run, as a build with debug output on would have it (only
// the end routine reads it).
int run_scripted_program(ScriptedPlatform*& platform, std::vector<ScriptFrame> script,
                         std::unique_ptr<Renderer> renderer = nullptr, int debug = 0);

// Runs only the start of the entry sequence (project defaults and __GlobalInit), for tests that
// call SHOWSCREEN, LIMITFPS and MOUSEAXIS themselves. End it with end_scripted_runtime().
void start_scripted_runtime(ScriptedPlatform*& platform, std::vector<ScriptFrame> script,
                            std::unique_ptr<Renderer> renderer = nullptr);
// Ends a runtime started by start_scripted_runtime; returns the exit status it ended with.
int end_scripted_runtime();
// Calls SHOWSCREEN; returns true when it ended the program (a quit request).
bool showscreen_ends_program(int* status = nullptr);

// The first frame of the program's loop, run in-process on the software renderer: the frame the
// null platform kept from the first SHOWSCREEN, the second one quitting before it presents.
std::vector<std::uint32_t> first_software_frame();
