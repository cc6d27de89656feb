// entry.cpp - the runtime's entry sequence: project defaults, start-up, the program's main
// routine, the end.
#include "runtime/commands/entry.h"

#include "runtime/runtime.h"

void rt_start_program(int argc, char** argv) {
    // The command line, joined by blanks, as the runtime keeps it; the program never reads it.
    DGStr commandLine;
    for (int i = 0; i < argc && argv; ++i)
        commandLine = (i ? commandLine + " " : commandLine) + argv[i];
    __g_CommandLine = commandLine;

    __ProjectDefaults();
    __GlobalInit(__g_AppName);
    __g_error = 0;
    __g_errorline = 0;
}

void rt_run_main_routine() {
    __MainGameSub_();
    __EndProgram();
}

void rt_run_program(int argc, char** argv) {
    rt_start_program(argc, argv);
    rt_run_main_routine();
}
