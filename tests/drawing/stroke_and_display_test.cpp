// stroke_and_display_test.cpp - Line and TVector_Display as the runtime sees them: the exact
// vertices, lines and blending that reach the renderer through the drawing commands.
//
// Relies on: the recording renderer installed in a scripted runtime (640x480, project defaults).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "runtime/runtime.h"
#include "shapes/vector_shape.h"
#include "tests/drawing/recording_fixture.h"
#include "tests/support/scripted_run.h"

namespace {

using Kind = RecordedCall::Kind;

// Each add_outline call appends one more outline after those already in the shape, and
// TVector_Display walks them in that order, as DisplayWalksOutlinesAsClosedRuns checks.
class Drawing : public RecordingRuntimeTest {
  protected:
    // A shape whose outlines hold the given points.
    static void add_outline(TVector& shape, std::vector<tCoord> points) {
        tGroup g;
        for (const tCoord& p : points) DIMPUSH(g.coords, p);
        DIMPUSH(shape.groups, g);
    }
};

// Texel coordinates of the twelve stroke vertices, the same for every segment.
const double kTexels[12][2] = {{0.5, 0.5},  {0.5, 63.5},  {31.5, 63.5}, {31.5, 0.5},
                               {31.5, 0.5}, {31.5, 63.5}, {31.5, 63.5}, {31.5, 0.5},
                               {31.5, 0.5}, {31.5, 63.5}, {63.5, 63.5}, {63.5, 0.5}};

// One Line call and the screen positions it must yield. For "right", (0,0) to (10,0): the start
// cap spans x -8 to 0, the body 0 to 10 and the end cap 10 to 18, each 8 either side of the line.
// With kTexels, the caps take texel columns 0.5 to 31.5 and 31.5 to 63.5, while the body samples
// only column 31.5.
struct StrokeCase {
    const char* name;
    double x1, y1, x2, y2;
    double xy[12][2];  // start cap, body, end cap: four vertices each
};

// One segment a row, then its twelve vertices (start cap, body, end cap).
// clang-format off
const StrokeCase kStrokes[] = {
    {"right", 0, 0, 10, 0,
     {{-8, -8}, {-8, 8}, {0, 8}, {0, -8},
      {0, -8}, {0, 8}, {10, 8}, {10, -8},
      {10, -8}, {10, 8}, {18, 8}, {18, -8}}},
    {"left", 10, 0, 0, 0,
     {{18, 8}, {18, -8}, {10, -8}, {10, 8},
      {10, 8}, {10, -8}, {0, -8}, {0, 8},
      {0, 8}, {0, -8}, {-8, -8}, {-8, 8}}},
    {"down", 0, 0, 0, 10,
     {{8, -8}, {-8, -8}, {-8, 0}, {8, 0},
      {8, 0}, {-8, 0}, {-8, 10}, {8, 10},
      {8, 10}, {-8, 10}, {-8, 18}, {8, 18}}},
    {"half_pixel", 0, 0, 0.5, 0,
     {{-8, -8}, {-8, 8}, {0, 8}, {0, -8},
      {0, -8}, {0, 8}, {0.5, 8}, {0.5, -8},
      {0.5, -8}, {0.5, 8}, {8.5, 8}, {8.5, -8}}},
};
// clang-format on

TEST_F(Drawing, LineGivesTheTwelveVerticesInOrder) {
    for (const StrokeCase& c : kStrokes) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so the counts below see only this segment.
        recorded_calls().clear();
        TVector shape;
        // Line returns 0, and its colour 0xFFFF must reach every vertex unchanged.
        EXPECT_EQ(shape.Line(Real(c.x1), Real(c.y1), Real(c.x2), Real(c.y2), Real(0xFFFF)),
                  Real(0));
        const std::vector<RecordedCall> fans = recorded(Kind::Fan);
        ASSERT_EQ(fans.size(), 3u);
        // Three fans and nothing else: Line sets no blend or texture of its own.
        ASSERT_EQ(recorded_calls().size(), 3u);  // no blending of its own
        for (std::size_t q = 0; q < 3; ++q) {
            EXPECT_EQ(fans[q].slot, 0);
            ASSERT_EQ(fans[q].vertices.size(), 4u);
            for (std::size_t k = 0; k < 4; ++k) {
                const PolyVertex& v = fans[q].vertices[k];
                // i runs 0 to 11 across the three quads, matching the rows of c.xy and kTexels.
                const std::size_t i = 4 * q + k;
                EXPECT_EQ(v.x, c.xy[i][0]) << "vertex " << i;
                EXPECT_EQ(v.y, c.xy[i][1]) << "vertex " << i;
                EXPECT_EQ(v.tx, kTexels[i][0]) << "vertex " << i;
                EXPECT_EQ(v.ty, kTexels[i][1]) << "vertex " << i;
                EXPECT_EQ(v.colour, 0xFFFFu);
            }
        }
    }
}

