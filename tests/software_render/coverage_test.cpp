// coverage_test.cpp - the software rasteriser's pixels on an 80x60 frame: exact coverage by the
// top-left rule, no seams or overlaps between polygons that share edges, the winding rule, the
// one-pass quadrilateral against its two triangles, texel selection, clipping of any coordinate,
// and one-pixel lines.
//
// Relies on: make_software_renderer() on a headless platform (sw_target.h).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "tests/software_render/sw_target.h"

namespace {

constexpr int kW = 80;
constexpr int kH = 60;
constexpr std::uint32_t kGrey = 0x404040;  // packed and on screen alike
constexpr std::uint32_t kNoSlot = 99;

using SoftwareCoverage = OnSoftwarePath;
using SoftwareTexturing = OnSoftwarePath;
using SoftwareClipping = OnSoftwarePath;
using SoftwareLines = OnSoftwarePath;

std::vector<PolyVertex> rect(double x0, double y0, double x1, double y1, std::uint32_t colour,
                             double t0 = 0, double t1 = 0, double s0 = 0, double s1 = 0) {
    return {{x0, y0, t0, s0, colour},
            {x0, y1, t0, s1, colour},
            {x1, y1, t1, s1, colour},
            {x1, y0, t1, s0, colour}};
}

TEST_F(SoftwareCoverage, RectanglesCoverThePixelCentresInsideThem) {
    const struct {
        const char* name;
        double x0, y0, x1, y1;
        int px0, py0, px1, py1;  // covered pixels, inclusive; px0 > px1 for none
    } cases[] = {
        {"integer edges", 10, 10, 20, 15, 10, 10, 19, 14},
        {"edges on centres", 10.5, 10.5, 20.5, 15.5, 10, 10, 19,
         14},  // left/top in, right/bottom out
        {"fractional", 3.2, 4.7, 7.6, 9.1, 3, 5, 7, 8},
        {"too thin for a centre", 10.25, 10.75, 12.75, 11.25, 1, 1, 0, 0},
        {"off the left and top", -30, -20, 5, 3, 0, 0, 4, 2},
        {"off the right and bottom", 70.5, 50.5, 500, 400, 70, 50, 79, 59},
    };
    for (const auto& c : cases) {
        SoftwareTarget t(kW, kH);
        t.blend(BlendMode::Add);
        t.fan(rect(c.x0, c.y0, c.x1, c.y1, kGrey), kNoSlot);
        EXPECT_TRUE(same_image(c.name, t.pixels(),
                               image_where(kW, kH, kGrey,
                                           [&](int x, int y) {
                                               return x >= c.px0 && x <= c.px1 && y >= c.py0 &&
                                                      y <= c.py1;
                                           }),
                               kW, kH));
    }
}

// A mesh of jittered triangles tiling a rectangle, drawn additively one by one: every pixel of
// the rectangle is covered exactly once, nothing outside it.
TEST_F(SoftwareCoverage, SharedEdgesLeaveNoSeamsAndNoOverlaps) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-2.5, 2.5);
    const int cols = 8, rows = 6;
    double px[cols + 1][rows + 1], py[cols + 1][rows + 1];
    for (int i = 0; i <= cols; ++i) {
        for (int j = 0; j <= rows; ++j) {
            const bool border = i == 0 || j == 0 || i == cols || j == rows;
            px[i][j] = 8 + 8 * i + (border ? 0 : jitter(random));
            py[i][j] = 6 + 8 * j + (border ? 0 : jitter(random));
        }
    }
    SoftwareTarget t(kW, kH);
    t.blend(BlendMode::Add);
    auto vertex = [&](int i, int j) { return PolyVertex{px[i][j], py[i][j], 0, 0, kGrey}; };
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            const PolyVertex tl = vertex(i, j), bl = vertex(i, j + 1), br = vertex(i + 1, j + 1),
                             tr = vertex(i + 1, j);
            if (random() % 2) {
                t.fan({tl, bl, br}, kNoSlot);
                t.fan({tl, br, tr}, kNoSlot);
            } else {
                t.fan({tl, bl, tr}, kNoSlot);
                t.fan({bl, br, tr}, kNoSlot);
            }
        }
    }
    EXPECT_TRUE(
        same_image("mesh", t.pixels(),
                   image_where(kW, kH, kGrey,
                               [](int x, int y) { return x >= 8 && x < 72 && y >= 6 && y < 54; }),
                   kW, kH));
}

