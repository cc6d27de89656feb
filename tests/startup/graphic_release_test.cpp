// graphic_release_test.cpp - the global shape is built before the runtime starts and released
// once during the process exit, after the runtime's end routine, however the program ends.
#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/commands/runtime_state.h"
#include "runtime/runtime.h"
#include "shapes/vector_shape.h"
#include "tests/support/scripted_run.h"

namespace {

bool g_shapeHeldOutlines = false;  // set by a run just before it ends

// Runs after every exit handler registered later than it, so after graphic's release. Reports
// what that release left behind: the fields it clears, and whether the runtime had shut down.
void report_release() {
    const bool released = graphic.groups.data == nullptr && graphic.groups.capacity == 0 &&
                          graphic.keySection.empty() && graphic.keyData.empty();
    std::fprintf(stderr, "held=%d released=%d runtime-down=%d\n", g_shapeHeldOutlines ? 1 : 0,
                 released ? 1 : 0, rt_state().screenOpen ? 0 : 1);
}

// Registered before graphic is constructed (earlier initialisation priority), so that it runs
// after graphic's release at exit.
struct EarlyWitness {
    EarlyWitness() { std::atexit(report_release); }
};
__attribute__((init_priority(101))) EarlyWitness g_witness;

// Gives graphic an outline, so that its release has a block to free.
void fill_graphic() {
    tGroup g;
    DIMPUSH(g.coords, tCoord{1, 2});
    DIMPUSH(graphic.groups, g);
    g_shapeHeldOutlines = graphic.groups.data != nullptr;
}

enum class Ending { Quit, End, RuntimeError };

// Starts the runtime for real (the process exit is not intercepted) and ends it one way.
void run_and_end(Ending ending) {
    ScriptedPlatform* platform = nullptr;
    ScriptFrame quit;
    quit.quitEvent = true;
    start_scripted_runtime(platform, {quit});
    rt_set_exit_hook(nullptr);
    fill_graphic();
    switch (ending) {
        case Ending::Quit:
            SHOWSCREEN();
            break;
        case Ending::End:
            END();
            break;
        case Ending::RuntimeError:
            graphic.groups(5);
            break;
    }
}

TEST(GraphicRelease, BuiltBeforeTheProgramRuns) {
    EXPECT_EQ(graphic.keySection, DGStr("OBJECT"));
    EXPECT_EQ(graphic.keyInUse, DGStr("INUSE"));
    EXPECT_EQ(graphic.groups.data, nullptr);
}

TEST(GraphicReleaseDeathTest, OnceAfterTheRuntimeAtAQuit) {
    EXPECT_EXIT(run_and_end(Ending::Quit), ::testing::ExitedWithCode(0),
                "held=1 released=1 runtime-down=1");
}

TEST(GraphicReleaseDeathTest, OnceAfterTheRuntimeAtEnd) {
    EXPECT_EXIT(run_and_end(Ending::End), ::testing::ExitedWithCode(0),
                "held=1 released=1 runtime-down=1");
}

TEST(GraphicReleaseDeathTest, OnceAfterTheRuntimeAtARuntimeError) {
    EXPECT_EXIT(
        run_and_end(Ending::RuntimeError), ::testing::ExitedWithCode(1),
        "runtime error 9: array index out of range\n(.|\n)*held=1 released=1 runtime-down=1");
}

}  // namespace
