// entry.h - the program's life from the process entry on: one sequence for main, the tests and
// the benchmarks, so that each of them runs the program's real start-up.
//
// The order is the runtime's: the command line kept, the project defaults, __GlobalInit with the
// application name, the error state cleared, the main routine, and the end routine should the
// main routine ever return. Backends installed beforehand with rt_install_backends
// (runtime_state.h) take the place of the build's own, and an exit hook stops the end routine
// short of the process exit; the sequence itself does not change. Relies on the program defining
// __ProjectDefaults and __MainGameSub_; this file is built with the program's own library.
#pragma once

#include <cstdint>

// Defined by the program, called by the runtime's entry by these fixed names.
void __ProjectDefaults();
std::int32_t __MainGameSub_();

// The whole life of the program; argv holds argc arguments (none: argc 0, argv null). Ends in the
// runtime's end routine.
[[noreturn]] void rt_run_program(int argc, char** argv);

// Its two halves, for callers that look in between. The start: command line, project defaults,
// __GlobalInit (which ends the program when the screen cannot open) and a clear error state.
void rt_start_program(int argc, char** argv);
// The rest: the main routine, then the end routine.
[[noreturn]] void rt_run_main_routine();
