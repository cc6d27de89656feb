// frame_loop_test.cpp - the main routine's loop driven frame by frame on the scripted platform:
// steering values per frame, quit requests, exit status and the debug report.
#include <gtest/gtest.h>

#include "runtime/commands/entry.h"
#include "runtime/commands/runtime_state.h"
#include "runtime/runtime.h"
#include "shapes/vector_shape.h"
#include "tests/frame/recorded_display.h"
#include "tests/support/report_catcher.h"
#include "tests/support/scripted_run.h"
#include "tests/support/stub_platform.h"

namespace {

// A frame whose platform reports a quit event; the tests put it last so that the run ends at that
// frame's SHOWSCREEN.
ScriptFrame quit_frame() {
    ScriptFrame f;
    f.quitEvent = true;
    return f;
}

// Runs the program over `frames` (the last one should quit) and returns the display calls.
std::vector<DisplayCall> run(std::vector<ScriptFrame> frames, int* status = nullptr) {
    // The recorded calls are one list shared by every run in the process, so it is emptied first;
    // otherwise the drawings of an earlier test would be counted here too.
    recorded_display_calls().clear();
    ScriptedPlatform* platform = nullptr;
    const int s = run_scripted_program(platform, std::move(frames));
    if (status) *status = s;
    return recorded_display_calls();
}

TEST(FrameLoop, WithoutInputTheShapeTurnsInPlace) {
    // Frames 0 to 38 carry nothing, and frame 39 quits, so only the last frame ends the run.
    const int n = 40;
    std::vector<ScriptFrame> frames(n);
    frames.back() = quit_frame();
    int status = -1;
    const auto calls = run(frames, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(calls.size(), std::size_t(n));  // the n-th SHOWSCREEN quits after the n-th drawing
    for (std::size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(calls[k].x, Real(100));
        EXPECT_EQ(calls[k].y, Real(100));
        EXPECT_EQ(calls[k].scale, Real(1));
        EXPECT_EQ(calls[k].angle, Real(0.25) * Real(k));  // angle 0.25 n after n frames
        EXPECT_EQ(calls[k].colour, 0xFFFF);
        EXPECT_EQ(calls[k].alpha, Real(0.7));
        EXPECT_EQ(calls[k].mode, 1);
        EXPECT_EQ(calls[k].spare, 0);
    }
}

// One case of the parameterised steering test: each reading goes into its own frame, one quitting
// frame follows, and only the drawing of that last frame is compared with x, y and scale.
struct SteeringCase {
    const char* name;
    std::vector<MouseReading> readings;  // reading k is taken after frame k's SHOWSCREEN
    Real x, y, scale;                    // what the frame after the last reading draws with
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const SteeringCase& c, std::ostream* os) {
    *os << c.name;
}

class Steering : public ::testing::TestWithParam<SteeringCase> {};

// A reading with only the motion set; every other field keeps its default.
MouseReading motion(int dx, int dy) {
    MouseReading m;
    m.dx = dx;
    m.dy = dy;
    return m;
}
// A reading with only the wheel flags set, so each case can press up, down, both or neither.
MouseReading wheel(bool up, bool down) {
    MouseReading m;
    m.wheelUp = up;
    m.wheelDown = down;
    return m;
}

// For "MotionMovesByHalf", motion(10, -6) is taken after frame 0, and frame 1 draws at x = 100 +
// 10/2 = 105 and y = 100 - 6/2 = 97.
TEST_P(Steering, ReadingShowsInTheNextFrame) {
    const SteeringCase& c = GetParam();
    std::vector<ScriptFrame> frames(c.readings.size() + 1);
    // The quitting frame at the end gets no reading, because there is one frame more than there
    // are readings.
    for (std::size_t k = 0; k < c.readings.size(); ++k) frames[k].mouse = c.readings[k];
    frames.back() = quit_frame();
    const auto calls = run(frames);
    ASSERT_EQ(calls.size(), frames.size());
    // The first frame always uses the start values.
    EXPECT_EQ(calls[0].x, Real(100));
    EXPECT_EQ(calls[0].y, Real(100));
    EXPECT_EQ(calls[0].scale, Real(1));
    EXPECT_EQ(calls.back().x, c.x);
    EXPECT_EQ(calls.back().y, c.y);
    EXPECT_EQ(calls.back().scale, c.scale);
}

// Traced examples: in "MotionAddsUp" x = 100 + 1.5 + 1.5 - 10 = 93 and y = 100 + 0 + 2 + 0 = 102.
// In "WheelDownToZeroAndBelow" the scale goes 1, then 0, then -1, with no floor at zero. When both
// wheel flags are set, only the up flag counts.
INSTANTIATE_TEST_SUITE_P(
    Mouse, Steering,
    ::testing::Values(
        SteeringCase{"MotionMovesByHalf", {motion(10, -6)}, 105, 97, 1},
        SteeringCase{"OddMotionKeepsHalfPixels", {motion(3, -1)}, Real(101.5), Real(99.5), 1},
        SteeringCase{"MotionAddsUp", {motion(3, 0), motion(3, 4), motion(-20, 0)}, 93, 102, 1},
        SteeringCase{"WheelUpRaisesScaleOnce", {wheel(true, false)}, 100, 100, 2},
        SteeringCase{
            "WheelUpEachFrameAddsOneMore", {wheel(true, false), wheel(true, false)}, 100, 100, 3},
        SteeringCase{
            "WheelDownToZeroAndBelow", {wheel(false, true), wheel(false, true)}, 100, 100, -1},
        SteeringCase{"WheelUpWinsOverDown", {wheel(true, true)}, 100, 100, 2},
        SteeringCase{
            "FrameWithoutWheelLeavesScale", {wheel(true, false), MouseReading()}, 100, 100, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// The request frame together with the __g_AllowEscape value it runs under, and whether the run
// ends in the frame that carries it.
struct QuitCase {
    const char* name;
    ScriptFrame frame;
    bool allowEscape;
    bool quits;
};

void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.name;
}

// A frame in which Escape, left Alt and F4 are each held or not, as chosen.
ScriptFrame held(bool escape, bool alt, bool f4) {
    ScriptFrame f;
    f.held.escape = escape;
    f.held.leftAlt = alt;
    f.held.f4 = f4;
    return f;
}
ScriptFrame escape_down() {
    ScriptFrame f;
    f.escapeKeyDown = true;
    return f;
}
ScriptFrame quit_while_waiting() {
    ScriptFrame f;
    f.quitWhileWaiting = true;
    return f;
}

class QuitRequests : public ::testing::TestWithParam<QuitCase> {
  protected:
    // __g_AllowEscape is a global that outlives the test, so it goes back to 1 even when a case
    // fails partway; this keeps later tests from running with escape switched off.
    void TearDown() override { __g_AllowEscape = 1; }
};

TEST_P(QuitRequests, EndWithStatusZeroInTheirFrame) {
    const QuitCase& c = GetParam();
    __g_AllowEscape = c.allowEscape ? 1 : 0;
    // Frame 3 carries the request; frame 6 quits for sure, so a request that is ignored shows.
    std::vector<ScriptFrame> frames(6);
    frames[2] = c.frame;
    frames[5] = quit_frame();
    int status = -1;
    const auto calls = run(frames, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(__g_error, 0);
    // A request that is honoured ends the run at the third SHOWSCREEN, after three drawings. A
    // request that is ignored lets all six frames draw.
    EXPECT_EQ(calls.size(), c.quits ? 3u : 6u);
}

// Held Escape quits only while escape is allowed. Left Alt with F4 quits either way, and each key
// on its own does not. An Escape key-down event quits even when escape is not allowed.
INSTANTIATE_TEST_SUITE_P(
    Keys, QuitRequests,
    ::testing::Values(
        QuitCase{"EscapeHeld", held(true, false, false), true, true},
        QuitCase{"EscapeHeldWhileEscapeIsNotAllowed", held(true, false, false), false, false},
        QuitCase{"LeftAltF4", held(false, true, true), true, true},
        QuitCase{"LeftAltF4WhileEscapeIsNotAllowed", held(false, true, true), false, true},
        QuitCase{"LeftAltAlone", held(false, true, false), true, false},
        QuitCase{"F4Alone", held(false, false, true), true, false},
        QuitCase{"QuitEvent", quit_frame(), true, true},
        QuitCase{"EscapeKeyDownEvent", escape_down(), false, true},
        QuitCase{"QuitWhileWaiting", quit_while_waiting(), true, true}),
    [](const auto& p) { return std::string(p.param.name); });

// With debug left off, a one-frame run prints nothing at all to stdout.
TEST(ProgramEnd, NoDebugReportWithDebugOff) {
    ScriptedPlatform* platform = nullptr;
    testing::internal::CaptureStdout();
    const int status = run_scripted_program(platform, {quit_frame()});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "");
}

TEST(ProgramEnd, DebugReportWithDebugOn) {
    ScriptedPlatform* platform = nullptr;
    testing::internal::CaptureStdout();
    // The fourth argument turns debug on; the whole report is compared byte for byte, newlines
    // included.
    const int status = run_scripted_program(platform, {quit_frame()}, nullptr, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "-End On Line\n0\n-1\n0\n0\n");
}

TEST(StartUp, OpensTheProjectScreenAndGrabsTheMouse) {
    ScriptedPlatform* platform = nullptr;
    run_scripted_program(platform, {quit_frame()});
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->opened.width, 640);
    EXPECT_EQ(platform->opened.height, 480);
    EXPECT_FALSE(platform->opened.fullscreen);
    EXPECT_TRUE(platform->opened.grabInput);
    EXPECT_TRUE(platform->opened.setTitle);
    EXPECT_EQ(platform->opened.title, "Quillmark");
    EXPECT_FALSE(platform->opened.openGL);
    // The end routine has closed the screen again by the time run_scripted_program returns.
    EXPECT_FALSE(platform->isOpen);  // closed again by the end routine
    // The start-up's cleared frame only: the first SHOWSCREEN quits before it presents.
    EXPECT_EQ(platform->presents, 1);
}

// A platform whose screen never opens.
class NoScreenPlatform final : public StubPlatform {
  public:
    // Fails every open and gives a reason, which must appear word for word at the end of the
    // reported line.
    bool open(const ScreenRequest&, std::string& error) override {
        error = "no screen here";
        return false;
    }
};

// The program's entry sequence with a screen that cannot open: one line through the runtime's
// report road, status 1, and the main routine never runs.
TEST(StartUp, AScreenThatCannotOpenIsReportedAndEndsWithStatusOne) {
    recorded_display_calls().clear();
    // The runtime's state from earlier runs is reset before new backends are installed.
    rt_reset_for_next_run();
    // The hook turns the program's exit into an exception, so the test process keeps running and
    // the status can be read. If rt_run_program returns without exiting, status stays -1 and the
    // check fails.
    rt_set_exit_hook([](int status) { throw ProgramEnded{status}; });
    rt_install_backends(std::make_unique<NoScreenPlatform>(), make_software_renderer());
    const ReportCatcher reports;
    int status = -1;
    try {
        rt_run_program(0, nullptr);
    } catch (const ProgramEnded& ended) {
        status = ended.status;
    }
    // The hook is removed so that later tests exit as the runtime normally does.
    rt_set_exit_hook(nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(reports.texts(false),
              std::vector<std::string>{"Quillmark: video could not start: no screen here"});
    // texts(true) is a separate group of reports, and the failure puts nothing in it.
    EXPECT_TRUE(reports.texts(true).empty());
    // No drawing was recorded, which shows that the main routine never started.
    EXPECT_TRUE(recorded_display_calls().empty());
}

}  // namespace
