// entry.cpp - the process entry: project defaults, start-up, then the program's main routine.
#include "runtime/runtime.h"

void __ProjectDefaults();
std::int32_t __MainGameSub_();

int main(int argc, char** argv) {
    // The command line, joined by blanks, as the runtime keeps it; the program never reads it.
    DGStr commandLine;
    for (int i = 0; i < argc; ++i) commandLine = (i ? commandLine + " " : commandLine) + argv[i];
    __g_CommandLine = commandLine;

    __ProjectDefaults();
    __GlobalInit(__g_AppName);
    __g_error = 0;
    __g_errorline = 0;
    __MainGameSub_();
    __EndProgram();
}
