// single_precision_test.cpp - the Wiz column computes every real number in single precision.
//
// What a user of an ARM build would see: the angle stops growing at 4,194,304 degrees, a shape
// coordinate of 16,777,217 is stored as 16,777,216, and every stroke vertex that reaches the
// renderer was computed in float (vertices differ from what double arithmetic gives). Strokes
// are recorded by the recording renderer installed in place of the build's own. Relies on
// shapes/vector_shape.h, tests/support/recording_renderer.h and tests/support/scripted_run.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "shapes/vector_shape.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/scripted_run.h"

namespace {

static_assert(QM_TARGET == QM_TARGET_WIZ, "these tests are about the Wiz column");

// The vertices of every polygon drawn, in order.
std::vector<std::vector<PolyVertex>> fans_of(const std::vector<RecordedCall>& calls) {
    std::vector<std::vector<PolyVertex>> fans;
    for (const RecordedCall& c : recorded(calls, RecordedCall::Kind::Fan))
        fans.push_back(c.vertices);
    return fans;
}

// True when v is a value that single precision can hold.
bool is_float_value(double v) {
    return static_cast<double>(static_cast<float>(v)) == v;
}

TEST(SinglePrecision, RealIsIeeeSingle) {
    EXPECT_EQ(sizeof(Real), 4u);
    EXPECT_EQ(std::numeric_limits<Real>::digits, 24);
}

// The main routine adds 0.25 to the angle every frame. Every step is exact until 2^22 degrees,
// reached after 2^24 frames; from there each addition is a tie that rounds back to 2^22, so the
// shape stops turning, at 304 degrees modulo 360.
TEST(SinglePrecision, AngleStopsTurningAt4194304Degrees) {
    Real angle = 0;
    for (long frame = 0; frame < 16777216L; ++frame) angle = angle + Real(0.25);
    EXPECT_EQ(angle, Real(4194304));
    for (int frame = 0; frame < 1000; ++frame) angle = angle + Real(0.25);
    EXPECT_EQ(angle, Real(4194304));
    EXPECT_EQ(std::fmod(static_cast<double>(angle), 360.0), 304.0);
    // Just below, the quarter steps still land exactly.
    EXPECT_EQ(Real(4194303.5) + Real(0.25), Real(4194303.75));
}

// Whole numbers of the shape file beyond 2^24 are stored rounded to the nearest float, ties to
// even; below 2^24 every one is exact.
TEST(SinglePrecision, ShapeFileCoordinatesRoundBeyond16777216) {
    TVector shape;
    const std::string file =
        std::string(std::getenv("QM_SOURCE_DIR")) + "/tests/data/precision/beyond_2_24.vec";
    ASSERT_EQ(shape.TVector_Load(DGStr(file.c_str())), 1);
    ASSERT_EQ(BOUNDS(shape.groups, 0), 1);
    const DGArray<tCoord>& points = shape.groups(0).coords;
    ASSERT_EQ(BOUNDS(points, 0), 3);
    const double expected[6][2] = {
        {16777215, 16777215}, {16777216, 16777216},   {16777217, 16777216},
        {16777219, 16777220}, {-16777217, -16777216}, {2147483647, 2147483648.0},
    };
    for (int i = 0; i < 6; ++i) {
        const tCoord& p = points(i / 2);
        const Real stored = i % 2 == 0 ? p.x : p.y;
        EXPECT_EQ(static_cast<double>(stored), expected[i][1]) << "file value " << expected[i][0];
    }
}

struct StrokeCase {
    const char* name;
    Real x1, y1, x2, y2;
    // The body's first vertex (x1 + Q, y1 - P) and the end cap's third ((x2 - Q) + P,
    // (y2 + P) + Q), as float arithmetic gives them, then as double arithmetic would.
    double bodyX, bodyY, endX, endY;
    double doubleBodyX, doubleEndX;
};

void PrintTo(const StrokeCase& c, std::ostream* os) {
    *os << c.name;
}

class StrokeVertices : public testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeVertices, AreComputedInFloat) {
    const StrokeCase& c = GetParam();
    std::vector<RecordedCall> calls;
    ScriptedPlatform* platform = nullptr;
    start_scripted_runtime(platform, {}, make_recording_renderer(calls));
    TVector shape;
    shape.Line(c.x1, c.y1, c.x2, c.y2, Real(0xFFFF));
    end_scripted_runtime();
    const auto fans = fans_of(calls);

    ASSERT_EQ(fans.size(), 3u);  // start cap, body, end cap
    for (const auto& fan : fans) ASSERT_EQ(fan.size(), 4u);
    EXPECT_EQ(fans[1][0].x, c.bodyX);
    EXPECT_EQ(fans[1][0].y, c.bodyY);
    EXPECT_EQ(fans[2][2].x, c.endX);
    EXPECT_EQ(fans[2][2].y, c.endY);
    EXPECT_NE(fans[1][0].x, c.doubleBodyX);
    EXPECT_NE(fans[2][2].x, c.doubleEndX);
}

INSTANTIATE_TEST_SUITE_P(
    Line, StrokeVertices,
    testing::Values(
        // P = 4.8 and Q = 6.4, neither of which float holds.
        StrokeCase{"ThreeFourFive", 0, 0, 3, 4, 6.400000095367432, -4.800000190734863,
                   1.4000000953674316, 15.200000762939453, 6.4, 1.3999999999999995},
        // Each float step rounds: (x2 - Q) + P is not even the double result rounded to float
        // (97.42229461669922).
        StrokeCase{"RootFiveLength", 100, 100, 101, 102, 107.1554183959961, 96.42229461669922,
                   97.42228698730469, 112.73312377929688, 107.15541752799933, 97.42229123600033}),
    [](const auto& p) { return std::string(p.param.name); });

// The real main routine, steered by an odd mouse motion and the wheel for a few frames: every
// vertex of every stroke it draws (rotated, scaled, moved) is a float value.
TEST(SinglePrecision, EveryStrokeOfTheProgramIsFloat) {
    std::vector<RecordedCall> calls;
    std::vector<ScriptFrame> script(6);
    for (ScriptFrame& f : script) f.mouse.dx = 3, f.mouse.dy = -5;
    script[1].mouse.wheelUp = true;
    script[5].quitEvent = true;
    ScriptedPlatform* platform = nullptr;
    const int status = run_scripted_program(platform, script, make_recording_renderer(calls));
    EXPECT_EQ(status, 0);
    const auto fans = fans_of(calls);

    ASSERT_GT(fans.size(), 3u * 5u);  // five frames of strokes at least
    int notFloat = 0;
    for (const auto& fan : fans) {
        for (const PolyVertex& v : fan) notFloat += !is_float_value(v.x) + !is_float_value(v.y);
    }
    EXPECT_EQ(notFloat, 0);
}

}  // namespace
