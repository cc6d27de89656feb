// loader_fixtures_test.cpp - TVector_Load over the shape files in tests/data/loader.
//
// Each case loads one or more fixture files, in order, into one shape and writes a canonical
// dump of what every load gave: result, standard output, standard error, the shape's texts,
// handle and outlines, and whether an INI file stayed open. The dump must equal the case's
// .expected file byte for byte. QM_UPDATE_EXPECTED=1 rewrites the .expected files instead
// (review the diff before committing it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shapes/vector_shape.h"

namespace {

std::string data_dir() {
    return std::string(std::getenv("QM_SOURCE_DIR")) + "/tests/data/loader";
}

// Bytes outside printable ASCII, and the backslash and quote, as \xNN.
std::string escaped(const char* bytes, std::size_t n) {
    std::string out = "\"";
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c >= 0x7F || c == '\\' || c == '"') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}
std::string escaped(const DGStr& s) {
    return escaped(s.c_str(), s.length());
}
std::string escaped(const std::string& s) {
    return escaped(s.data(), s.size());
}

std::string real_text(Real r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", static_cast<double>(r));
    return buf;
}

// The shape as the dump shows it.
std::string shape_dump(const TVector& shape) {
    std::ostringstream out;
    out << "author " << escaped(shape.author) << "\n";
    out << "name " << escaped(shape.name) << "\n";
    out << "handle " << shape.handleX << " " << shape.handleY << "\n";
    const std::int32_t count = BOUNDS(shape.groups, 0);
    out << "outlines " << count << "\n";
    for (std::int32_t i = 0; i < count; ++i) {
        const DGArray<tCoord>& coords = shape.groups(i).coords;
        out << "  " << i << ":";
        for (std::int32_t j = 0; j < BOUNDS(coords, 0); ++j) {
            out << " (" << real_text(coords(j).x) << "," << real_text(coords(j).y) << ")";
        }
        out << "\n";
    }
    return out.str();
}

// Loads one file, run from the fixture folder so that names are relative, and dumps it all.
std::string load_and_dump(TVector& shape, const std::string& file) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::int32_t result = shape.TVector_Load(DGStr(file.c_str()));
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    // An INI file left open would still answer; a closed one gives the default.
    const bool iniOpen =
        INIGET_Str(shape.keySection, shape.keyName, DGStr("\x01")) != DGStr("\x01") ||
        INIGET_Str(shape.keySection, shape.keyInUse, DGStr("\x01")) != DGStr("\x01");
    std::ostringstream dump;
    dump << "load " << file << "\n";
    dump << "result " << result << "\n";
    dump << "stdout " << escaped(out) << "\n";
    dump << "stderr " << escaped(err) << "\n";
    dump << shape_dump(shape);
    dump << "ini " << (iniOpen ? "open" : "closed") << "\n";
    return dump.str();
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LoaderCase {
    const char* name;                // the .expected file is tests/data/loader/<name>.expected
    std::vector<const char*> files;  // loaded in order into one fresh shape
};

void PrintTo(const LoaderCase& c, std::ostream* os) {
    *os << c.name;
}

const LoaderCase kCases[] = {
    {"example_lf", {"example_lf.vec"}},
    {"example_crlf", {"example_crlf.vec"}},
    {"example_no_last_eol", {"example_no_last_eol.vec"}},
    {"file_name_case", {"EXAMPLE_LF.VEC"}},
    {"lower_case", {"lower_case.vec"}},
    {"no_object_section", {"no_object_section.vec"}},
    {"only_comments", {"only_comments.vec"}},
    {"empty", {"empty.vec"}},
    {"inuse_empty_pieces", {"inuse_empty_pieces.vec"}},
    {"inuse_repeated", {"inuse_repeated.vec"}},
    {"inuse_blank_after_comma", {"inuse_blank_after_comma.vec"}},
    {"inuse_trailing_space", {"inuse_trailing_space.vec"}},
    {"inuse_trailing_tab", {"inuse_trailing_tab.vec"}},
    {"inuse_trailing_comment", {"inuse_trailing_comment.vec"}},
    {"inuse_only_commas", {"inuse_only_commas.vec"}},
    {"data_missing", {"data_missing.vec"}},
    {"data_empty", {"data_empty.vec"}},
    {"data_only_commas", {"data_only_commas.vec"}},
    {"data_values", {"data_values.vec"}},
    {"ids_as_text", {"ids_as_text.vec"}},
    {"handle_absent", {"handle_base.vec", "handle_absent.vec"}},
    {"handle_one_piece", {"handle_base.vec", "handle_one_piece.vec"}},
    {"handle_three_pieces", {"handle_base.vec", "handle_three_pieces.vec"}},
    {"handle_gap", {"handle_base.vec", "handle_gap.vec"}},
    {"handle_empty_value", {"handle_base.vec", "handle_empty_value.vec"}},
    {"handle_then_no_data", {"example_lf.vec", "handle_no_data.vec"}},
    {"sections_repeated", {"sections_repeated.vec"}},
    {"empty_section_first", {"empty_section_first.vec"}},
    {"key_before_header", {"key_before_header.vec"}},
    {"trailing_semicolon", {"trailing_semicolon.vec"}},
    {"odd_headers", {"odd_headers.vec"}},
    {"nul_bytes", {"nul_bytes.vec"}},
    {"missing_file", {"example_lf.vec", "absent.vec"}},
    {"missing_directory", {"absent/example_lf.vec"}},
    {"two_loads", {"example_lf.vec", "second.vec"}},
    {"failed_then_loaded", {"data_missing.vec", "second.vec"}},
};

