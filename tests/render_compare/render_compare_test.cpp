// render_compare_test.cpp - the software and OpenGL renderers drawing the same scenes.
//
// Each scene of the table is drawn through the runtime's drawing commands on both renderers
// (96 x 72 frames on headless platforms; OpenGL through SDL's offscreen driver) and the frames
// are compared as frame_compare.h says: at least 99.9% of the pixels within 2 levels in every
// channel, and no pixel further apart than 8 levels unless a neighbour explains it. A scene must
// light a fair number of pixels, so that an empty frame on both sides cannot pass. On a failure
// both frames and their difference are written as BMP files to the test's temporary directory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "runtime/runtime.h"
#include "shapes/vector_shape.h"
#include "tests/render_compare/frame_compare.h"
#include "tests/render_compare/render_target.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;
constexpr int kMinLitPixels = 40;

constexpr std::int32_t kYellow = 0x00FFFF;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr int kCheckerSlot = 1;
constexpr int kFineSlot = 2;
constexpr int kEmptySlot = 7;

// An 8 x 8 image of distinct colours, so that a texel taken wrongly shows.
const Image& checker() {
    static const Image image = [] {
        Image im;
        im.width = 8;
        im.height = 8;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const std::uint32_t r = std::uint32_t(x * 32 + 16);
                const std::uint32_t g = std::uint32_t(y * 32 + 16);
                const std::uint32_t b = (x + y) % 2 ? 240u : 40u;
                im.pixels.push_back(r << 16 | g << 8 | b);
            }
        }
        return im;
    }();
    return image;
}

// A 64 x 64 image with a colour of its own in each texel, for minification.
const Image& fine() {
    static const Image image = [] {
        Image im;
        im.width = 64;
        im.height = 64;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const std::uint32_t b = (x * 7 + y * 13) % 2 ? 255u : 0u;
                im.pixels.push_back(std::uint32_t(x * 4) << 16 | std::uint32_t(y * 4) << 8 | b);
            }
        }
        return im;
    }();
    return image;
}

// One polygon through STARTPOLY, POLYVECTOR and ENDPOLY; each vertex is x, y, tx, ty, colour.
void poly(int slot, std::initializer_list<PolyVertex> vertices) {
    STARTPOLY(slot, 0);
    for (const PolyVertex& v : vertices) {
        POLYVECTOR(Real(v.x), Real(v.y), Real(v.tx), Real(v.ty), std::int32_t(v.colour));
    }
    ENDPOLY();
}

// A band 2h wide from (x1, y1) to (x2, y2), textured across with texel rows 0.5 .. 7.5 and
// along with columns 0.5 .. 7.5, its corners running counter-clockwise on screen.
void band(double x1, double y1, double x2, double y2, double h, int slot, std::uint32_t colour) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    const double nx = (y2 - y1) / len * h;
    const double ny = -(x2 - x1) / len * h;
    poly(slot, {{x1 + nx, y1 + ny, 0.5, 0.5, colour},
                {x1 - nx, y1 - ny, 0.5, 7.5, colour},
                {x2 - nx, y2 - ny, 7.5, 7.5, colour},
                {x2 + nx, y2 + ny, 7.5, 0.5, colour}});
}

// A shape of three outlines: a star of ten points (segments of 6 to 20 pixels), an outline of
// two points (one segment drawn there and back) and an outline of one point (drawn only as a
// one-pixel line).
TVector& shape() {
    static TVector* const s = [] {
        auto* v = new TVector;
        tGroup star;
        for (int i = 0; i < 10; ++i) {
            const double a = i * 36.0 * 3.14159265358979 / 180.0;
            const double r = i % 2 ? 9.5 : 24.0;
            DIMPUSH(star.coords, tCoord{Real(r * std::cos(a)), Real(r * std::sin(a))});
        }
        DIMPUSH(v->groups, star);
        tGroup pair;
        DIMPUSH(pair.coords, tCoord{Real(-30.25), Real(20.5)});
        DIMPUSH(pair.coords, tCoord{Real(-12.75), Real(26.125)});
        DIMPUSH(v->groups, pair);
        tGroup single;
        DIMPUSH(single.coords, tCoord{Real(31.5), Real(-25.5)});
        DIMPUSH(v->groups, single);
        return v;
    }();
    return *s;
}

// Loads the shipped line texture into sprite slot 0, as the main routine does.
void load_line_texture() {
    const char* bin = std::getenv("QM_BIN_DIR");
    const std::string path = std::string(bin ? bin : ".") + "/Media/line.bmp";
    LOADSPRITE(DGStr(path.c_str()), 0);
    EXPECT_EQ(__g_error, 0) << "cannot load " << path;
}

