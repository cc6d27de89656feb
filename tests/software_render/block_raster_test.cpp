// block_raster_test.cpp - the block rasteriser (small additive polygons drawn row by row on
// AVX-512) against the row walker and span loops: the same scene, drawn both ways, must give the
// same frame, pixel for pixel.
//
// The scene is the stroke workload made harder: thousands of random quadrilaterals in every
// direction at sub-pixel positions, many partly off the frame, some too large for the block
// rasteriser, textured from Media/line.bmp like stroke bodies (one column) and caps (varying u)
// or with any affine mapping, or untextured, plus flat triangles and quads the block rasteriser
// must leave to the span path, all added at weights that are not 1. With the block rasteriser on,
// the renderer sets additive quads up eight at a time (sw_quad_batch.h), so this also holds the
// batched set-up, with its queue and the quads it hands back, against drawing quad by quad.
// Relies on: the software renderer, sw_block.h's switch, Media/line.bmp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "runtime/core/bmp_image.h"
#include "runtime/renderers/software/sw_block.h"
#include "tests/software_render/sw_target.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct Scene {
    std::vector<std::vector<PolyVertex>> fans;
    std::vector<int> slots;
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
        const double big = k % 50 == 0 ? 6.0 : 1.0;  // some wider than the block rasteriser takes
        const double len = uniform(0.3, 24) * big, half = uniform(0.4, 10) * big;
        // Dim colours: few pixels saturate, so a pixel covered or sampled wrongly shows.
        const std::uint32_t colour = 0x204060u + 0x030507u * std::uint32_t(k % 29);
        std::vector<PolyVertex> v(4);
        const double along[4] = {-len, len, len, -len}, across[4] = {-half, -half, half, half};
        for (int c = 0; c < 4; ++c) {
            v[c].x = cx + along[c] * dx - across[c] * dy;
            v[c].y = cy + along[c] * dy + across[c] * dx;
            v[c].colour = colour;
        }
        const int kind = k % 5;
        for (int c = 0; c < 4; ++c) {
            const double a = (along[c] + len) / (2 * len), b = (across[c] + half) / (2 * half);
            switch (kind) {
                case 0:  // a body: one texture column
                    v[c].tx = 31.5, v[c].ty = 0.25 + 63.5 * b;
                    break;
                case 1:  // a cap: u and v both change
                    v[c].tx = 0.3 + 31.4 * a, v[c].ty = 0.3 + 63.4 * b;
                    break;
                case 2:  // any mapping, some reaching past the image (clamped, not blocked)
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
        // Quads that must leave the block rasteriser, among the others: corners of two colours,
        // turned clockwise, with a reflex corner, a fourth corner off the others' texture map,
        // or a coordinate out of all range.
        if (k % 23 == 22) v[3].tx += 0.5;
        if (k % 11 == 10) v[2].colour ^= 0x101010u;
        if (k % 13 == 12) std::swap(v[1], v[3]);
        if (k % 17 == 16) v[2].x = (v[0].x + v[2].x) / 2, v[2].y = (v[0].y + v[2].y) / 2;
        if (k % 19 == 18) v[k % 4].y = k % 2 ? 1e30 : std::nan("");
        if (k % 7 == 6) v.pop_back();  // a triangle
        s.fans.push_back(v);
        s.slots.push_back(k % 3 == 2 ? -1 : 0);
    }
    return s;
}

// Fans first..first+count-1 of the scene added onto a black frame.
Pixels draw(SoftwareTarget& t, const Scene& s, std::size_t first, std::size_t count, float weight) {
    t.r().clear();
    t.blend(BlendMode::Add, weight);
    for (std::size_t k = first; k < first + count && k < s.fans.size(); ++k) {
        t.fan(s.fans[k], s.slots[k]);
    }
    return t.pixels();
}

TEST(BlockRasteriser, DrawsTheSameFramesAsTheSpanPath) {
    Image line;
    std::string error;
    const std::string source = std::getenv("QM_SOURCE_DIR") ? std::getenv("QM_SOURCE_DIR") : "..";
    ASSERT_TRUE(load_bmp_file((source + "/Media/line.bmp").c_str(), line, error)) << error;
    SoftwareTarget t(kWidth, kHeight);
    t.r().set_texture(0, &line);
    // 4000 fans, drawn in frames of 200 so that few pixels saturate.
    const Scene scene = make_scene(4000);
    const std::size_t kFrame = 200;
    for (float weight : {0.7f, 0.31f}) {
        for (std::size_t first = 0; first < scene.fans.size(); first += kFrame) {
            sw::set_block_rasteriser(false);
            const Pixels spans = draw(t, scene, first, kFrame, weight);
            sw::set_block_rasteriser(true);
            const Pixels blocks = draw(t, scene, first, kFrame, weight);
            const std::string name =
                "block_" + std::to_string(first) + "_" + std::to_string(int(weight * 100));
            ASSERT_TRUE(same_image(name, blocks, spans, kWidth, kHeight));
            int lit = 0;
            for (std::uint32_t p : spans) lit += p != 0;
            EXPECT_GT(lit, kWidth * kHeight / 10) << name;
        }
    }
}

}  // namespace
