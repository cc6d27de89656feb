// program_end.h - how the program ends: END, runtime errors and the end routine.
//
// Every end of the program passes through __EndProgram: it shuts the runtime down once, writes
// the debug report when __DG_DEBUG is set, flushes standard output and exits the process.
// Exit status: 0 after a quit or END(); the status given to END(status); 1 after a runtime
// error, which is also named in one line on standard error.
#pragma once

#include "runtime/core/real.h"

// Ends the program with the given exit status (0 unless a failure is being reported).
[[noreturn]] void END(int exitStatus = 0);

// Records a runtime error: its number, truncated to an integer, becomes __g_error.
void __Error(Real number);

// Shuts the runtime down (once), reports, flushes and exits. Registered as an exit handler by
// the start-up; when it runs as one, it only shuts down and returns to the exit in progress.
[[noreturn]] void __EndProgram();

// Runtime error n of the array operations (7, 8 or 9): __Error, then __EndProgram.
[[noreturn]] void rt_runtime_error(int number);

// The text naming a runtime error number, "" when the number names none.
const char* rt_error_meaning(int number);
