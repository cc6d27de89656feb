// program_test.cpp - the real programs, run headless as a user would start them: exit status and
// what they print, for a quit by signal and for a screen that cannot open.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <thread>

#include "tests/support/process.h"

namespace {

// A scratch copy of a program with the shipped Media folder beside it.
class ProgramCopy {
  public:
    explicit ProgramCopy(const std::string& name) : dir_(make_temp_dir("program")) {
        copy_file(bin_dir() + "/" + name, dir_ + "/" + name);
        copy_dir(source_dir() + "/Media", dir_ + "/Media");
        path_ = dir_ + "/" + name;
    }
    ~ProgramCopy() { remove_tree(dir_); }
    const std::string& path() const { return path_; }
    const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
    std::string path_;
};

struct QuitCase {
    const char* name;
    const char* program;
    const char* driver;
    bool mesaInside;  // the process loads Mesa's OpenGL driver
};

// The child's environment. Mesa's driver leaks at exit and is unloaded before a leak check runs,
// so its reports cannot be told from ours: leak checks stay off in a child that loads it (the
// OpenGL renderer's own leaks are checked in-process by the renderer tests).
std::vector<std::string> child_env(const QuitCase& c) {
    std::vector<std::string> env{std::string("SDL_VIDEODRIVER=") + c.driver};
    if (c.mesaInside) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
    }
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