TEST_F(SoftwareCoverage, OnlyCounterClockwiseTrianglesAreDrawn) {
    SoftwareTarget t(kW, kH);
    t.blend(BlendMode::Add);
    const PolyVertex a{10, 10, 0, 0, kGrey}, b{10, 30, 0, 0, kGrey}, c{30, 30, 0, 0, kGrey},
        d{30, 10, 0, 0, kGrey}, e{50, 50, 0, 0, kGrey};
    t.fan({a, c, b}, kNoSlot);  // clockwise
    t.fan({a, b, b}, kNoSlot);  // flat
    t.fan({a, e, c}, kNoSlot);  // flat: a, c, e on one line
    EXPECT_TRUE(same_image("culled", t.pixels(), Pixels(kW * kH, 0), kW, kH));
    // A fan whose middle triangle turns the other way draws its first and last only.
    t.fan({a, b, c, e, d}, kNoSlot);
    Pixels expected(kW * kH, 0);
    SoftwareTarget ref(kW, kH);
    ref.blend(BlendMode::Add);
    ref.fan({a, b, c}, kNoSlot);
    ref.fan({a, e, d}, kNoSlot);
    EXPECT_TRUE(same_image("mixed_fan", t.pixels(), ref.pixels(), kW, kH));
}

// A four-vertex fan is drawn as one quadrilateral when it can be; that must light exactly the
// pixels of its two triangles, for convex, reflex and crossed quadrilaterals alike.
TEST_F(SoftwareCoverage, QuadrilateralMatchesItsTwoTriangles) {
    std::mt19937 random(99);
    std::uniform_real_distribution<double> coord(-10, 90);
    std::uniform_int_distribution<int> gridX(-4, 170), gridY(-4, 130);
    for (int round = 0; round < 400; ++round) {
        std::vector<PolyVertex> q(4);
        for (PolyVertex& v : q) {
            // Half the quads on a half-pixel grid, so vertices and edges meet centres exactly.
            v.x = round % 2 ? coord(random) : gridX(random) * 0.5;
            v.y = round % 2 ? coord(random) : gridY(random) * 0.5;
            v.colour = 0x303030;
        }
        SoftwareTarget one(kW, kH), two(kW, kH);
        one.blend(BlendMode::Add);
        two.blend(BlendMode::Add);
        one.fan(q, kNoSlot);
        two.fan({q[0], q[1], q[2]}, kNoSlot);
        two.fan({q[0], q[2], q[3]}, kNoSlot);
        ASSERT_TRUE(
            same_image("quad_" + std::to_string(round), one.pixels(), two.pixels(), kW, kH));
    }
}

Image checker_texture() {
    Image img;
    img.width = 4;
    img.height = 2;
    img.pixels = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    return img;
}