TEST_F(Drawing, LineBelowHalfAPixelDrawsNothing) {
    TVector shape;
    // Horizontal segments of length 0, 0.25 and 0.4999 record no call at all.
    for (double len : {0.0, 0.25, 0.4999}) {
        EXPECT_EQ(shape.Line(Real(5), Real(5), Real(5 + len), Real(5), Real(0xFFFF)), Real(0));
    }
    EXPECT_TRUE(recorded_calls().empty());
    // A vertical segment of exactly 0.5 draws the full three fans, so half a pixel is the shortest
    // length drawn.
    shape.Line(Real(5), Real(5), Real(5), Real(5.5), Real(0xFFFF));
    EXPECT_EQ(recorded(Kind::Fan).size(), 3u);
}

TEST_F(Drawing, LineTruncatesItsColour) {
    // The fractional part is dropped: 65535.75 gives 0xFFFF and 255.9 gives 255, while 0.99 and
    // -0.5 both give 0.
    const struct {
        double colour;
        std::uint32_t expected;
    } cases[] = {{65535.75, 0xFFFF}, {0.99, 0}, {-0.5, 0}, {16777215.0, 0xFFFFFF}, {255.9, 255}};
    TVector shape;
    for (const auto& c : cases) {
        recorded_calls().clear();
        shape.Line(Real(0), Real(0), Real(10), Real(0), Real(c.colour));
        for (const RecordedCall& fan : recorded(Kind::Fan)) {
            for (const PolyVertex& v : fan.vertices) EXPECT_EQ(v.colour, c.expected) << c.colour;
        }
    }
}

// Every stroke quad, in every direction and at a negative scale, is two counter-clockwise
// triangles, so a renderer that culls clockwise ones drops none.
TEST_F(Drawing, EveryStrokeTriangleIsCounterClockwise) {
    TVector shape;
    // Five points form a closed run of five segments at three fans each, hence the 15 fans checked
    // below.
    add_outline(shape, {{0, 0}, {40, 3}, {37, 41}, {-12, 30}, {-20, -5}});
    // Angles go 0, 7, ... 357 at each scale; scale -1 mirrors the outline, yet the winding must
    // still hold.
    for (double scale : {1.0, -1.0, 2.5}) {
        for (int angle = 0; angle < 360; angle += 7) {
            recorded_calls().clear();
            shape.TVector_Display(Real(300), Real(200), Real(angle), Real(scale), 0xFFFF, Real(0.7),
                                  1, 0);
            ASSERT_EQ(recorded(Kind::Fan).size(), 15u);
            for (const RecordedCall& fan : recorded(Kind::Fan)) {
                const PolyVertex* v = fan.vertices.data();
                // A four-vertex fan is the triangles (0,1,2) and (0,2,3); k picks B and C for
                // each.
                for (int k = 1; k <= 2; ++k) {
                    const PolyVertex &A = v[0], &B = v[k], &C = v[k + 1];
                    // The cross product of A-B and C-B must be positive, the winding this test
                    // calls counter-clockwise; a degenerate triangle with zero area fails too.
                    EXPECT_GT((A.x - B.x) * (C.y - B.y) - (C.x - B.x) * (A.y - B.y), 0)
                        << "angle " << angle << " scale " << scale;
                }
            }
        }
    }
}

