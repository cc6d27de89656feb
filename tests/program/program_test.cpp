// program_test.cpp - the real programs, run headless as a user would start them: exit status and
// what they print, for a quit by signal, for a screen that cannot open and for no display.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "tests/support/process.h"

namespace {

struct QuitCase {
    const char* name;
    const char* program;
    const char* driver;
    bool mesaInside;  // the process loads Mesa's OpenGL driver
};

// The child's environment: the driver, and no leak checks where Mesa is loaded.
std::vector<std::string> child_env(const QuitCase& c) {
    std::vector<std::string> env{std::string("SDL_VIDEODRIVER=") + c.driver};
    if (c.mesaInside) env.push_back(asan_options_without_leak_checks());
    return env;
}

void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.name;
}

class SignalQuit : public ::testing::TestWithParam<QuitCase> {};

// SDL turns SIGTERM into a quit event; the program ends in its next frame with status 0, having
// written nothing: no debug report, no error.
TEST_P(SignalQuit, EndsWithStatusZeroAndSaysNothing) {
    const QuitCase& c = GetParam();
    ProgramCopy copy(c.program);
    // Started from another folder: the program finds its Media beside itself.
    ChildProcess child(copy.path(), {}, "/", child_env(c));
    // Signal only once SDL catches SIGTERM (a signal before that would simply kill it), and
    // after a few frames, so the program shows it keeps running.
    ASSERT_TRUE(child.wait_until_catching(SIGTERM, 20))
        << "ended before the quit: " << child.wait(1).err;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(child.running()) << "ended before the quit: " << child.wait(1).err;
    child.signal(SIGTERM);
    const ProcessResult r = child.wait(10);
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SignalQuit,
    ::testing::Values(QuitCase{"Software", "quillmark-linux", "dummy", false},
                      QuitCase{"OpenGL", "quillmark-linux-gl", "offscreen", true},
                      QuitCase{"SinglePrecisionColumn", "quillmark-wiz", "dummy", false}),
    [](const auto& p) { return std::string(p.param.name); });

// A display number that no X server serves here.
std::string unserved_display() {
    for (int n = 150;; ++n) {
        if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0 &&
            access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) != 0)
            return ":" + std::to_string(n);
    }
}

struct NoDisplayCase {
    const char* name;
    QuitCase program;
    bool displaySet;     // DISPLAY names a display that no server answers; else it is unset
    bool session;        // XDG_RUNTIME_DIR names a login session's folder; else it is unset
    const char* reason;  // what the line says of the display
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

// With no display to open and no headless driver asked for in SDL_VIDEODRIVER, the program does
// not run unseen on SDL's offscreen driver: it ends at once, status 1, with one line that says
// so and how to get a display.
TEST_P(NoDisplay, EndsWithStatusOneAndOneLine) {
    const NoDisplayCase& c = GetParam();
    ProgramCopy copy(c.program.program);
    // A login session's runtime folder with no Wayland compositor in it, or (a plain shell, such
    // as one over ssh or from cron) none at all, where libwayland would add a line of its own.
    const std::string runtimeDir = make_temp_dir("runtime-dir");
    std::vector<std::string> env = child_env(c.program);
    env[0] = "SDL_VIDEODRIVER=";
    env.push_back("WAYLAND_DISPLAY=");
    env.push_back(c.session ? "XDG_RUNTIME_DIR=" + runtimeDir : "XDG_RUNTIME_DIR=");
    env.push_back(c.displaySet ? "DISPLAY=" + unserved_display() : "DISPLAY=");
    env.push_back(lsan_options_with_display());
    ChildProcess child(copy.path(), {}, copy.dir(), env);
    const ProcessResult r = child.wait(20);
    remove_tree(runtimeDir);
    EXPECT_FALSE(r.timedOut) << "ran on without a display";
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("Quillmark: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no display could be opened (" + std::string(c.reason)), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("set DISPLAY to a running X server"), std::string::npos) << r.err;
}

const QuitCase kSoftware{"Software", "quillmark-linux", "", false};
const QuitCase kOpenGL{"OpenGL", "quillmark-linux-gl", "", true};

INSTANTIATE_TEST_SUITE_P(
    Programs, NoDisplay,
    ::testing::Values(
        NoDisplayCase{"SoftwareWithoutDisplay", kSoftware, false, true, "DISPLAY is not set"},
        NoDisplayCase{"SoftwareWithNoServer", kSoftware, true, true, "no X server answers"},
        NoDisplayCase{"SoftwareOutsideASession", kSoftware, false, false, "DISPLAY is not set"},
        NoDisplayCase{"OpenGLWithoutDisplay", kOpenGL, false, true, "DISPLAY is not set"},
        NoDisplayCase{"OpenGLWithNoServer", kOpenGL, true, true, "no X server answers"},
        NoDisplayCase{"OpenGLOutsideASession", kOpenGL, true, false, "no X server answers"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Program, ScreenThatCannotOpenEndsWithStatusOne) {
    ProgramCopy copy("quillmark-linux");
    ChildProcess child(copy.path(), {}, copy.dir(), {"SDL_VIDEODRIVER=no-such-driver"});
    const ProcessResult r = child.wait(10);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Quillmark: video could not start"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