TEST_F(SoftwareTexturing, NearestTexelClampedAndTinted) {
    const Image img = checker_texture();
    const struct {
        const char* name;
        double t0, t1, s0, s1;  // texel coordinates at the quad's left/right and top/bottom
        std::uint32_t colour;   // packed, red lowest
        std::uint32_t mask;     // what the tint keeps of each texel, on screen
    } cases[] = {
        {"exact", 0, 4, 0, 2, 0xFFFFFF, 0xFFFFFF},
        {"texel centres", 0.5, 3.5, 0.5, 1.5, 0xFFFFFF, 0xFFFFFF},
        {"clamped", -2, 6, -1, 3, 0xFFFFFF, 0xFFFFFF},
        {"tinted yellow", 0, 4, 0, 2, 0x00FFFF, 0xFFFF00},
    };
    for (const auto& c : cases) {
        SoftwareTarget t(kW, kH);
        t.r().set_texture(2, &img);
        t.fan(rect(10, 10, 50, 30, c.colour, c.t0, c.t1, c.s0, c.s1), 2);
        const Pixels expected = [&] {
            Pixels p(kW * kH, 0);
            for (int y = 10; y < 30; ++y) {
                for (int x = 10; x < 50; ++x) {
                    const double u = c.t0 + (x + 0.5 - 10) * (c.t1 - c.t0) / 40;
                    const double v = c.s0 + (y + 0.5 - 10) * (c.s1 - c.s0) / 20;
                    const int tu = std::min(3, std::max(0, int(std::floor(u))));
                    const int tv = std::min(1, std::max(0, int(std::floor(v))));
                    p[std::size_t(y * kW + x)] = img.pixels[std::size_t(tv * 4 + tu)] & c.mask;
                }
            }
            return p;
        }();
        EXPECT_TRUE(same_image(c.name, t.pixels(), expected, kW, kH));
    }
    // An emptied slot draws in the vertex colour alone.
    SoftwareTarget t(kW, kH);
    t.r().set_texture(2, &img);
    t.r().set_texture(2, nullptr);
    t.fan(rect(10, 10, 50, 30, 0x0000FF, 0, 4, 0, 2), 2);
    EXPECT_TRUE(
        same_image("emptied", t.pixels(),
                   image_where(kW, kH, 0xFF0000,
                               [](int x, int y) { return x >= 10 && x < 50 && y >= 10 && y < 30; }),
                   kW, kH));
}

// Coordinates far off the screen, infinite or not numbers: no crash, no hang, and what can be
// drawn is drawn exactly.
TEST_F(SoftwareClipping, AnyCoordinateIsSafe) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto everything = [](int, int) { return true; };
    const struct {
        const char* name;
        std::vector<std::vector<PolyVertex>> fans;
        std::function<bool(int, int)> covered;
    } cases[] = {
        {"huge quad", {rect(-1e9, -1e9, 1e9, 1e9, kGrey)}, everything},
        {"huge triangles",
         {{{-1e12, -1e12, 0, 0, kGrey}, {-1e12, 1e12, 0, 0, kGrey}, {1e12, 1e12, 0, 0, kGrey}},
          {{-1e12, -1e12, 0, 0, kGrey}, {1e12, 1e12, 0, 0, kGrey}, {1e12, -1e12, 0, 0, kGrey}}},
         everything},
        {"one far vertex",
         {{{10, 10, 0, 0, kGrey}, {10, 50, 0, 0, kGrey}, {1e300, 50, 0, 0, kGrey}}},
         [](int x, int y) { return x >= 10 && y >= 10 && y < 50; }},
        {"infinite",
         {{{10, 10, 0, 0, kGrey}, {10, 50, 0, 0, kGrey}, {inf, 50, 0, 0, kGrey}}},
         [](int, int) { return false; }},
        {"not a number",
         {{{10, 10, 0, 0, kGrey}, {nan, 50, 0, 0, kGrey}, {50, 50, 0, 0, kGrey}},
          rect(5, 5, 15, nan, kGrey),
          rect(-inf, -inf, inf, inf, kGrey)},
         [](int, int) { return false; }},
    };
    for (const auto& c : cases) {
        SoftwareTarget t(kW, kH);
        t.blend(BlendMode::Add);
        for (const auto& f : c.fans) t.fan(f, kNoSlot);
        EXPECT_TRUE(same_image(c.name, t.pixels(), image_where(kW, kH, kGrey, c.covered), kW, kH));
    }
    // Texel coordinates that are not numbers or are huge sample some texel of the image.
    SoftwareTarget t(kW, kH);
    const Image img = checker_texture();
    t.r().set_texture(0, &img);
    t.fan(rect(0, 0, 20, 20, 0xFFFFFF, nan, 1e30, -inf, 1e300), 0);
    const Pixels p = t.pixels();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const std::uint32_t v = p[std::size_t(y * kW + x)];
            EXPECT_NE(std::find(img.pixels.begin(), img.pixels.end(), v), img.pixels.end());
        }
    }
}