// The body of each stroke runs from its start point to its end point: vertex 1 is S + n,
// vertex 3 is E - n. Returns the (start, end) of every stroke recorded, in order.
std::vector<std::pair<tCoord, tCoord>> stroke_ends() {
    std::vector<std::pair<tCoord, tCoord>> out;
    const std::vector<RecordedCall> fans = recorded(Kind::Fan);
    // Fans come in threes per stroke (start cap, body, end cap), so indices 1, 4, 7 ... are the
    // bodies. For "right" the body is (0,-8),(0,8),(10,8),(10,-8): the midpoints (0,0) and (10,0)
    // are S and E.
    for (std::size_t k = 1; k < fans.size(); k += 3) {
        const PolyVertex* v = fans[k].vertices.data();
        const tCoord s{Real((v[0].x + v[1].x) / 2), Real((v[0].y + v[1].y) / 2)};
        const tCoord e{Real((v[2].x + v[3].x) / 2), Real((v[2].y + v[3].y) / 2)};
        out.push_back({s, e});
    }
    return out;
}

TEST_F(Drawing, DisplaySetsBlendingFirstEvenWithoutOutlines) {
    TVector shape;
    // An empty shape still records exactly one call: the blend, Add with weight 0.7, taken from
    // the alpha argument.
    EXPECT_EQ(shape.TVector_Display(Real(1), Real(2), Real(3), Real(1), 0xFFFF, Real(0.7), 1, 0),
              0);
    ASSERT_EQ(recorded_calls().size(), 1u);
    EXPECT_EQ(recorded_calls()[0].kind, Kind::Blend);
    EXPECT_EQ(recorded_calls()[0].blend.mode, BlendMode::Add);
    EXPECT_FLOAT_EQ(recorded_calls()[0].blend.weight, 0.7f);

    recorded_calls().clear();
    add_outline(shape, {{0, 0}, {20, 0}});
    // Alpha -0.25 picks Mix; the blend is set once, before any stroke, and not again within the
    // same call.
    shape.TVector_Display(Real(0), Real(0), Real(0), Real(1), 0xFFFF, Real(-0.25), 1, 0);
    ASSERT_FALSE(recorded_calls().empty());
    EXPECT_EQ(recorded_calls()[0].kind, Kind::Blend);
    EXPECT_EQ(recorded_calls()[0].blend.mode, BlendMode::Mix);
    for (std::size_t k = 1; k < recorded_calls().size(); ++k) {
        EXPECT_NE(recorded_calls()[k].kind, Kind::Blend);
    }
}

TEST_F(Drawing, DisplayWalksOutlinesAsClosedRuns) {
    TVector shape;
    add_outline(shape, {});                 // no points: nothing
    add_outline(shape, {{7, 7}});           // one point: joined to itself, too short to draw
    add_outline(shape, {{0, 0}, {20, 0}});  // two points: the segment both ways
    add_outline(shape, {{0, 0}, {10, 0}, {10, 10}});
    // Drawn at (100,50), angle 0, scale 1, so each point just moves by that offset.
    shape.TVector_Display(Real(100), Real(50), Real(0), Real(1), 0xFFFF, Real(0.7), 1, 0);
    const auto ends = stroke_ends();
    const double expected[][4] = {{100, 50, 120, 50},
                                  {120, 50, 100, 50},
                                  {100, 50, 110, 50},
                                  {110, 50, 110, 60},
                                  {110, 60, 100, 50}};
    // Five strokes: none from the empty and one-point outlines, two from the two-point one and
    // three from the triangle, whose last segment closes back to its first point.
    ASSERT_EQ(ends.size(), 5u);
    for (std::size_t k = 0; k < ends.size(); ++k) {
        EXPECT_NEAR(ends[k].first.x, expected[k][0], 1e-9) << k;
        EXPECT_NEAR(ends[k].first.y, expected[k][1], 1e-9) << k;
        EXPECT_NEAR(ends[k].second.x, expected[k][2], 1e-9) << k;
        EXPECT_NEAR(ends[k].second.y, expected[k][3], 1e-9) << k;
    }
}

