// recording_renderer.cpp - the recording Renderer of the drawing tests.
#include "tests/drawing/recording_renderer.h"

#include "tests/support/headless_run.h"

// A function-local static: one list shared by every test in the process, built on first use and
// emptied only by callers such as SetUp.
std::vector<RecordedCall>& recorded_calls() {
    static std::vector<RecordedCall> calls;
    return calls;
}

// Copies the matching calls in their recorded order; the result is empty when none match.
std::vector<RecordedCall> recorded(RecordedCall::Kind kind) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : recorded_calls()) {
        if (c.kind == kind) out.push_back(c);
    }
    return out;
}

namespace {

// Each drawing call becomes one RecordedCall pushed onto recorded_calls(); init always succeeds,
// shutdown, flush, present and clear do nothing, and read_pixels hands back no pixels.
class RecordingRenderer final : public Renderer {
  public:
    bool wants_gl() const override { return false; }
    bool init(Platform&, int, int, std::string&) override { return true; }
    void shutdown() override {}
    void set_texture(int slot, const Image* image) override {
        RecordedCall c;
        c.kind = RecordedCall::Kind::Texture;
        c.slot = slot;
        // A null image is still recorded, with image false and width and height left at 0, so a
        // test can see a slot being emptied.
        c.image = image != nullptr;
        if (image) c.width = image->width, c.height = image->height;
        recorded_calls().push_back(c);
    }
    void set_blend(Blend blend) override {
        RecordedCall c;
        c.kind = RecordedCall::Kind::Blend;
        c.blend = blend;
        recorded_calls().push_back(c);
    }
    void draw_fan(const PolyVertex* vertices, int count, int slot) override {
        RecordedCall c;
        c.kind = RecordedCall::Kind::Fan;
        // Copies count vertices, so the record stays readable after the caller's array is gone.
        c.vertices.assign(vertices, vertices + count);
        c.slot = slot;
        recorded_calls().push_back(c);
    }
    void draw_line(int x1, int y1, int x2, int y2, std::uint32_t colour) override {
        RecordedCall c;
        c.kind = RecordedCall::Kind::Line;
        c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2, c.colour = colour;
        recorded_calls().push_back(c);
    }
    void flush() override {}
    void present(Platform&) override {}
    void clear() override {}
    void read_pixels(std::vector<std::uint32_t>& out) override { out.clear(); }
};

}  // namespace

std::unique_ptr<Renderer> make_recording_renderer() {
    return std::make_unique<RecordingRenderer>();
}

void RecordingRuntimeTest::SetUp() {
    HeadlessPlatform* platform = nullptr;
    start_headless_runtime(platform, {}, make_recording_renderer());
    recorded_calls().clear();
}

void RecordingRuntimeTest::TearDown() {
    // Nothing is cleared here; the next SetUp empties the list.
    end_headless_runtime();
}