class LoaderFixture : public testing::TestWithParam<LoaderCase> {
  protected:
    void SetUp() override {
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        previousDir_ = buf;
        ASSERT_EQ(chdir(data_dir().c_str()), 0) << data_dir();
    }
    void TearDown() override { EXPECT_EQ(chdir(previousDir_.c_str()), 0); }

  private:
    std::string previousDir_;
};

TEST_P(LoaderFixture, DumpMatchesExpected) {
    const LoaderCase& c = GetParam();
    TVector shape;
    std::string dump;
    for (const char* file : c.files) dump += load_and_dump(shape, file);

    const std::string expectedPath = data_dir() + "/" + c.name + ".expected";
    const char* update = std::getenv("QM_UPDATE_EXPECTED");
    if (update && *update == '1') {
        std::ofstream(expectedPath, std::ios::binary) << dump;
        GTEST_SKIP() << "rewrote " << expectedPath;
    }
    const std::string expected = read_file(expectedPath);
    ASSERT_FALSE(expected.empty()) << "no expected dump at " << expectedPath;
    EXPECT_EQ(dump, expected);
}

INSTANTIATE_TEST_SUITE_P(Files, LoaderFixture, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Each point of an outline listed twice is its own: changing one outline leaves the other.
TEST(Loader, RepeatedIdsGiveOutlinesWithTheirOwnPoints) {
    TVector shape;
    const std::string file = data_dir() + "/inuse_repeated.vec";
    ASSERT_EQ(shape.TVector_Load(DGStr(file.c_str())), 1);
    ASSERT_EQ(BOUNDS(shape.groups, 0), 2);
    EXPECT_NE(shape.groups(0).coords.data, shape.groups(1).coords.data);
    shape.groups(0).coords(0).x = Real(99);
    EXPECT_EQ(shape.groups(1).coords(0).x, Real(5));
}

// Initialise empties the outlines and keeps the texts and the handle.
TEST(Loader, InitialiseEmptiesOnlyTheOutlines) {
    TVector shape;
    const std::string file = data_dir() + "/second.vec";
    ASSERT_EQ(shape.TVector_Load(DGStr(file.c_str())), 1);
    EXPECT_EQ(shape.TVector_Initialise(), 0);
    EXPECT_EQ(BOUNDS(shape.groups, 0), 0);
    EXPECT_EQ(shape.author, DGStr("another"));
    EXPECT_EQ(shape.name, DGStr("second shape"));
    EXPECT_EQ(shape.handleX, 1);
    EXPECT_EQ(shape.handleY, -1);
}

// A file that loads replaces an INI file that was open before, and leaves none open.
TEST(Loader, ClosesTheIniFileItOpened) {
    const std::string other = data_dir() + "/second.vec";
    INIOPEN(DGStr(other.c_str()));
    ASSERT_EQ(INIGET_Str("OBJECT", "NAME", "none"), DGStr("second shape"));
    TVector shape;
    const std::string file = data_dir() + "/example_lf.vec";
    ASSERT_EQ(shape.TVector_Load(DGStr(file.c_str())), 1);
    EXPECT_EQ(INIGET_Str("OBJECT", "NAME", "none"), DGStr("none"));
}

}  // namespace
