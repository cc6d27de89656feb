// working_dir_test.cpp - the rules that find the program's directory on Linux and Mac OS X, and
// the change into it, which reports a failure and goes on.
#include "runtime/core/working_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/report_catcher.h"

namespace {

// One row of the Linux rule's table; name labels the test, procExe is what the executable link
// gave, underscore is the value of the "_" variable, and cwd is joined in front of a relative
// underscore.
struct LinuxCase {
    const char* name;
    const char* procExe;     // null: the link could not be read
    const char* underscore;  // null: the variable is not set
    const char* cwd;
    const char* expected;
};

// Google Test prints a parameter with this in failure messages, so a failing row shows its name
// instead of its raw bytes.
void PrintTo(const LinuxCase& c, std::ostream* os) {
    *os << c.name;
}

class LinuxRule : public ::testing::TestWithParam<LinuxCase> {};

TEST_P(LinuxRule, FindsTheExecutablesDirectory) {
    const LinuxCase& c = GetParam();
    // The rows show the order of the rule: a non-empty procExe wins, an empty one falls back to
    // underscore, and with neither the result is ".".
    EXPECT_EQ(rt_linux_program_dir(c.procExe, c.underscore, c.cwd), c.expected);
}

// The lambda names each test after its row, so every name must be unique and made of letters,
// digits or underscores; the rows also show that the path is not normalised ("/home/u" +
// "./build/bin/q" gives "/home/u/./build/bin"), that a cwd of "/" adds no second slash, and that
// the last "/" or "\" cuts.
INSTANTIATE_TEST_SUITE_P(
    Paths, LinuxRule,
    ::testing::Values(
        LinuxCase{"ProcLinkFirst", "/opt/qm/bin/quillmark-linux", "/elsewhere/x", "/home",
                  "/opt/qm/bin"},
        LinuxCase{"UnderscoreAbsolute", nullptr, "/usr/games/quillmark", "/home", "/usr/games"},
        LinuxCase{"UnderscoreMadeAbsolute", nullptr, "./build/bin/quillmark-linux", "/home/u",
                  "/home/u/./build/bin"},
        LinuxCase{"UnderscoreBareName", nullptr, "quillmark-linux", "/srv", "/srv"},
        LinuxCase{"CwdWithTrailingSlash", nullptr, "bin/q", "/", "/bin"},
        LinuxCase{"EmptyLinkFallsBack", "", "/a/b/c", "/", "/a/b"},
        LinuxCase{"NothingGivesDot", nullptr, nullptr, "/home", "."},
        LinuxCase{"EmptyUnderscoreGivesDot", nullptr, "", "/home", "."},
        LinuxCase{"BackslashCutsToo", "C:\\games\\qm\\quillmark.exe", nullptr, "/",
                  "C:\\games\\qm"},
        LinuxCase{"LastOfMixedSeparators", "/mnt/sd\\games/qm", nullptr, "/", "/mnt/sd\\games"},
        LinuxCase{"RootDirectory", "/quillmark", nullptr, "/home", "/"}),
    [](const auto& p) { return std::string(p.param.name); });

// One row of the Mac rule: the executable's full path and the folder expected from it.
struct MacCase {
    const char* name;
    const char* exePath;
    const char* expected;
};

void PrintTo(const MacCase& c, std::ostream* os) {
    *os << c.name;
}

class MacRule : public ::testing::TestWithParam<MacCase> {};

TEST_P(MacRule, CutsAfterTheBundle) {
    // The rows show that the cut falls after the last component ending in ".app" (Inner.app beats
    // Outer.app), that a component merely containing "app" or named just ".app" is no bundle, and
    // that without a bundle the executable's own directory is used.
    EXPECT_EQ(rt_mac_program_dir(GetParam().exePath), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MacRule,
    ::testing::Values(
        MacCase{"Bundle", "/Applications/Quillmark.app/Contents/MacOS/Quillmark",
                "/Applications/Quillmark.app"},
        MacCase{"LastBundleWins", "/Users/u/Outer.app/Contents/Inner.app/Contents/MacOS/q",
                "/Users/u/Outer.app/Contents/Inner.app"},
        MacCase{"NameMerelyContainingApp", "/Users/u/apps.application/q.appx/bin/q",
                "/Users/u/apps.application/q.appx/bin"},
        MacCase{"DotAppAloneIsNoBundle", "/tmp/.app/q", "/tmp/.app"},
        MacCase{"NoBundleFallsBackToDirectory", "/usr/local/bin/quillmark", "/usr/local/bin"}),
    [](const auto& p) { return std::string(p.param.name); });

std::string current_dir() {
    std::vector<char> buf(4096, '\0');
    // An empty string when getcwd fails, for instance for a path longer than the 4096-byte buffer.
    return getcwd(buf.data(), buf.size()) ? buf.data() : "";
}

// A directory that exists becomes the working directory, silently; one that cannot be entered
// leaves the working directory as it was, with one reported line naming it and the reason.
TEST(ChangeToDir, EntersTheDirectoryOrReportsWhyNot) {
    const std::string before = current_dir();
    // mkdtemp replaces the Xs in place, so the pattern has to be a writable array, not a literal.
    char pattern[] = "/tmp/qm-cwd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // A regular file inside the folder is what gives the "Not a directory" case.
    std::FILE* file = std::fopen((dir + "/file").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    struct Case {
        std::string target;
        bool changes;
        const char* reason;
    };
    // The entering case comes last: each failing case compares the working directory with
    // `before`, which would no longer hold once the folder had been entered.
    const Case cases[] = {
        {dir + "/absent", false, "No such file or directory"},
        {dir + "/file", false, "Not a directory"},
        {dir, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // A fresh catcher per case, since its constructor clears what earlier cases reported.
        ReportCatcher reports;
        EXPECT_EQ(rt_change_to_dir(c.target), c.changes);
        EXPECT_EQ(current_dir(), c.changes ? c.target : before);
        std::vector<std::string> expected;
        if (!c.changes) {
            expected.push_back("cannot change to the program's directory " + c.target + ": " +
                               c.reason +
                               "; relative file names resolve from the directory it was started "
                               "in");
        }
        EXPECT_EQ(reports.texts(false), expected);
        EXPECT_TRUE(reports.texts(true).empty());
    }
    // Leave the folder before deleting it; the last case made it the working directory.
    ASSERT_EQ(chdir(before.c_str()), 0);
    // rmdir only removes an empty folder, so the file goes first.
    std::remove((dir + "/file").c_str());
    rmdir(dir.c_str());
}

}  // namespace
