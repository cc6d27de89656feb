// fuzz_runtime_error.cpp - the runtime's error end, for the fuzz targets: an abort.
//
// The array operations end the program on misuse (errors 7, 8, 9). None may arise while the INI
// reader or the loader works on any input, so in the harness one is a finding.
#include <cstdio>
#include <cstdlib>

#include "runtime/commands/program_end.h"

void rt_runtime_error(int number) {
    std::fprintf(stderr, "runtime error %d while fuzzing\n", number);
    std::abort();
}
