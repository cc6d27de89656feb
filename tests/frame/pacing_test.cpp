// pacing_test.cpp - frame period, deadline and its catch-up rule, LIMITFPS, and the mouse
// reading kept per frame, on the scripted platform's clock.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/commands/runtime_state.h"
#include "runtime/runtime.h"
#include "tests/support/scripted_run.h"

namespace {

class Pacing : public ::testing::Test {
  protected:
    void start(std::vector<ScriptFrame> script = {}) {
        start_scripted_runtime(platform, std::move(script));
    }
    void TearDown() override { end_scripted_runtime(); }
    void frame() { ASSERT_FALSE(showscreen_ends_program()); }
    ScriptedPlatform* platform = nullptr;
};

TEST_F(Pacing, StartsAtTheProjectFrameRate) {
    start();
    EXPECT_DOUBLE_EQ(rt_state().periodMs, 1000.0 / 60.0);
    EXPECT_DOUBLE_EQ(rt_state().deadlineMs, platform->clockMs + 1000.0 / 60.0);
    frame();
    frame();
    // In the steady state, with nothing drawn, each frame waits one whole period, ending 1 ms
    // before its deadline.
    EXPECT_NEAR(platform->waits.back(), 1000.0 / 60.0, 1e-9);
    EXPECT_NEAR(rt_state().deadlineMs - platform->clockMs, 1000.0 / 60.0 + 1.0, 1e-9);
}

TEST_F(Pacing, LimitMinusOneGivesTwoMillisecondFrames) {
    start();
    LIMITFPS(Real(-1));
    EXPECT_DOUBLE_EQ(rt_state().periodMs, 2.0);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_NEAR(platform->waits.back(), 2.0, 1e-9);  // 500 frames a second with no drawing
}

struct PendingCase {
    const char* name;
    Real rate;
    double periodMs;
    double firstWaitMs;  // 0: the first frame does not wait at all
};

void PrintTo(const PendingCase& c, std::ostream* os) {
    *os << c.name;
}

class PendingDeadline : public Pacing, public ::testing::WithParamInterface<PendingCase> {};

// The start-up sets the deadline one 1000/60 ms period ahead; LIMITFPS moves it to one new
// period after the same start, so the first frame waits for the new period, not the old one.
TEST_P(PendingDeadline, MovesToTheNewPeriod) {
    const PendingCase& c = GetParam();
    start();
    const double begun = rt_state().deadlineMs - 1000.0 / 60.0;
    LIMITFPS(c.rate);
    EXPECT_NEAR(rt_state().deadlineMs, begun + c.periodMs, 1e-9);
    frame();
    if (c.firstWaitMs > 0) {
        ASSERT_EQ(platform->waits.size(), 1u);
        EXPECT_NEAR(platform->waits[0], c.firstWaitMs, 1e-9);
    } else {
        EXPECT_TRUE(platform->waits.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, PendingDeadline,
                         ::testing::Values(PendingCase{"MinusOne", -1, 2.0, 1.0},
                                           PendingCase{"Thirty", 30, 1000.0 / 30.0,
                                                       1000.0 / 30.0 - 1.0},
                                           PendingCase{"Thousand", 1000, 1.0, 0.0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Pacing, DrawingTimeIsTakenFromTheWait) {
    std::vector<ScriptFrame> script(4);
    script[3].drawMs = 0.75;
    start(script);
    LIMITFPS(Real(-1));
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_NEAR(platform->waits.back(), 2.0 - 0.75, 1e-9);
}

struct CatchUpCase {
    const char* name;
    double lateMs;      // how far past the deadline the clock is when the frame ends
    double expectedMs;  // the next deadline, relative to the current one (d) or to now (n)
    bool fromNow;
};

void PrintTo(const CatchUpCase& c, std::ostream* os) {
    *os << c.name;
}

class CatchUp : public Pacing, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(CatchUp, DeadlineMovesByTheRule) {
    const CatchUpCase& c = GetParam();
    start({ScriptFrame(), ScriptFrame()});
    LIMITFPS(Real(-1));
    frame();
    const double deadline = rt_state().deadlineMs;
    // Spend time drawing so that the clock ends `lateMs` past the deadline (no wait happens).
    platform->script[1].drawMs = deadline - platform->clockMs + c.lateMs;
    const std::size_t waitsBefore = platform->waits.size();
    frame();
    EXPECT_EQ(platform->waits.size(), waitsBefore);
    const double now = platform->clockMs;
    EXPECT_NEAR(rt_state().deadlineMs, (c.fromNow ? now : deadline) + c.expectedMs, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rule, CatchUp,
                         ::testing::Values(
                             // d + P is still ahead of the clock: one period on.
                             CatchUpCase{"OnTime", 0.5, 2.0, false},
                             // d + P fell behind: one period more.
                             CatchUpCase{"OnePeriodBehind", 2.5, 4.0, false},
                             // d + 2P still behind: one period from now.
                             CatchUpCase{"FarBehind", 9.0, 2.0, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct LimitCase {
    const char* name;
    Real rate;
    double periodMs;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class Limit : public Pacing, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limit, RateIsTruncatedToAPeriod) {
    start();
    LIMITFPS(GetParam().rate);
    EXPECT_DOUBLE_EQ(rt_state().periodMs, GetParam().periodMs);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, Limit,
    ::testing::Values(LimitCase{"Sixty", 60, 1000.0 / 60.0}, LimitCase{"Zero", 0, 2.0},
                      LimitCase{"Negative", -30, 2.0}, LimitCase{"MinusOne", -1, 2.0},
                      LimitCase{"BelowOne", Real(0.9), 2.0},
                      LimitCase{"FractionTruncated", Real(59.9), 1000.0 / 59.0},
                      LimitCase{"Thousand", 1000, 1.0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Pacing, MouseReadingIsKeptUntilTheNextShowscreen) {
    std::vector<ScriptFrame> script(2);
    script[0].mouse.dx = 7;
    script[0].mouse.dy = -9;
    script[0].mouse.left = true;
    script[0].mouse.middle = true;
    script[0].mouse.wheelDown = true;
    start(script);
    frame();
    const int expected[] = {7, -9, -1, 1, 0, 1, 0, 0};  // axes 0..5, then 6 and -1
    for (int round = 0; round < 2; ++round) {
        for (int axis = 0; axis < 6; ++axis) EXPECT_EQ(MOUSEAXIS(axis), expected[axis]) << axis;
        EXPECT_EQ(MOUSEAXIS(6), 0);
        EXPECT_EQ(MOUSEAXIS(-1), 0);
    }
    EXPECT_EQ(platform->readings, 1);
    frame();
    EXPECT_EQ(MOUSEAXIS(0), 0);  // the next frame's reading
    EXPECT_EQ(platform->readings, 2);
}

}  // namespace
