// renderer_exact_test.cpp - each renderer against exact expected pixels: coverage by the
// top-left rule, the three blending modes, texel selection and tinting, lines with both ends.
//
// Relies on: the renderer contract (runtime/renderer.h) and the headless targets of
// render_target.h. Values that pass through blending may differ by one level (8-bit rounding
// of the weight), nothing more.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "runtime/core/report.h"
#include "tests/render_compare/render_target.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;

// Packed colours as the drawing commands take them: red in the lowest byte.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

int channel(std::uint32_t rgb, int shift) {
    return int((rgb >> shift) & 0xFF);
}

// The quad from (x0, y0) to (x1, y1) as a fan, counter-clockwise on screen unless reversed.
std::vector<PolyVertex> quad(double x0, double y0, double x1, double y1, std::uint32_t colour,
                             double t0 = 0, double t1 = 0, bool reversed = false) {
    std::vector<PolyVertex> v = {{x0, y0, t0, t0, colour},
                                 {x0, y1, t0, t1, colour},
                                 {x1, y1, t1, t1, colour},
                                 {x1, y0, t1, t0, colour}};
    if (reversed) std::swap(v[1], v[3]);
    return v;
}

class RendererExact : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(target_.open(GetParam(), kWidth, kHeight)) << target_.error();
    }
    Renderer& r() { return target_.renderer(); }
    void fan(const std::vector<PolyVertex>& v, int slot = -1) {
        r().draw_fan(v.data(), int(v.size()), slot);
    }
    void set_blend(BlendMode mode, float weight = 1.0f) {
        Blend b;
        b.mode = mode;
        b.weight = weight;
        r().set_blend(b);
    }
    // Every pixel: `inside` where pred(x, y) holds, `outside` elsewhere (exactly).
    template <class Pred>
    void expect_region(Pred pred, std::uint32_t inside, std::uint32_t outside = 0) {
        const std::vector<std::uint32_t> p = target_.pixels();
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t want = pred(x, y) ? inside : outside;
                const std::uint32_t got = p[std::size_t(y * kWidth + x)];
                if (got != want && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got
                                  << ", expected " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels differ";
    }
    std::uint32_t pixel(int x, int y) { return target_.pixels()[std::size_t(y * kWidth + x)]; }

    RenderTarget target_;
};

// Edges through pixel centres: the left and top edges take their pixels, the right and bottom
// edges do not, whatever the winding; two fans sharing an edge cover it once.
TEST_P(RendererExact, CoverageFollowsTheTopLeftRule) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
        r().clear();
        fan(quad(10.5, 5.5, 20.5, 15.5, kRed, 0, 0, reversed));
        if (GetParam() == Backend::Software && reversed) {
            // The software renderer drops clockwise triangles.
            expect_region([](int, int) { return false; }, 0xFF0000);
        } else {
            expect_region([](int x, int y) { return x >= 10 && x < 20 && y >= 5 && y < 15; },
                          0xFF0000);
        }
    }
    // Edges off the centres: a pixel is in when its centre is.
    r().clear();
    fan(quad(30.2, 40.7, 41.6, 50.1, kWhite));
    expect_region([](int x, int y) { return x >= 30 && x <= 41 && y >= 41 && y <= 49; }, 0xFFFFFF);

    // Neighbours sharing vertical, horizontal and diagonal edges under additive blending: a
    // pixel covered twice would show twice the value.
    r().clear();
    set_blend(BlendMode::Add, 0.5f);
    fan(quad(10.3, 10.3, 30.7, 30.7, kWhite));
    fan(quad(30.7, 10.3, 50.1, 30.7, kWhite));
    fan(quad(10.3, 30.7, 30.7, 50.2, kWhite));
    fan({{60.2, 10.1, 0, 0, kWhite}, {60.2, 40.3, 0, 0, kWhite}, {90.6, 40.3, 0, 0, kWhite}});
    fan({{60.2, 10.1, 0, 0, kWhite}, {90.6, 40.3, 0, 0, kWhite}, {90.6, 10.1, 0, 0, kWhite}});
    const std::vector<std::uint32_t> p = target_.pixels();
    int lit = 0;
    for (std::uint32_t v : p) {
        if (v == 0) continue;
        ++lit;
        ASSERT_LE(std::abs(channel(v, 16) - 128), 1) << std::hex << v;
    }
    EXPECT_EQ(lit, 21 * 21 + 19 * 21 + 21 * 19 + 31 * 30);
}