TEST_F(Drawing, OtherModesDrawTruncatedOnePixelLines) {
    TVector shape;
    // Screen positions are truncated toward zero: 2.9 gives 2, -2.9 gives -2, and both -0.5 and
    // 0.5 give 0.
    add_outline(shape, {{Real(2.9), Real(-2.9)}, {Real(-0.5), Real(0.5)}});
    add_outline(shape, {{4, 4}});
    // Only mode 1 strokes: 0, 2, -1 and INT_MIN all draw plain lines and no fans.
    for (int mode : {0, 2, -1, INT_MIN}) {
        recorded_calls().clear();
        shape.TVector_Display(Real(0), Real(0), Real(0), Real(1), 0x123456, Real(0), mode, 77);
        EXPECT_TRUE(recorded(Kind::Fan).empty());
        const auto lines = recorded(Kind::Line);
        // Two lines for the segment both ways, plus one zero-length line for the single point,
        // which stroke mode drops.
        ASSERT_EQ(lines.size(), 3u) << "mode " << mode;
        const int expected[3][4] = {{2, -2, 0, 0}, {0, 0, 2, -2}, {4, 4, 4, 4}};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(lines[k].x1, expected[k][0]);
            EXPECT_EQ(lines[k].y1, expected[k][1]);
            EXPECT_EQ(lines[k].x2, expected[k][2]);
            EXPECT_EQ(lines[k].y2, expected[k][3]);
            EXPECT_EQ(lines[k].colour, 0x123456u);
        }
    }
}

// Rotation (a growing angle turns clockwise on screen), scale 0 and a negative scale.
TEST_F(Drawing, TransformTurnsScalesAndMoves) {
    TVector shape;
    add_outline(shape, {{1, 0}, {0, 1}, {3, -2}});
    // At angle 0, scale 10 and offset (100,100), point (1,0) lands at (110,100). At angle 90 it
    // lands at (100,110), down the screen, and (0,1) lands at (90,100). Scale -2 sends (1,0) to
    // (98,100). Scale 0 collapses every point to (10.7,20.2), which truncates to (10,20).
    const struct {
        double x, y, angle, scale;
        int points[3][2];  // truncated screen positions of the three points
    } cases[] = {
        {100, 100, 0, 10, {{110, 100}, {100, 110}, {130, 80}}},
        {100, 100, 90, 10, {{100, 110}, {90, 100}, {120, 130}}},
        {100, 100, 0, -2, {{98, 100}, {100, 98}, {94, 104}}},
        {10.7, 20.2, 33, 0, {{10, 20}, {10, 20}, {10, 20}}},
    };
    for (const auto& c : cases) {
        recorded_calls().clear();
        shape.TVector_Display(Real(c.x), Real(c.y), Real(c.angle), Real(c.scale), 0xFF, Real(0.7),
                              0, 0);
        const auto lines = recorded(Kind::Line);
        ASSERT_EQ(lines.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(lines[k].x1, c.points[k][0]) << "angle " << c.angle << " scale " << c.scale;
            EXPECT_EQ(lines[k].y1, c.points[k][1]) << "angle " << c.angle << " scale " << c.scale;
            // Line k ends at point k+1, and the last line wraps to point 0, closing the outline.
            EXPECT_EQ(lines[k].x2, c.points[(k + 1) % 3][0]);
            EXPECT_EQ(lines[k].y2, c.points[(k + 1) % 3][1]);
        }
        // In stroke mode scale 0 leaves every segment shorter than half a pixel.
        recorded_calls().clear();
        shape.TVector_Display(Real(c.x), Real(c.y), Real(c.angle), Real(c.scale), 0xFF, Real(0.7),
                              1, 0);
        // Three segments give nine fans, and none when scale 0 collapses them.
        EXPECT_EQ(recorded(Kind::Fan).size(), c.scale == 0 ? 0u : 9u);
    }
}

