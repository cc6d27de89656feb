// main.cpp - the process entry of every program: the runtime's entry sequence (entry.h).
#include "runtime/commands/entry.h"

int main(int argc, char** argv) {
    rt_run_program(argc, argv);
}
