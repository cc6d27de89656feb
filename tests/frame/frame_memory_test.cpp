// frame_memory_test.cpp - the software renderer's frame: drawn in the screen's own pixels when the
// platform has them, presented without a copy, and black again after each clear although only the
// box that the frame drew is cleared.
//
// Relies on a platform of the test's own that hands out "screen" memory, can move it (as SDL does
// when it replaces a window surface) and records each present.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "runtime/renderers/renderer.h"
#include "tests/support/stub_platform.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
using Pixels = std::vector<std::uint32_t>;

// A platform whose screen is memory of its own, filled with a colour no drawing here makes.
class ScreenPlatform final : public StubPlatform {
  public:
    explicit ScreenPlatform(bool hasScreen)
        : hasScreen_(hasScreen), screen_(std::size_t(kWidth) * kHeight, 0xABCDEFu) {}

    // New screen memory, holding whatever it held. It lies where the old one lay, as a new
    // allocation may: only the platform's word tells the renderer that it is new.
    void move_screen() {
        std::fill(screen_.begin(), screen_.end(), 0xABCDEFu);
        moved_ = true;
    }
    const Pixels& screen() const { return screen_; }
    const std::uint32_t* presented = nullptr;  // the pixels of the last present
    Pixels presentedFrame;                     // and what they held

    ScreenPixels screen_pixels(int width, int height) override {
        if (!hasScreen_ || width != kWidth || height != kHeight) return ScreenPixels();
        const bool kept = !moved_;
        moved_ = false;
        return ScreenPixels{screen_.data(), kept};
    }
    void present_pixels(const std::uint32_t* pixels, int width, int height) override {
        presented = pixels;
        presentedFrame.assign(pixels, pixels + std::size_t(width) * std::size_t(height));
    }

  private:
    bool hasScreen_;
    bool moved_ = true;  // the memory is new to whoever asks for it next
    Pixels screen_;
};

PolyVertex vertex(double x, double y, std::uint32_t colour) {
    return PolyVertex{x, y, 0, 0, colour};
}

// A quadrilateral drawn in both windings, so that one of them is kept whatever the rule.
void quad(Renderer& r, double x0, double y0, double x1, double y1, std::uint32_t colour) {
    const PolyVertex a[] = {vertex(x0, y0, colour), vertex(x1, y0, colour), vertex(x1, y1, colour),
                            vertex(x0, y1, colour)};
    const PolyVertex b[] = {a[0], a[3], a[2], a[1]};
    r.draw_fan(a, 4, -1);
    r.draw_fan(b, 4, -1);
}

struct Drawing {
    const char* name;
    std::function<void(Renderer&)> draw;
};

void PrintTo(const Drawing& d, std::ostream* os) {
    *os << d.name;
}

const double kHuge = 1e12;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

const Drawing kDrawings[] = {
    {"Inside", [](Renderer& r) { quad(r, 10.2, 5.7, 30.9, 20.1, 0x00FFFF); }},
    {"AcrossEveryEdge",
     [](Renderer& r) { quad(r, -5.5, -3.2, kWidth + 4.1, kHeight + 2.6, 0xFF); }},
    {"OnlyAtTheFarCorner",
     [](Renderer& r) { quad(r, kWidth - 0.6, kHeight - 0.6, kWidth + 9, kHeight + 9, 0xFF00); }},
    {"HugeCoordinates", [](Renderer& r) { quad(r, -kHuge, 20.25, kHuge, 23.75, 0xFFFF00); }},
    {"NotFinite",
     [](Renderer& r) {
         quad(r, 3, 3, 9, 9, 0xFF);
         const PolyVertex v[] = {vertex(1, 1, 0xFF), vertex(kNaN, 40, 0xFF), vertex(50, 40, 0xFF)};
         r.draw_fan(v, 3, -1);
     }},
    {"Lines",
     [](Renderer& r) {
         r.draw_line(-20, 47, 200, 47, 0xFFFFFF);
         r.draw_line(63, -5, 63, 100, 0xFF00FF);
         r.draw_line(2, 40, 40, 2, 0x00FF00);
     }},
    {"Nothing", [](Renderer&) {}},
};

class FrameMemory : public ::testing::TestWithParam<Drawing> {
  protected:
    // A renderer on the platform, its first frame cleared.
    std::unique_ptr<Renderer> start(Platform& platform) {
        auto r = make_software_renderer();
        std::string error;
        EXPECT_TRUE(r->init(platform, kWidth, kHeight, error)) << error;
        Blend add;
        add.mode = BlendMode::Add;
        r->set_blend(add);
        return r;
    }
    // The frame of a fresh renderer after the drawing alone.
    Pixels fresh(const Drawing& d) {
        ScreenPlatform platform(true);
        auto r = start(platform);
        d.draw(*r);
        Pixels out;
        r->read_pixels(out);
        return out;
    }
};

// Every drawing, after every other one and a present and a clear, gives the frame it gives on a
// fresh renderer: nothing of the frame before is left, however far it reached.
TEST_P(FrameMemory, EachFrameShowsOnlyItsOwnDrawing) {
    const Drawing& second = GetParam();
    const Pixels expected = fresh(second);
    for (const Drawing& first : kDrawings) {
        SCOPED_TRACE(first.name);
        ScreenPlatform platform(true);
        auto r = start(platform);
        first.draw(*r);
        r->present(platform);
        r->clear();
        EXPECT_EQ(platform.screen(), Pixels(platform.screen().size(), 0u));
        second.draw(*r);
        r->present(platform);
        EXPECT_EQ(platform.presented, platform.screen().data());  // the screen's own pixels
        EXPECT_EQ(platform.screen(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, FrameMemory, ::testing::ValuesIn(kDrawings),
                         [](const auto& p) { return std::string(p.param.name); });

// Screen memory that is new to the renderer is blacked whole by the next clear.
TEST_F(FrameMemory, NewScreenMemoryIsClearedWhole) {
    ScreenPlatform platform(true);
    auto r = start(platform);
    EXPECT_EQ(platform.screen(), Pixels(platform.screen().size(), 0u));
    kDrawings[0].draw(*r);
    platform.move_screen();
    r->present(platform);
    r->clear();
    EXPECT_EQ(platform.screen(), Pixels(platform.screen().size(), 0u));
    kDrawings[0].draw(*r);
    r->present(platform);
    EXPECT_EQ(platform.presented, platform.screen().data());
    EXPECT_EQ(platform.screen(), fresh(kDrawings[0]));
}

// Without screen pixels the renderer presents a frame of its own, the same picture.
TEST_F(FrameMemory, WithoutScreenPixelsAFrameOfItsOwnIsPresented) {
    ScreenPlatform platform(false);
    auto r = start(platform);
    for (const Drawing& d : kDrawings) {
        SCOPED_TRACE(d.name);
        d.draw(*r);
        r->present(platform);
        r->clear();
        EXPECT_NE(platform.presented, platform.screen().data());
        EXPECT_EQ(platform.presentedFrame, fresh(d));
    }
}

}  // namespace
