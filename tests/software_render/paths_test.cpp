// paths_test.cpp - the instruction-set paths of the software rasteriser: the path under test (the
// one QM_SW_PATH names, else the automatic choice) draws the same frames as the portable loops,
// pixel for pixel; and QM_SW_PATH is followed, or refused with one line saying why.
//
// The scene is the stroke workload made harder: thousands of random quadrilaterals in every
// direction at sub-pixel positions, many partly off the frame, textured from Media/line.bmp like
// stroke bodies (one column) and caps (varying u), with any affine mapping, some reaching past
// the image (clamped), or untextured, plus triangles and quads that must go triangle by triangle,
// all added at weights that are not 1, on a frame whose width is no multiple of any vector width,
// so that runs end at the frame's edge in every lane. Relies on the rasteriser's own entry,
// sw::draw_fan, with the path chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "runtime/core/bmp_image.h"
#include "runtime/core/report.h"
#include "runtime/renderers/software/sw_raster.h"
#include "tests/software_render/sw_target.h"

namespace {

constexpr int kWidth = 317;
constexpr int kHeight = 201;

struct Scene {
    std::vector<std::vector<PolyVertex>> fans;
    std::vector<bool> textured;
};

// Twice the signed area of the fan's first triangle, positive when counter-clockwise on screen.
double turn(const std::vector<PolyVertex>& v) {
    return (v[0].x - v[1].x) * (v[2].y - v[1].y) - (v[2].x - v[1].x) * (v[0].y - v[1].y);
}

// Random strokes, caps, affinely textured quads and flat triangles (fixed seed).
Scene make_scene(int count) {
    std::mt19937 rng(20261217);
    auto uniform = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    Scene s;
    for (int k = 0; k < count; ++k) {
        const double cx = uniform(-30, kWidth + 30), cy = uniform(-30, kHeight + 30);
        const double angle = uniform(0, 2 * M_PI);
        const double dx = std::cos(angle), dy = std::sin(angle);
        const double big = k % 50 == 0 ? 6.0 : 1.0;  // some spanning many groups of lanes
        const double len = uniform(0.3, 24) * big, half = uniform(0.4, 10) * big;
        // Dim colours: few pixels saturate, so a pixel covered or sampled wrongly shows.
        const std::uint32_t colour = 0x204060u + 0x030507u * std::uint32_t(k % 29);
        std::vector<PolyVertex> v(4);
        const double along[4] = {-len, len, len, -len}, across[4] = {-half, -half, half, half};
        for (std::size_t c = 0; c < 4; ++c) {
            v[c].x = cx + along[c] * dx - across[c] * dy;
            v[c].y = cy + along[c] * dy + across[c] * dx;
            v[c].colour = colour;
        }
        const int kind = k % 5;
        for (std::size_t c = 0; c < 4; ++c) {
            const double a = (along[c] + len) / (2 * len), b = (across[c] + half) / (2 * half);
            switch (kind) {
                case 0:  // a body: one texture column
                    v[c].tx = 31.5, v[c].ty = 0.25 + 63.5 * b;
                    break;
                case 1:  // a cap: u and v both change
                    v[c].tx = 0.3 + 31.4 * a, v[c].ty = 0.3 + 63.4 * b;
                    break;
                case 2:  // any mapping, some reaching past the image (clamped)
                    v[c].tx = uniform(-2, 66), v[c].ty = uniform(-2, 66);
                    break;
                default:
                    v[c].tx = 32 + 20 * a - 10 * b, v[c].ty = 5 + 50 * b + 5 * a;
                    break;
            }
        }
        if (kind == 2) {  // one affine map through all four corners: the quad path needs it
            v[3].tx = v[0].tx + v[2].tx - v[1].tx;
            v[3].ty = v[0].ty + v[2].ty - v[1].ty;
        }
        if (k % 4 == 3) {  // corners on half pixels: edges through many pixel centres (ties)
            for (PolyVertex& c : v) c.x = std::round(c.x * 2) / 2, c.y = std::round(c.y * 2) / 2;
        }
        if (turn(v) < 0) std::swap(v[1], v[3]);
        // Quads that must go triangle by triangle, among the others: corners of two colours,
        // turned clockwise, with a reflex corner, a fourth corner off the others' texture map,
        // or a coordinate out of all range.
        if (k % 23 == 22) v[3].tx += 0.5;
        if (k % 11 == 10) v[2].colour ^= 0x101010u;
        if (k % 13 == 12) std::swap(v[1], v[3]);
        if (k % 17 == 16) v[2].x = (v[0].x + v[2].x) / 2, v[2].y = (v[0].y + v[2].y) / 2;
        if (k % 19 == 18) v[std::size_t(k % 4)].y = k % 2 ? 1e30 : std::nan("");
        if (k % 7 == 6) v.pop_back();  // a triangle
        s.fans.push_back(v);
        s.textured.push_back(k % 3 != 2);
    }
    return s;
}

// Fans first..first+count-1 of the scene added onto a black frame with the path's row loops.
Pixels draw(sw::Path path, const Scene& s, const sw::Texture& texture, std::size_t first,
            std::size_t count, float weight) {
    Pixels frame(std::size_t(kWidth) * kHeight, 0u);
    const sw::Target target{frame.data(), kWidth, kHeight};
    Blend blend;
    blend.mode = BlendMode::Add;
    blend.weight = weight;
    sw::BlendOp op;
    op.mode = blend.mode;
    op.w8 = blend.weight8();
    sw::SourceTables tables;
    for (std::size_t k = first; k < first + count && k < s.fans.size(); ++k) {
        sw::draw_fan(target, s.fans[k].data(), int(s.fans[k].size()),
                     s.textured[k] ? &texture : nullptr, op, tables, path);
    }
    return frame;
}

using SoftwarePaths = OnSoftwarePath;

TEST_F(SoftwarePaths, DrawTheFramesOfThePortableLoops) {
    const sw::Path path = sw::chosen_path();
    if (path == sw::Path::Portable) {
        GTEST_SKIP() << "the portable loops are the reference the other paths are held to";
    }
    Image line;
    std::string error;
    const std::string source = std::getenv("QM_SOURCE_DIR") ? std::getenv("QM_SOURCE_DIR") : "..";
    ASSERT_TRUE(load_bmp_file((source + "/Media/line.bmp").c_str(), line, error)) << error;
    sw::Texture texture;
    texture.width = line.width;
    texture.height = line.height;
    texture.pixels = line.pixels;
    texture.id = 1;
    // 4000 fans, drawn in frames of 200 so that few pixels saturate.
    const Scene scene = make_scene(4000);
    const std::size_t kFrame = 200;
    for (float weight : {0.7f, 0.31f}) {
        for (std::size_t first = 0; first < scene.fans.size(); first += kFrame) {
            const Pixels portable = draw(sw::Path::Portable, scene, texture, first, kFrame, weight);
            const Pixels tested = draw(path, scene, texture, first, kFrame, weight);
            const std::string name = std::string(sw::path_name(path)) + "_" +
                                     std::to_string(first) + "_" +
                                     std::to_string(int(weight * 100));
            ASSERT_TRUE(same_image(name, tested, portable, kWidth, kHeight));
            int lit = 0;
            for (std::uint32_t p : portable) lit += p != 0;
            EXPECT_GT(lit, kWidth * kHeight / 10) << name;
        }
    }
}

std::vector<std::string> g_reported;

void keep_report(const std::string& line, bool) {
    g_reported.push_back(line);
}

// A path this processor runs is taken as asked, silently; any other setting draws on the fastest
// path, with one line naming the setting.
TEST_F(SoftwarePaths, SettingIsFollowedOrRefusedWithOneLine) {
    const ReportHook before = rt_set_report_hook(keep_report);
    const sw::Path fastest = sw::fastest_path();
    struct Case {
        std::string setting;
        bool followed;
        sw::Path path;
    };
    std::vector<Case> cases = {
        {"", true, fastest}, {"bogus", false, fastest}, {"SSE2", false, fastest}};
    for (int k = 0; k < sw::kPathCount; ++k) {
        const sw::Path p = sw::Path(k);
        cases.push_back(
            {sw::path_name(p), sw::path_available(p), sw::path_available(p) ? p : fastest});
    }
    for (const Case& c : cases) {
        g_reported.clear();
        EXPECT_EQ(sw::path_from_setting(c.setting.c_str()), c.path) << c.setting;
        if (c.followed) {
            EXPECT_TRUE(g_reported.empty()) << c.setting;
        } else {
            ASSERT_EQ(g_reported.size(), 1u) << c.setting;
            EXPECT_NE(g_reported[0].find("QM_SW_PATH=" + c.setting), std::string::npos)
                << g_reported[0];
            EXPECT_NE(g_reported[0].find(sw::path_name(fastest)), std::string::npos)
                << g_reported[0];
        }
    }
    EXPECT_EQ(sw::path_from_setting(nullptr), fastest);
    rt_set_report_hook(before);
}

}  // namespace
