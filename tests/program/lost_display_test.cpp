// lost_display_test.cpp - the real programs in a window under a virtual X server of their own,
// which then goes away: the server killed, or the window's client killed with `xdotool
// windowkill`. Each program must end promptly, with status 1 and one line on standard error: no
// crash, no hang (the sanitizer build also sees no fault in the exit that follows). Each case runs
// several times, since the faults of a dying connection come and go with timing.
//
// Relies on Xvfb and xdotool (tools/install_deps.sh installs both), tests/support/xvfb.h and
// tests/support/process.h.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/xvfb.h"

namespace {

const char* const kXdotool = "/usr/bin/xdotool";

enum class Loss { ServerKilled, WindowKilled };

struct LossCase {
    const char* name;
    const char* program;
    bool mesaInside;  // the process loads Mesa's OpenGL driver
    Loss loss;
};

void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.name;
}

// The id of the window titled "Quillmark" on the display; "" when none shows within the time.
std::string quillmark_window(const std::string& display, double timeoutSeconds) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < until) {
        ChildProcess search(kXdotool, {"search", "--name", "^Quillmark$"}, "",
                            {"DISPLAY=" + display});
        const std::string out = search.wait(10).out;
        if (!out.empty()) return out.substr(0, out.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

class LostDisplay : public ::testing::TestWithParam<LossCase> {};

TEST_P(LostDisplay, EndsPromptlyWithOneLineAndStatusOne) {
    const LossCase& c = GetParam();
    if (!can_run("/usr/bin/Xvfb") || !can_run(kXdotool))
        GTEST_SKIP() << "Xvfb and xdotool are needed (tools/install_deps.sh installs them)";
    ProgramCopy copy(c.program);
    std::vector<std::string> env{"SDL_VIDEODRIVER=x11", lsan_options_with_display()};
    if (c.mesaInside) env.push_back(asan_options_without_leak_checks());

    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(::testing::Message() << "run " << run);
        XvfbServer server;
        ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
        env.push_back("DISPLAY=" + server.display());
        ChildProcess child(copy.path(), {}, copy.dir(), env);
        env.pop_back();
        const std::string window = quillmark_window(server.display(), 30);
        ASSERT_FALSE(window.empty()) << "no window: " << child.wait(1).err << "\nXvfb said:\n"
                                     << server.log();
        // A few frames under way, then the display goes.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(child.running()) << child.wait(1).err;
        if (c.loss == Loss::ServerKilled) {
            server.kill();
        } else {
            ChildProcess kill(kXdotool, {"windowkill", window}, "",
                              {"DISPLAY=" + server.display()});
            ASSERT_EQ(kill.wait(10).status, 0);
        }
        const ProcessResult r = child.wait(10);
        EXPECT_FALSE(r.timedOut) << "hung after the display went";
        ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << ": " << r.err;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err, "Quillmark: the display " + server.display() + " was lost; ending\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LostDisplay,
    ::testing::Values(
        LossCase{"SoftwareServerKilled", "quillmark-linux", false, Loss::ServerKilled},
        LossCase{"SoftwareWindowKilled", "quillmark-linux", false, Loss::WindowKilled},
        LossCase{"OpenGLServerKilled", "quillmark-linux-gl", true, Loss::ServerKilled},
        LossCase{"OpenGLWindowKilled", "quillmark-linux-gl", true, Loss::WindowKilled}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
