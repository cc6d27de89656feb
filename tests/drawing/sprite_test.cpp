// sprite_test.cpp - LOADSPRITE and the BMP decoder: formats, row orders, malformed files, and
// the shipped line texture's layout.
//
// Relies on: runtime/core/bmp_image.h, the recording renderer in a scripted runtime, and the
// programs' Media folder in the working directory (build/bin).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "runtime/core/bmp_image.h"
#include "runtime/runtime.h"
#include "tests/drawing/recording_fixture.h"
#include "tests/support/process.h"
#include "tests/support/report_catcher.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A BMP with a 40-byte header: `extra` (palette or masks) after it, then rows of `rowBytes`
// bytes each (padded to 4) in file order.
Bytes make_bmp(int width, int height, int bits, std::uint32_t compression, const Bytes& extra,
               const std::vector<Bytes>& rows) {
    const std::size_t stride = (std::size_t(width) * std::size_t(bits) + 31) / 32 * 4;
    const std::size_t offset = 54 + extra.size();
    Bytes b(offset + stride * rows.size(), 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 2, std::uint32_t(b.size()));
    put32(b, 10, std::uint32_t(offset));
    put32(b, 14, 40);
    put32(b, 18, std::uint32_t(width));
    put32(b, 22, std::uint32_t(height));
    put16(b, 26, 1);
    put16(b, 28, std::uint32_t(bits));
    put32(b, 30, compression);
    std::copy(extra.begin(), extra.end(), b.begin() + 54);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::copy(rows[r].begin(), rows[r].end(), b.begin() + std::ptrdiff_t(offset + r * stride));
    }
    return b;
}

struct DecodeCase {
    const char* name;
    Bytes file;
    int width, height;
    std::vector<std::uint32_t> pixels;  // top-down, 0x00RRGGBB
};

std::vector<DecodeCase> good_files() {
    std::vector<DecodeCase> cases;
    // 24-bit, bottom-up, 3 pixels a row (9 bytes, padded to 12).
    cases.push_back({"24-bit bottom-up",
                     make_bmp(3, 2, 24, 0, {},
                              {{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00},
                               {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90}}),
                     3,
                     2,
                     {0x302010, 0x605040, 0x908070, 0xFF0000, 0x00FF00, 0x0000FF}});
    // 32-bit, top-down (negative height); the fourth byte is ignored.
    cases.push_back(
        {"32-bit top-down",
         make_bmp(2, -2, 32, 0, {}, {{1, 2, 3, 99, 4, 5, 6, 0}, {7, 8, 9, 0, 10, 11, 12, 255}}),
         2,
         2,
         {0x030201, 0x060504, 0x090807, 0x0C0B0A}});
    // 8-bit paletted with three colours; index 7 lies past the palette and reads black.
    {
        Bytes file = make_bmp(3, 1, 8, 0, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}, {{2, 1, 7}});
        put32(file, 46, 3);  // colours used
        cases.push_back({"8-bit paletted", file, 3, 1, {0x0000FF, 0x00FF00, 0}});
    }
    // 4-bit and 1-bit paletted: high bits first.
    cases.push_back({"4-bit paletted",
                     make_bmp(3, 1, 4, 0,
                              [] {
                                  Bytes p(16 * 4, 0);
                                  p[4 * 1 + 2] = 200;  // entry 1: red 200
                                  p[4 * 15 + 0] = 9;   // entry 15: blue 9
                                  return p;
                              }(),
                              {{0x1F, 0x10}}),
                     3,
                     1,
                     {0xC80000, 0x000009, 0xC80000}});
    cases.push_back({"1-bit paletted",
                     make_bmp(9, 1, 1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {{0xA0, 0x80}}),
                     9,
                     1,
                     {0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0xFFFFFF}});
    // 16-bit without masks is 5-5-5.
    cases.push_back({"16-bit 555",
                     make_bmp(2, 1, 16, 0, {}, {{0x00, 0x7C, 0x1F, 0x00}}),
                     2,
                     1,
                     {0xFF0000, 0x0000FF}});
    // 32-bit with colour masks: red in the low byte, green in 4 bits, blue in the top byte.
    cases.push_back({"32-bit masks",
                     make_bmp(1, 1, 32, 3, {0xFF, 0, 0, 0, 0, 0x0F, 0, 0, 0, 0, 0, 0xFF},
                              {{0x11, 0x0F, 0, 0x80}}),
                     1,
                     1,
                     {0x11FF80}});
    return cases;
}

TEST(BmpDecoder, ReadsEachSupportedFormat) {
    for (const DecodeCase& c : good_files()) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(decode_bmp(c.file.data(), c.file.size(), image, error)) << error;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.pixels, c.pixels);
    }
}

