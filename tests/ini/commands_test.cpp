// commands_test.cpp - the runtime's file, INI and text commands as the program calls them:
// DOESFILEEXIST, INIOPEN, INIGET_Str, SPLITSTR and STDERR, on files in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tests/support/process.h"
#include "tests/support/report_catcher.h"

namespace {

// A scratch folder that is the working directory while the test runs.
class ScratchDir : public testing::Test {
  protected:
    void SetUp() override {
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        previous_ = buf;
        dir_ = make_temp_dir("ini");
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        INIOPEN("");
        EXPECT_EQ(chdir(previous_.c_str()), 0);
        remove_tree(dir_);
    }
    std::string dir_;

  private:
    std::string previous_;
};

// DOESFILEEXIST's result and its line on standard output.
std::pair<std::int32_t, std::string> file_test(const char* name) {
    testing::internal::CaptureStdout();
    const std::int32_t result = DOESFILEEXIST(name);
    return {result, testing::internal::GetCapturedStdout()};
}

using FileExists = ScratchDir;

TEST_F(FileExists, ExactNameElseLastPartIgnoringCase) {
    ASSERT_EQ(mkdir("Media", 0755), 0);
    ASSERT_EQ(mkdir("Media/Folder.vec", 0755), 0);
    write_file("Media/Shape.VEC", "x");
    write_file("plain", "");
    struct Case {
        const char* name;
        std::int32_t result;
    };
    const Case cases[] = {
        {"Media/Shape.VEC", 1},
        {"Media/shape.vec", 1},
        {"Media/SHAPE.vec", 1},
        {"plain", 1},
        {"PLAIN", 1},
        {"media/Shape.VEC", 0},
        {"Media/Shape.VE", 0},
        {"Media/Folder.vec", 0},
        {"Media/", 0},
        {"Media/Missing.VEC", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        const auto [result, out] = file_test(c.name);
        EXPECT_EQ(result, c.result) << c.name;
        const std::string line = std::string("request: fopen(\"") + c.name + "\", \"rb\") failed\n";
        EXPECT_EQ(out, c.result ? "" : line) << c.name;
    }
}

// Of several names that match ignoring case, the first in byte order is the one read.
TEST_F(FileExists, SeveralCaseMatchesReadTheFirstInByteOrder) {
    write_file("b.ini", "[S]\nk = lower\n");
    write_file("B.INI", "[S]\nk = upper\n");
    write_file("b.Ini", "[S]\nk = mixed\n");
    INIOPEN("b.inI");
    EXPECT_EQ(INIGET_Str("S", "k", "none"), DGStr("upper"));  // "B.INI" < "b.Ini" < "b.ini"
}

using IniCommands = ScratchDir;

TEST_F(IniCommands, OpenLookUpReplaceAndClose) {
    write_file("one.ini", "[S]\nk = first file\n");
    write_file("Two.INI", "[s]\nK = second file\nempty =\n");

    EXPECT_EQ(INIGET_Str("S", "k", "default"), DGStr("default"));  // nothing open yet
    INIOPEN("one.ini");
    EXPECT_EQ(INIGET_Str("S", "k", "default"), DGStr("first file"));
    EXPECT_EQ(INIGET_Str("S", "other", "default"), DGStr("default"));

    INIOPEN("two.ini");  // found ignoring case, and replaces the first
    EXPECT_EQ(INIGET_Str("S", "k", "default"), DGStr("second file"));
    EXPECT_EQ(INIGET_Str("S", "empty", "default"), DGStr("default"));

    // The file is read whole when opened: changing it afterwards changes nothing.
    write_file("Two.INI", "[S]\nk = rewritten\n");
    EXPECT_EQ(INIGET_Str("S", "k", "default"), DGStr("second file"));

    INIOPEN("");
    EXPECT_EQ(INIGET_Str("S", "k", "default"), DGStr("default"));

    INIOPEN("one.ini");
    INIOPEN("missing.ini");  // leaves none open
    EXPECT_EQ(INIGET_Str("S", "k", "default"), DGStr("default"));
}

// A file over 64 MB is refused unread, with one line saying why: none stays open, even where a
// file was open before. 64 MB itself is read.
TEST_F(IniCommands, RefusesAFileOverTheBoundWithOneReportedLine) {
    write_file("small.ini", "[S]\nk = small\n");
    write_file("big.ini", "[S]\nk = big\n");
    ASSERT_EQ(truncate("big.ini", (64 << 20) + 1), 0);
    {
        ReportCatcher reports;
        INIOPEN("small.ini");
        INIOPEN("BIG.INI");
        EXPECT_EQ(INIGET_Str("S", "k", "none"), DGStr("none"));
        EXPECT_EQ(reports.texts(false),
                  std::vector<std::string>{"big.ini: not read: the file holds 67108865 bytes, "
                                           "more than the 67108864 allowed"});
        EXPECT_TRUE(reports.texts(true).empty());
    }
    ASSERT_EQ(truncate("big.ini", 64 << 20), 0);
    ReportCatcher reports;
    INIOPEN("big.ini");
    EXPECT_EQ(INIGET_Str("S", "k", "none"), DGStr("big"));
    EXPECT_TRUE(reports.lines().empty());
}

TEST_F(IniCommands, DefaultIsReturnedWholeWhenTheKeyIsAbsent) {
    write_file("a.ini", "[S]\nk = v\n");
    INIOPEN("a.ini");
    const DGStr withNul("x\0y", 3);
    EXPECT_EQ(INIGET_Str("S", "absent", withNul), withNul);
    EXPECT_EQ(INIGET_Str("S", "absent", DGStr()), DGStr());
}

// The pieces that SPLITSTR leaves in the list.
std::vector<std::string> pieces(const DGArray<DGStr>& list) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < BOUNDS(list, 0); ++i)
        out.emplace_back(list(i).c_str(), list(i).length());
    return out;
}

