// program_end.cpp - END, __Error, __EndProgram: the one road out of the program.
#include "runtime/commands/program_end.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/commands/runtime_state.h"
#include "runtime/commands/settings.h"
#include "runtime/core/report.h"

namespace {

bool g_shutDown = false;  // the runtime has been shut down
bool g_exiting = false;   // the process exit is under way
int g_endStatus = 0;      // status asked for by END
ExitHook g_exitHook = nullptr;

bool is_runtime_error(int number) {
    return rt_error_meaning(number)[0] != '\0';
}

}  // namespace

const char* rt_error_meaning(int number) {
    switch (number) {
        case 7:
            return "array without storage";
        case 8:
            return "append to an array with more than one dimension";
        case 9:
            return "array index out of range";
        default:
            return "";
    }
}

void __Error(Real number) {
    __g_error = static_cast<std::int32_t>(number);
}

void rt_runtime_error(int number) {
    __Error(Real(number));
    __EndProgram();
}

void END(int exitStatus) {
    __g_error = 0;
    g_endStatus = exitStatus;
    __EndProgram();
}

// Shuts the runtime down once: debug report, runtime error line, services, standard output.
static void shut_down_once() {
    if (g_shutDown) return;
    g_shutDown = true;
    if (__DG_DEBUG) {
        std::printf("-End On Line\n%d\n%d\n%d\n%d\n", __g_error, __g_errorline - 1, __g_debugline,
                    __g_debugfile);
    }
    if (is_runtime_error(__g_error)) {
        rt_report("runtime error %d: %s", __g_error, rt_error_meaning(__g_error));
        g_endStatus = 1;
    }
    rt_shutdown_services();
    std::fflush(stdout);
}

void __EndProgram() {
    shut_down_once();
    const bool first = !g_exiting;
    g_exiting = true;
    if (g_exitHook && first) g_exitHook(g_endStatus);
    std::exit(g_endStatus);
}

void rt_set_exit_hook(ExitHook hook) {
    g_exitHook = hook;
}

void rt_reset_for_next_run() {
    rt_shutdown_services();
    RuntimeState& s = rt_state();
    s = RuntimeState();
    g_shutDown = false;
    g_exiting = false;
    g_endStatus = 0;
    __g_error = 0;
    __g_errorline = 0;
}

// Registered by the start-up: at process exit, shut the runtime down before the global shape
// (registered earlier) is released.
void rt_end_program_at_exit() {
    g_exiting = true;
    shut_down_once();
}
