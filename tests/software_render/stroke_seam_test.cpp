// stroke_seam_test.cpp - strokes drawn by Line through the runtime onto the software renderer:
// each stroke, in every direction and length, covers its 16-pixel-wide rectangle exactly once.
//
// With a flat texture (or none) added at weight 1 onto black, a seam between the stroke's three
// quadrilaterals or their triangles would leave a pixel black, an overlap would double it.
// Relies on: the scripted runtime with the software renderer (640x480), TVector::Line.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/commands/runtime_state.h"
#include "runtime/core/bmp_image.h"
#include "runtime/runtime.h"
#include "shapes/vector_shape.h"
#include "tests/software_render/sw_target.h"
#include "tests/support/scripted_run.h"

namespace {

constexpr std::uint32_t kLevel = 100;
constexpr std::uint32_t kValue = kLevel * 0x010101;

class StrokeSeams : public OnSoftwarePath {
  protected:
    void SetUp() override {
        OnSoftwarePath::SetUp();
        if (IsSkipped()) return;
        ScriptedPlatform* platform = nullptr;
        start_scripted_runtime(platform, {}, make_software_renderer());
    }
    void TearDown() override {
        if (!IsSkipped()) end_scripted_runtime();
    }
    Renderer& renderer() { return *rt_state().renderer; }
};

// Draws every stroke alone and checks its pixels against its rectangle: the centre of a pixel
// more than 0.01 inside must hold the value, more than 0.01 outside must be black, and no pixel
// holds anything else.
void check_strokes(Renderer& renderer, std::uint32_t colour, const char* what) {
    const double x1 = 320.3, y1 = 240.7;
    for (double len : {0.51, 3.0, 17.3, 40.7, 150.0}) {
        for (int step = 0; step < 48; ++step) {
            const double angle = step * 7.5 + 0.1 * (step % 3);
            const double ux = std::cos(angle * M_PI / 180), uy = std::sin(angle * M_PI / 180);
            const double x2 = x1 + len * ux, y2 = y1 + len * uy;
            renderer.clear();
            TVector shape;
            shape.Line(Real(x1), Real(y1), Real(x2), Real(y2), Real(colour));
            Pixels p;
            renderer.read_pixels(p);
            int wrong = 0, covered = 0;
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 640; ++x) {
                    const std::uint32_t v = p[std::size_t(y) * 640 + std::size_t(x)];
                    const double dx = x + 0.5 - x1, dy = y + 0.5 - y1;
                    const double along = dx * ux + dy * uy, across = -dx * uy + dy * ux;
                    const double margin = std::min(std::min(along + 8, len + 8 - along),
                                                   std::min(across + 8, 8 - across));
                    covered += v == kValue;
                    if (v != 0 && v != kValue) ++wrong;
                    if (margin > 0.01 && v != kValue) ++wrong;
                    if (margin < -0.01 && v != 0) ++wrong;
                }
            }
            const double area = 16 * (len + 16);
            EXPECT_EQ(wrong, 0) << what << ": length " << len << ", angle " << angle;
            EXPECT_NEAR(covered, area, 2 * (len + 32)) << what << ": length " << len;
            if (wrong && ::testing::Test::HasFailure()) {
                write_bmp(::testing::TempDir() + "stroke_seam_actual.bmp", p, 640, 480);
                return;
            }
        }
    }
}

TEST_F(StrokeSeams, FlatTextureAddsOnceOverTheWholeRectangle) {
    Image flat;
    flat.width = flat.height = 64;
    flat.pixels.assign(64 * 64, kValue);
    renderer().set_texture(0, &flat);
    ALPHAMODE(Real(1));
    check_strokes(renderer(), 0xFFFFFF, "flat texture");
}

TEST_F(StrokeSeams, UntexturedStrokeAddsOnceOverTheWholeRectangle) {
    renderer().set_texture(0, nullptr);
    ALPHAMODE(Real(1));
    check_strokes(renderer(), kValue, "untextured");
}

// The shipped texture added at 0.7 in yellow: blue stays 0, red equals green, and a long
// horizontal stroke shows the body column's texels across the band.
TEST_F(StrokeSeams, LineTextureIsTintedYellow) {
    LOADSPRITE(DGStr("Media/line.bmp"), 0);
    ASSERT_EQ(__g_error, 0);
    ALPHAMODE(Real(0.7));
    TVector shape;
    shape.Line(Real(100), Real(100), Real(300), Real(100), Real(0xFFFF));
    Pixels p;
    renderer().read_pixels(p);
    for (std::uint32_t v : p) {
        ASSERT_EQ(v & 0xFF, 0u);
        ASSERT_EQ(v >> 16, (v >> 8) & 0xFF);
    }
    // Row 92 + k (centre 92.5 + k) samples texel row floor(0.5 + 63 (k + 0.5) / 16) of column
    // 31; the weight 0.7 is taken as 179 / 255.
    Image texture;
    std::string error;
    ASSERT_TRUE(load_bmp_file("Media/line.bmp", texture, error)) << error;
    for (int k = 0; k < 16; ++k) {
        const int row = int(0.5 + 63 * (k + 0.5) / 16);
        const std::uint32_t t = texture.pixels[std::size_t(row) * 64 + 31] & 0xFF;
        const std::uint32_t level = std::uint32_t(std::lround(t * 179 / 255.0));
        EXPECT_EQ(p[std::size_t(92 + k) * 640 + 200], level * 0x010100u) << "band row " << k;
    }
    EXPECT_EQ(p[91 * 640 + 200], 0u);  // outside the band
    EXPECT_EQ(p[108 * 640 + 200], 0u);
}

}  // namespace