TEST(SplitStr, KeepsTheNonEmptyPiecesUntrimmed) {
    struct Case {
        DGStr text;
        DGStr delimiters;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", ",", {}},
        {",,,", ",", {}},
        {"a", ",", {"a"}},
        {",,1", ",", {"1"}},
        {"1,1", ",", {"1", "1"}},
        {"1, 2 ,", ",", {"1", " 2 "}},
        {" ", ",", {" "}},
        {"a;b,c;;d", ";,", {"a", "b", "c", "d"}},
        {"a,b", "", {"a,b"}},
        {DGStr("a\0b,c", 5), ",", {std::string("a\0b", 3), "c"}},
        {DGStr("a\0b", 3), DGStr("\0", 1), {"a", "b"}},
    };
    for (const Case& c : cases) {
        DGArray<DGStr> list;
        DIMPUSH(list, DGStr("left over"));
        DIMPUSH(list, DGStr("from before"));
        const std::int32_t n = SPLITSTR(c.text, list, c.delimiters);
        EXPECT_EQ(n, static_cast<std::int32_t>(c.expected.size())) << c.text.c_str();
        EXPECT_EQ(pieces(list), c.expected) << c.text.c_str();
        EXPECT_EQ(list.dim1, 0);
    }
}

// The list ends as emptying it and appending each piece alone would leave it: sizes, strides,
// dimension count and capacity (64 elements a step), the storage kept even for no piece.
TEST(SplitStr, LeavesTheListAsAppendingEachPieceWould) {
    for (const int pieceCount : {0, 1, 63, 64, 65, 200}) {
        std::string text = ",";
        for (int i = 0; i < pieceCount; ++i) text += std::to_string(i) + ",,";
        for (const int heldBefore : {0, 3, 130}) {
            SCOPED_TRACE(std::to_string(pieceCount) + " pieces, " + std::to_string(heldBefore) +
                         " held before");
            DGArray<DGStr> list;
            DGArray<DGStr> appended;
            for (int i = 0; i < heldBefore; ++i) {
                DIMPUSH(list, DGStr("old"));
                DIMPUSH(appended, DGStr("old"));
            }
            DIM(appended, 0, 0, 0, 0);
            for (int i = 0; i < pieceCount; ++i)
                DIMPUSH(appended, DGStr(std::to_string(i).c_str()));

            EXPECT_EQ(SPLITSTR(DGStr(text.c_str()), list, ","), pieceCount);
            EXPECT_EQ(pieces(list), pieces(appended));
            EXPECT_NE(list.data, nullptr);
            for (auto field :
                 {&DGArray<DGStr>::dim0, &DGArray<DGStr>::dim1, &DGArray<DGStr>::dim2,
                  &DGArray<DGStr>::dim3, &DGArray<DGStr>::stride1, &DGArray<DGStr>::stride2,
                  &DGArray<DGStr>::stride3, &DGArray<DGStr>::dimCount, &DGArray<DGStr>::capacity}) {
                EXPECT_EQ(list.*field, appended.*field);
            }
        }
    }
}

TEST(StdErr, WritesTheTextUnchanged) {
    const DGStr text("No data\0 here\r\n", 15);
    testing::internal::CaptureStderr();
    STDERR(text);
    STDERR("");
    STDERR("no line end");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("No data\0 here\r\nno line end", 26));
}

}  // namespace