// Vertices far beyond the frame, up to the largest doubles: what reaches the frame is exactly
// what the polygon cut by hand draws. Sliver triangles whose far vertex lies 1e21 away once lit
// the whole frame (the crossing was worked out from the far vertex, losing all precision), and
// vertices near the largest double overflowed the cut into infinities and turned them into
// integers.
TEST_F(SoftwareClipping, FarAndHugeVerticesDrawWhatTheCutPolygonDraws) {
    const double huge = std::numeric_limits<double>::max();
    const double far = std::ldexp(1.0, 70);
    auto v = [](double x, double y) { return PolyVertex{x, y, 0, 0, kGrey}; };
    const auto nothing = [](int, int) { return false; };
    const struct {
        const char* name;
        std::vector<std::vector<PolyVertex>> fans;
        std::function<bool(int, int)> covered;  // when null: what `cut` draws
        std::vector<std::vector<PolyVertex>> cut;
    } cases[] = {
        {"wholly outside, a vertex 1e21 away up and left",
         {{v(200, 104), v(161, 6), v(-2.7e21, -4.3e21)}},
         nothing,
         {}},
        {"wholly outside, a vertex 1e21 away down and right",
         {{v(-52, 31), v(-95, 83), v(8e20, 1.2e21)}},
         nothing,
         {}},
        {"two vertices beyond 1e308, on either side",
         {{v(-19, -12), v(70, 1.68e308), v(1.05e308, -1.26e308)}},
         [](int, int) { return true; },
         {}},
        {"two triangles of the largest doubles, sharing a diagonal through pixel centres",
         {{v(-huge, -huge), v(-huge, huge), v(huge, huge)},
          {v(-huge, -huge), v(huge, huge), v(huge, -huge)}},
         [](int, int) { return true; },
         {}},
        {"an edge to 2^70, cut where it leaves the clipping square",
         {{v(20, 30), v(20, far), v(far, far / 2)}},
         nullptr,
         {{v(20, 30), v(20, 32768), v(32768, 32768), v(32768, 16404)}}},
    };
    for (const auto& c : cases) {
        SoftwareTarget t(kW, kH);
        t.blend(BlendMode::Add);
        for (const auto& f : c.fans) t.fan(f, kNoSlot);
        Pixels expected = image_where(kW, kH, kGrey, c.covered ? c.covered : nothing);
        if (!c.covered) {
            SoftwareTarget hand(kW, kH);
            hand.blend(BlendMode::Add);
            for (const auto& f : c.cut) hand.fan(f, kNoSlot);
            expected = hand.pixels();
            ASSERT_NE(std::count(expected.begin(), expected.end(), kGrey), 0) << c.name;
        }
        EXPECT_TRUE(same_image(c.name, t.pixels(), expected, kW, kH));
    }
}

TEST_F(SoftwareLines, BothEndsAndClipping) {
    const struct {
        const char* name;
        int x1, y1, x2, y2;
        std::function<bool(int, int)> covered;
    } cases[] = {
        {"point", 5, 5, 5, 5, [](int x, int y) { return x == 5 && y == 5; }},
        {"shallow", 2, 3, 12, 8,
         [](int x, int y) { return x >= 2 && x <= 12 && y == 3 + (x - 2 + 1) / 2; }},
        {"steep backwards", 7, 40, 4, 10,
         [](int x, int y) {
             // Minor offset round(3 * t / 30), halves away from the start, t = 40 - y.
             const int t = 40 - y;
             return y >= 10 && y <= 40 && x == 7 - (3 * t * 2 + 30) / 60;
         }},
        {"widest row", INT_MIN, 7, INT_MAX, 7, [](int, int y) { return y == 7; }},
        {"widest diagonal", INT_MIN, INT_MIN, INT_MAX, INT_MAX,
         [](int x, int y) { return x == y; }},
        {"off screen", -100, -5, 300, -1, [](int, int) { return false; }},
    };
    for (const auto& c : cases) {
        SoftwareTarget t(kW, kH);
        t.blend(BlendMode::Add);
        t.r().draw_line(c.x1, c.y1, c.x2, c.y2, kGrey);
        EXPECT_TRUE(same_image(std::string("line_") + c.name, t.pixels(),
                               image_where(kW, kH, kGrey, c.covered), kW, kH));
    }
}

}  // namespace