TEST(BmpDecoder, RefusesMalformedHeaders) {
    const Bytes good = good_files()[0].file;
    auto with = [&](std::size_t at, std::uint32_t value, bool wide) {
        Bytes b = good;
        wide ? put32(b, at, value) : put16(b, at, value);
        return b;
    };
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"magic", with(0, 0x4142, false)},
        {"header size", with(14, 20, true)},
        {"header past the end", with(14, 4000, true)},
        {"zero width", with(18, 0, true)},
        {"negative width", with(18, std::uint32_t(-3), true)},
        {"most negative height", with(22, 0x80000000u, true)},
        {"huge", with(18, 100000, true)},
        {"bit depth 2", with(28, 2, false)},
        {"run-length compression", with(30, 1, true)},
        {"masks on 24 bits", with(30, 3, true)},
        {"pixels past the end", with(10, 60, true)},
        {"pixel offset beyond the file", with(10, 0xFFFFFFF0u, true)},
        {"tall", with(22, 3, true)},
    };
    for (const auto& c : cases) {
        Image image;
        image.width = 5;
        std::string error;
        EXPECT_FALSE(decode_bmp(c.file.data(), c.file.size(), image, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(image.width, 5) << c.name << ": output touched";
    }
}

// Every shorter prefix of every good file is refused; random corruption never reads out of
// bounds (the sanitizer build watches) and never yields an image of the wrong size.
TEST(BmpDecoder, SurvivesTruncationAndCorruption) {
    std::mt19937 random(12345);
    for (const DecodeCase& c : good_files()) {
        for (std::size_t n = 0; n < c.file.size(); ++n) {
            Image image;
            std::string error;
            EXPECT_FALSE(decode_bmp(c.file.data(), n, image, error)) << c.name << " prefix " << n;
        }
        for (int round = 0; round < 3000; ++round) {
            Bytes b = c.file;
            const int flips = 1 + int(random() % 4);
            for (int f = 0; f < flips; ++f) b[random() % b.size()] = std::uint8_t(random());
            Image image;
            std::string error;
            if (decode_bmp(b.data(), b.size(), image, error)) {
                EXPECT_EQ(image.pixels.size(),
                          std::size_t(image.width) * std::size_t(image.height));
            }
        }
    }
}

using Sprites = RecordingRuntimeTest;

TEST_F(Sprites, LoadEmptiesTheSlotThenSetsTheImage) {
    __g_error = 9;
    LOADSPRITE(DGStr("Media/line.bmp"), 4);
    EXPECT_EQ(__g_error, 0);
    const auto textures = recorded(RecordedCall::Kind::Texture);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].slot, 4);
    EXPECT_FALSE(textures[0].image);
    EXPECT_EQ(textures[1].slot, 4);
    EXPECT_TRUE(textures[1].image);
    EXPECT_EQ(textures[1].width, 64);
    EXPECT_EQ(textures[1].height, 64);
}

// Whatever the file, a failed load leaves the slot empty with error 3 and prints nothing: the
// reason goes to the report hook only. A FIFO is refused without waiting for a writer, and a
// file over 512 MB without being read.
TEST_F(Sprites, FailureLeavesTheSlotEmptyWithError3AndPrintsNothing) {
    const std::string dir = make_temp_dir("sprite");
    write_file(dir + "/not_a_bitmap.bmp", "BM this is not a bitmap");
    ASSERT_EQ(mkfifo((dir + "/fifo.bmp").c_str(), 0644), 0);
    std::vector<std::uint8_t> large = good_files()[0].file;
    write_file(dir + "/large.bmp", std::string(large.begin(), large.end()));
    ASSERT_EQ(truncate((dir + "/large.bmp").c_str(), (512 << 20) + 1), 0);
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {"Media/no_such_file.bmp", "not read: No such file or directory"},
        {"Media", "not read: not a regular file"},
        {dir + "/not_a_bitmap.bmp", "not a BMP file"},
        {dir + "/fifo.bmp", "not read: not a regular file"},
        {dir + "/large.bmp",
         "not read: the file holds 536870913 bytes, more than the 536870912 allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        recorded_calls().clear();
        __g_error = 0;
        ReportCatcher reports;
        LOADSPRITE(DGStr(c.file.c_str()), 2);
        EXPECT_EQ(__g_error, 3);
        const auto textures = recorded(RecordedCall::Kind::Texture);
        ASSERT_EQ(textures.size(), 1u);
        EXPECT_EQ(textures[0].slot, 2);
        EXPECT_FALSE(textures[0].image);
        EXPECT_TRUE(reports.texts(false).empty());
        EXPECT_EQ(reports.texts(true),
                  std::vector<std::string>{"LOADSPRITE slot 2: " + c.file + ": " + c.reason});
    }
    remove_tree(dir);
}

// The shipped texture: 64 x 64 grey texels, dark along rows 0 and 63 and at both tips, brightest
// on the centre line at the body column, symmetric across the band, changing in small steps.
TEST(LineTexture, HasTheStrokeLayout) {
    Image t;
    std::string error;
    ASSERT_TRUE(load_bmp_file("Media/line.bmp", t, error)) << error;
    ASSERT_EQ(t.width, 64);
    ASSERT_EQ(t.height, 64);
    auto at = [&](int x, int y) { return t.pixels[std::size_t(y) * 64 + std::size_t(x)]; };
    auto level = [&](int x, int y) { return int(at(x, y) & 0xFF); };
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t p = at(x, y);
            ASSERT_EQ(p >> 16, p & 0xFF) << x << "," << y << " is not grey";
            ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF) << x << "," << y << " is not grey";
            EXPECT_EQ(level(x, y), level(x, 63 - y)) << "asymmetric across the band at " << x;
            if (x < 63) {
                EXPECT_LE(std::abs(level(x, y) - level(x + 1, y)), 16) << x << "," << y;
            }
            if (y < 63) {
                EXPECT_LE(std::abs(level(x, y) - level(x, y + 1)), 16) << x << "," << y;
            }
        }
        EXPECT_LE(level(0, y), 8) << "start tip, row " << y;
        EXPECT_LE(level(63, y), 8) << "end tip, row " << y;
    }
    for (int x = 0; x < 64; ++x) {
        EXPECT_LE(level(x, 0), 8) << "left edge, column " << x;
        EXPECT_LE(level(x, 63), 8) << "right edge, column " << x;
        EXPECT_LE(level(x, 31), level(31, 31));
    }
    EXPECT_GE(level(31, 31), 240);
    // The caps fade towards their tips: round, not cut square.
    EXPECT_GT(level(24, 31), level(8, 31));
    EXPECT_GT(level(40, 31), level(56, 31));
}

}  // namespace