TEST_F(Drawing, AlphaModeMapsToBlendingAndShowscreenResetsIt) {
    // Alpha 0 is Opaque, with its weight not checked. A positive alpha gives Add and a negative
    // one Mix, the weight being its size capped at 1, so 1.5 and -3 both give 1.
    const struct {
        double alpha;
        BlendMode mode;
        float weight;
    } cases[] = {{0, BlendMode::Opaque, 1},
                 {0.7, BlendMode::Add, 0.7f},
                 {1.5, BlendMode::Add, 1},
                 {-0.25, BlendMode::Mix, 0.25f},
                 {-3, BlendMode::Mix, 1}};
    for (const auto& c : cases) {
        recorded_calls().clear();
        ALPHAMODE(Real(c.alpha));
        const auto blends = recorded(Kind::Blend);
        ASSERT_EQ(blends.size(), 1u);
        EXPECT_EQ(blends[0].blend.mode, c.mode) << c.alpha;
        if (c.mode != BlendMode::Opaque) {
            EXPECT_FLOAT_EQ(blends[0].blend.weight, c.weight) << c.alpha;
        }
    }
    // Leaves a non-opaque mode set; a showscreen step that does not end the program must then
    // record Opaque as the last blend.
    ALPHAMODE(Real(0.7));
    ASSERT_FALSE(showscreen_ends_program());
    EXPECT_EQ(recorded(Kind::Blend).back().blend.mode, BlendMode::Opaque);
}

TEST_F(Drawing, PolygonCommandsPassTheFanAndItsSlot) {
    // Fewer than three vertices record no fan at all.
    STARTPOLY(3, 0);
    POLYVECTOR(Real(1), Real(2), Real(3), Real(4), 0x0000FF);
    POLYVECTOR(Real(5), Real(6), Real(7), Real(8), 0x00FF00);
    ENDPOLY();  // two vertices: no polygon
    EXPECT_TRUE(recorded(Kind::Fan).empty());
    STARTPOLY(3, 0);
    // STARTPOLY's first argument is the slot, and POLYVECTOR takes x, y, tx, ty and colour, as the
    // checks on vertex 4 show: y 8 is 2k, ty 4.5 is k + 0.5, and the colour is 4.
    for (int k = 0; k < 5; ++k) POLYVECTOR(Real(k), Real(2 * k), Real(0.5), Real(k + 0.5), k);
    ENDPOLY();
    const auto fans = recorded(Kind::Fan);
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans[0].slot, 3);
    ASSERT_EQ(fans[0].vertices.size(), 5u);
    EXPECT_EQ(fans[0].vertices[4].y, 8.0);
    EXPECT_EQ(fans[0].vertices[4].ty, 4.5);
    EXPECT_EQ(fans[0].vertices[4].colour, 4u);
    // The next polygon starts from an empty list.
    STARTPOLY(0, 0);
    for (int k = 0; k < 3; ++k) POLYVECTOR(Real(k), Real(k * k), Real(0), Real(0), 9);
    ENDPOLY();
    // Three, not eight: none of the five earlier vertices carry over into this polygon.
    EXPECT_EQ(recorded(Kind::Fan).back().vertices.size(), 3u);
}

TEST(Trigonometry, DegreesAndSquareRoots) {
    // SIN and COS take degrees; COS(0) and SQR(6.25) must be exact, and the rest lie within 1e-6.
    EXPECT_EQ(COS(Real(0)), Real(1));
    EXPECT_NEAR(SIN(Real(90)), 1, 1e-6);
    EXPECT_NEAR(COS(Real(180)), -1, 1e-6);
    EXPECT_NEAR(SIN(Real(-30)), -0.5, 1e-6);
    EXPECT_NEAR(COS(Real(90)), 0, 1e-6);
    EXPECT_EQ(SQR(Real(6.25)), Real(2.5));
    // SQR is a square root, and a negative argument gives NaN.
    EXPECT_TRUE(std::isnan(SQR(Real(-1))));
}

}  // namespace