// The shipped shape, Media/Quillmark.VEC, loaded once.
TVector& shipped_shape() {
    static TVector* const s = [] {
        auto* v = new TVector;
        const char* bin = std::getenv("QM_BIN_DIR");
        const std::string path = std::string(bin ? bin : ".") + "/Media/Quillmark.VEC";
        EXPECT_EQ(v->TVector_Load(DGStr(path.c_str())), 1) << "cannot load " << path;
        return v;
    }();
    return *s;
}

// The shipped shape at a scale that throws its points millions of pixels apart, unturned,
// placed so that the frame's centre shows the middle of its first stroke and, in a second
// drawing, the corner where its first two strokes meet. The strokes cross the frame from far
// beyond it.
void shipped_shape_at(double scale) {
    load_line_texture();
    const double mid[2] = {(-19 + 4) / 2.0, (37 + 42) / 2.0}, corner[2] = {4, 42};
    for (const double* at : {mid, corner}) {
        shipped_shape().TVector_Display(Real(48 - at[0] * scale), Real(36 - at[1] * scale), Real(0),
                                        Real(scale), 0xFFFF, Real(0.7), 1, 0);
    }
}

struct Scene {
    const char* name;
    std::function<void()> draw;  // runs with the runtime's commands on one renderer
};

void PrintTo(const Scene& scene, std::ostream* os) {
    *os << scene.name;
}

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> table = {
        {"bands_every_direction_add",
         [] {
             ALPHAMODE(Real(0.7));
             for (int a = 0; a < 360; a += 15) {
                 const double r = a * 3.14159265358979 / 180.0;
                 band(48.3, 36.2, 48.3 + 30 * std::cos(r), 36.2 + 30 * std::sin(r), 3.0,
                      kCheckerSlot, kYellow);
             }
         }},
        {"bands_every_direction_opaque_untextured",
         [] {
             for (int a = 7; a < 360; a += 20) {
                 const double r = a * 3.14159265358979 / 180.0;
                 band(48, 36, 48 + 34 * std::cos(r), 36 + 34 * std::sin(r), 1.6, kEmptySlot,
                      std::uint32_t(0x10000 * a / 2 + 0x80 + a));
             }
         }},
        {"short_bands_at_subpixel_positions",
         [] {
             ALPHAMODE(Real(0.5));
             const double lengths[] = {0.5, 0.7, 1.3, 3.0, 6.1, 9.9};
             for (int i = 0; i < 6; ++i) {
                 for (int k = 0; k < 5; ++k) {
                     const double x = 8 + 15 * i + 0.13 * k;
                     const double y = 8 + 13 * k + 0.37 * i;
                     const double a = 0.4 * k + 0.9 * i;
                     band(x, y, x + lengths[i] * std::cos(a), y + lengths[i] * std::sin(a), 4.0,
                          kCheckerSlot, kWhite);
                 }
             }
         }},
        {"long_bands_partly_off_screen",
         [] {
             ALPHAMODE(Real(-0.6));
             band(-40.5, -20.25, 140.75, 90.5, 6.0, kCheckerSlot, kWhite);
             band(150, 10, -60, 30.3, 5.0, kCheckerSlot, 0x40FF80);
             band(30.7, 200, 60.2, -150, 8.0, kEmptySlot, 0xFF4020);
             band(-1.0e5, 50.5, 1.0e5, 60.5, 3.0, kCheckerSlot, kWhite);
             band(90, -3.0e4, 20, 3.0e4, 2.0, kEmptySlot, 0x00FF00);
         }},
        {"bands_from_far_beyond_the_frame",
         [] {
             // Corners a million million pixels away: a horizontal band 16 rows high, and a
             // diagonal one through the frame's corner.
             ALPHAMODE(Real(0.7));
             band(-1.0e12, 36.25, 1.0e12, 36.25, 8.0, kCheckerSlot, kWhite);
             band(-1.0e9, -1.0e9, 1.0e9, 1.0e9, 8.0, kEmptySlot, 0x40FF80);
         }},
        {"triangles_of_the_largest_doubles",
         [] {
             // The frame's top half from two triangles whose corners lie near the largest
             // double, the lower half from one with two such corners.
             const double huge = std::numeric_limits<double>::max();
             poly(kEmptySlot, {{-huge, -huge, 0, 0, 0x3060C0},
                               {-huge, 30.5, 0, 0, 0x3060C0},
                               {huge, 30.5, 0, 0, 0x3060C0}});
             poly(kEmptySlot, {{-huge, -huge, 0, 0, 0x3060C0},
                               {huge, 30.5, 0, 0, 0x3060C0},
                               {huge, -huge, 0, 0, 0x3060C0}});
             poly(kEmptySlot, {{-20, 40, 0, 0, 0xC0A020},
                               {70, 1.68e308, 0, 0, 0xC0A020},
                               {1.05e308, -1.26e308, 0, 0, 0xC0A020}});
         }},
        {"shipped_shape_at_scale_1e5", [] { shipped_shape_at(1e5); }},
        {"shipped_shape_at_scale_1e6", [] { shipped_shape_at(1e6); }},
        {"blend_modes_overlapping",
         [] {
             for (int i = 0; i < 3; ++i) {
                 const double x = 4 + 31 * i;
                 ALPHAMODE(Real(0));
                 poly(kEmptySlot, {{x, 4, 0, 0, 0x204080},
                                   {x, 68, 0, 0, 0x204080},
                                   {x + 26, 68, 0, 0, 0x204080},
                                   {x + 26, 4, 0, 0, 0x204080}});
                 const Real alphas[] = {Real(0), Real(0.7), Real(-0.3)};
                 ALPHAMODE(alphas[i]);
                 for (int k = 0; k < 4; ++k) {
                     const double y = 2.5 + 17 * k;
                     band(x - 3, y, x + 29, y + 9.3, 5.5, k % 2 ? kCheckerSlot : kEmptySlot,
                          std::uint32_t(0x3F7FFF - 0x201000 * k));
                 }
                 ALPHAMODE(alphas[i] * 2);  // beyond 1 in magnitude: weight 1
                 band(x + 2, 60, x + 24, 66, 2.5, kEmptySlot, 0xC0C0C0);
             }
         }},
        {"vertex_colours_interpolate",
         [] {
             poly(kEmptySlot, {{5.3, 3.7, 0, 0, 0x0000FF},
                               {9.1, 66.2, 0, 0, 0x00FF00},
                               {44.6, 60.4, 0, 0, 0xFF0000},
                               {40.2, 6.1, 0, 0, 0xFFFFFF}});
             ALPHAMODE(Real(0.5));
             poly(kCheckerSlot, {{50.5, 10.2, 0, 0, 0xFFFFFF},
                                 {52.1, 65.3, 0, 8, 0x00FFFF},
                                 {91.3, 60.7, 8, 8, 0xFF00FF},
                                 {88.8, 2.2, 8, 0, 0x808080}});
         }},
        {"texture_magnified_minified_clamped",
         [] {
             // Magnified, turned, with texel coordinates beyond the image on both sides.
             poly(kCheckerSlot, {{30, 2, -2, -2, kWhite},
                                 {2, 40, -2, 10, kWhite},
                                 {40, 68, 10, 10, kWhite},
                                 {68, 30, 10, -2, kWhite}});
             // Minified: 64 texels over 20 pixels, upright and turned.
             poly(kFineSlot, {{72, 4, 0.25, 0.25, kWhite},
                              {72, 24, 0.25, 63.75, kWhite},
                              {92, 24, 63.75, 63.75, kWhite},
                              {92, 4, 63.75, 0.25, kWhite}});
             poly(kFineSlot, {{82.3, 30.1, 0.5, 0.5, kWhite},
                              {70.2, 49.7, 0.5, 63.5, kWhite},
                              {82.9, 68.4, 63.5, 63.5, kWhite},
                              {94.6, 50.3, 63.5, 0.5, kWhite}});
         }},
        {"one_pixel_lines",
         [] {
             for (int a = 0; a < 360; a += 10) {
                 const double r = a * 3.14159265358979 / 180.0;
                 DRAWLINE(48, 36, std::int32_t(48 + 33 * std::cos(r)),
                          std::int32_t(36 + 33 * std::sin(r)), 0x00FFFF);
             }
             ALPHAMODE(Real(0.5));
             DRAWLINE(-1000000, -5, 2000000, 80, 0xFF00FF);
             DRAWLINE(3, 3, 3, 3, kWhite);
             DRAWLINE(INT32_MIN, 70, INT32_MAX, 70, 0x0080FF);
             ALPHAMODE(Real(-0.5));
             DRAWLINE(90, -20, 60, 100, 0xFFFFFF);
         }},
        {"many_small_fans_in_order",
         [] {
             // More vertices than a renderer may reasonably queue at once, in alternating
             // blending, so any batching must keep the order.
             for (int i = 0; i < 24000; ++i) {
                 const double x = (i * 37) % 90 + 0.25 * (i % 4);
                 const double y = (i * 53) % 66 + 0.25 * (i % 3);
                 ALPHAMODE(i % 3 == 0 ? Real(0) : (i % 3 == 1 ? Real(0.2) : Real(-0.4)));
                 poly(i % 2 ? kCheckerSlot : kEmptySlot,
                      {{x, y, 0, 0, (std::uint32_t(i) * 2654435761u) & 0xFFFFFF},
                       {x + 1.5, y + 5.2, 2, 8, 0xFFFFFF},
                       {x + 5.7, y + 2.1, 8, 2, 0x00FF00}});
             }
         }},
        {"sprite_slot_emptied_between_polygons",
         [] {
             load_line_texture();
             band(10, 20, 86, 24, 8, 0, kWhite);
             // The polygons already drawn keep the image they were drawn with.
             LOADSPRITE(DGStr("Media/no such sprite.bmp"), 0);
             band(10, 50, 86, 46, 8, 0, 0x8080FF);
         }},
        {"shape_strokes_with_the_line_texture",
         [] {
             load_line_texture();
             shape().TVector_Display(Real(48.3), Real(36.7), Real(17.25), Real(1), 0xFFFF,
                                     Real(0.7), 1, 0);
         }},
        {"shape_strokes_turned_and_scaled",
         [] {
             load_line_texture();
             shape().TVector_Display(Real(30.5), Real(30.5), Real(123.75), Real(0.6), 0xFFFFFF,
                                     Real(0.7), 1, 0);
             shape().TVector_Display(Real(70.1), Real(40.2), Real(-61), Real(1.4), 0x40C0FF,
                                     Real(-0.5), 1, 0);
         }},
        {"shape_scale_zero_and_negative",
         [] {
             load_line_texture();
             // Scale 0 draws nothing; a negative scale turns the shape by a half turn.
             shape().TVector_Display(Real(20), Real(20), Real(40), Real(0), 0xFFFF, Real(0.7), 1,
                                     0);
             shape().TVector_Display(Real(50.5), Real(35.25), Real(40), Real(-1.2), 0xFFFF,
                                     Real(0.7), 1, 0);
         }},
        {"shape_strokes_without_texture",
         [] {
             // Slot 0 is empty: plain bands in the stroke colour.
             shape().TVector_Display(Real(48.3), Real(36.7), Real(200.5), Real(1), 0xFFFF,
                                     Real(0.7), 1, 0);
         }},
        {"shape_one_pixel_mode",
         [] {
             shape().TVector_Display(Real(48.6), Real(36.2), Real(33.3), Real(1.3), 0xFFFF,
                                     Real(0.5), 0, 0);
             shape().TVector_Display(Real(-10), Real(60), Real(0), Real(3), 0xFF00FF, Real(0), 2,
                                     0);
         }},
    };
    return table;
}