// Opaque writes the source, Add adds source x weight saturating, Mix weighs source and
// destination; each channel on its own.
TEST_P(RendererExact, BlendModesGiveTheirValues) {
    struct Case {
        BlendMode mode;
        float weight;
        std::uint32_t source;  // packed, red lowest
        int want[3];           // red, green, blue over the background (200, 100, 0)
    };
    const Case cases[] = {
        {BlendMode::Opaque, 0.3f, 0x204080, {0x80, 0x40, 0x20}},
        {BlendMode::Add, 0.5f, 0xFFFFFF, {255, 228, 128}},
        {BlendMode::Add, 1.0f, 0x204080, {255, 164, 32}},
        {BlendMode::Add, 0.25f, 0x00FF40, {216, 164, 0}},
        {BlendMode::Mix, 0.5f, 0xFFFFFF, {228, 178, 128}},
        {BlendMode::Mix, 0.25f, 0x000000, {150, 75, 0}},
        {BlendMode::Mix, 1.0f, 0x123456, {0x56, 0x34, 0x12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        SCOPED_TRACE(c.weight);
        r().clear();
        set_blend(BlendMode::Opaque);
        fan(quad(0, 0, kWidth, kHeight, 0x0064C8));
        set_blend(c.mode, c.weight);
        fan(quad(20, 20, 40, 40, c.source));
        const std::uint32_t in = pixel(30, 30);
        EXPECT_LE(std::abs(channel(in, 16) - c.want[0]), 1) << std::hex << in;
        EXPECT_LE(std::abs(channel(in, 8) - c.want[1]), 1) << std::hex << in;
        EXPECT_LE(std::abs(channel(in, 0) - c.want[2]), 1) << std::hex << in;
        EXPECT_EQ(pixel(10, 10), 0xC86400u);
    }
}

// A 4 x 4 texture spread over 16 x 16 pixels: texel k covers texel coordinates [k, k+1), the
// nearest texel is taken, coordinates beyond the image clamp to its edge, and the vertex colour
// multiplies each channel.
TEST_P(RendererExact, TexelsAreNearestClampedAndTinted) {
    Image image;
    image.width = 4;
    image.height = 4;
    for (int i = 0; i < 16; ++i) {
        image.pixels.push_back(std::uint32_t(16 * i) << 16 | std::uint32_t(255 - 16 * i) << 8 |
                               std::uint32_t(i % 2 ? 255 : 64));
    }
    r().set_texture(3, &image);
    // Texel coordinates -1 .. 5 over 24 pixels: 4 pixels a texel, a texel of clamp each side.
    fan(quad(8, 8, 32, 32, kWhite, -1, 5), 3);
    // Tinted by red 0x80, green 0xFF, blue 0 (0x00FF80 packed red lowest).
    fan(quad(40, 8, 56, 24, 0x00FF80, 0, 4), 3);
    // An empty slot draws in the vertex colour alone.
    fan(quad(60, 8, 70, 18, 0x3366CC), 5);

    const std::vector<std::uint32_t> p = target_.pixels();
    auto at = [&](int x, int y) { return p[std::size_t(y * kWidth + x)]; };
    for (int y = 8; y < 32; ++y) {
        for (int x = 8; x < 32; ++x) {
            const int tx = std::min(3, std::max(0, (x - 8) / 4 - 1));
            const int ty = std::min(3, std::max(0, (y - 8) / 4 - 1));
            ASSERT_EQ(at(x, y), image.pixels[std::size_t(ty * 4 + tx)]) << x << ", " << y;
        }
    }
    for (int y = 8; y < 24; ++y) {
        for (int x = 40; x < 56; ++x) {
            const std::uint32_t t = image.pixels[std::size_t((y - 8) / 4 * 4 + (x - 40) / 4)];
            const int red = (channel(t, 16) * 0x80 + 127) / 255;
            ASSERT_LE(std::abs(channel(at(x, y), 16) - red), 1) << x << ", " << y;
            ASSERT_EQ(channel(at(x, y), 8), channel(t, 8)) << x << ", " << y;
            ASSERT_EQ(channel(at(x, y), 0), 0) << x << ", " << y;
        }
    }
    EXPECT_EQ(at(65, 13), 0xCC6633u);

    // Emptying the slot draws untextured from then on.
    r().clear();
    r().set_texture(3, nullptr);
    fan(quad(8, 8, 32, 32, 0x00FF00, -1, 5), 3);
    expect_region([](int x, int y) { return x >= 8 && x < 32 && y >= 8 && y < 32; }, 0x00FF00);
}

std::vector<std::string> g_reported;

void keep_report(const std::string& line, bool) {
    g_reported.push_back(line);
}

// An image with fewer pixels than its size says, or no size, leaves its slot empty: polygons
// from it are drawn untextured, and one line says why. Both renderers check alike.
TEST_P(RendererExact, ImagesMissingPixelsAreReportedAndLeaveTheSlotEmpty) {
    Image whole;
    whole.width = whole.height = 2;
    whole.pixels.assign(4, 0x0000FF);
    Image shortOne = whole;
    shortOne.pixels.pop_back();
    Image empty;
    const ReportHook before = rt_set_report_hook(keep_report);
    for (const Image* bad : {&shortOne, &empty}) {
        g_reported.clear();
        r().clear();
        r().set_texture(4, &whole);
        r().set_texture(4, bad);
        fan(quad(10, 10, 20, 20, 0x00FF00, 0, 2), 4);
        expect_region([](int x, int y) { return x >= 10 && x < 20 && y >= 10 && y < 20; },
                      0x00FF00);
        ASSERT_EQ(g_reported.size(), 1u);
        const std::string size = std::to_string(bad->width) + "x" + std::to_string(bad->height);
        EXPECT_NE(g_reported[0].find("sprite 4"), std::string::npos) << g_reported[0];
        EXPECT_NE(g_reported[0].find(size), std::string::npos) << g_reported[0];
    }
    rt_set_report_hook(before);
}

// Colours given per vertex are interpolated across the triangle.
TEST_P(RendererExact, VertexColoursInterpolate) {
    // Red 0 on the left edge, 240 on the right, over 96 pixels.
    fan({{0, 0, 0, 0, 0x000000},
         {0, 8, 0, 0, 0x000000},
         {96, 8, 0, 0, 0x0000F0},
         {96, 0, 0, 0, 0x0000F0}});
    const std::vector<std::uint32_t> p = target_.pixels();
    for (int x = 0; x < kWidth; ++x) {
        const double want = 240.0 * (x + 0.5) / 96.0;
        ASSERT_LE(std::abs(channel(p[std::size_t(4 * kWidth + x)], 16) - want), 1.01) << x;
    }
}

// Lines: one pixel wide, both ends drawn, every direction, clipped however far the ends lie.
TEST_P(RendererExact, LinesDrawBothEndsAndClip) {
    struct Case {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> pixels;  // exactly the pixels lit
    };
    const Case cases[] = {
        {5, 5, 5, 5, {{5, 5}}},
        {3, 4, 7, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        {7, 4, 3, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        {2, 9, 2, 6, {{2, 6}, {2, 7}, {2, 8}, {2, 9}}},
        {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
        {13, 10, 10, 13, {{13, 10}, {12, 11}, {11, 12}, {10, 13}}},
        // Halfway steps round away from the start, so the two directions differ there.
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {-3, 2, 2, 2, {{0, 2}, {1, 2}, {2, 2}}},
        {94, 70, 99, 70, {{94, 70}, {95, 70}}},
        {INT_MIN, 71, INT_MAX, 71, {}},  // the whole bottom row, checked below
        {-50, -50, -10, -10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        r().clear();
        set_blend(BlendMode::Opaque);
        r().draw_line(c.x1, c.y1, c.x2, c.y2, kWhite);
        const std::vector<std::uint32_t> p = target_.pixels();
        int lit = 0;
        for (std::uint32_t v : p) lit += v != 0;
        for (auto [x, y] : c.pixels) {
            EXPECT_EQ(p[std::size_t(y * kWidth + x)], 0xFFFFFFu) << x << ", " << y;
        }
        if (c.x1 == INT_MIN) {
            EXPECT_EQ(lit, kWidth);
            for (int x = 0; x < kWidth; ++x)
                EXPECT_EQ(p[std::size_t(71 * kWidth + x)], 0xFFFFFFu) << x;
        } else {
            EXPECT_EQ(lit, int(c.pixels.size()));
        }
    }
    // Each pixel of a line is drawn once, ends included: additive lines add up only where two
    // lines meet.
    r().clear();
    set_blend(BlendMode::Add, 0.5f);
    r().draw_line(10, 20, 40, 35, kRed);
    r().draw_line(40, 35, 10, 50, kRed);
    const std::vector<std::uint32_t> p = target_.pixels();
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == 0) continue;
        const int want = i == 35u * kWidth + 40 ? 255 : 128;
        ASSERT_LE(std::abs(channel(p[i], 16) - want), 1) << i % kWidth << ", " << i / kWidth;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RendererExact,
                         ::testing::Values(Backend::Software, Backend::OpenGL),
                         [](const auto& param) { return std::string(backend_name(param.param)); });

}  // namespace