// The frames of both renderers for each scene; the OpenGL target is opened once, as the
// context takes a while to make.
class RenderCompare : public ::testing::TestWithParam<Scene> {
  protected:
    static void SetUpTestSuite() {
        software_ = new RenderTarget;
        opengl_ = new RenderTarget;
        if (!software_->open(Backend::Software, kWidth, kHeight)) setupError_ = software_->error();
        if (!opengl_->open(Backend::OpenGL, kWidth, kHeight)) setupError_ = opengl_->error();
    }
    static void TearDownTestSuite() {
        delete opengl_;
        delete software_;
        opengl_ = software_ = nullptr;
    }

    // Draws the scene on the target from a cleared frame and returns the frame.
    static std::vector<std::uint32_t> render(RenderTarget& target, const Scene& scene) {
        Renderer& r = target.renderer();
        r.clear();
        r.set_blend(Blend());
        r.set_texture(kCheckerSlot, &checker());
        r.set_texture(kFineSlot, &fine());
        r.set_texture(0, nullptr);
        r.set_texture(kEmptySlot, nullptr);
        target.with_commands(scene.draw);
        return target.pixels();
    }

    static RenderTarget* software_;
    static RenderTarget* opengl_;
    static std::string setupError_;
};

RenderTarget* RenderCompare::software_ = nullptr;
RenderTarget* RenderCompare::opengl_ = nullptr;
std::string RenderCompare::setupError_;

TEST_P(RenderCompare, BothRenderersDrawTheSamePicture) {
    ASSERT_TRUE(setupError_.empty()) << setupError_;
    const Scene& scene = GetParam();
    const std::vector<std::uint32_t> sw = render(*software_, scene);
    const std::vector<std::uint32_t> gl = render(*opengl_, scene);
    ASSERT_EQ(sw.size(), gl.size());

    const FrameComparison c = compare_frames(sw, gl, kWidth, kHeight);
    EXPECT_GE(c.litSoftware, kMinLitPixels) << "the scene draws too little to tell anything";
    EXPECT_GE(c.litOpenGL, kMinLitPixels) << "the scene draws too little to tell anything";
    EXPECT_TRUE(c.same()) << scene.name << ": " << c.describe() << "; "
                          << save_frames(std::string("render_compare_") + scene.name, sw, gl,
                                         kWidth, kHeight);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderCompare, ::testing::ValuesIn(scenes()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
