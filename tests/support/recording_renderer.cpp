// recording_renderer.cpp - the recording Renderer of the tests and benchmarks.
#include "tests/support/recording_renderer.h"

namespace {

// Appends one RecordedCall per drawing call to the caller's vector, which it holds by reference.
class RecordingRenderer final : public Renderer {
  public:
    explicit RecordingRenderer(std::vector<RecordedCall>& calls) : calls_(calls) {}
    // No OpenGL context is asked for, and init always succeeds, so it works on any platform.
    bool wants_gl() const override { return false; }
    bool init(Platform&, int, int, std::string&) override { return true; }
    void shutdown() override {}
    void set_texture(int slot, const Image* image) override {
        RecordedCall& c = add(RecordedCall::Kind::Texture);
        c.slot = slot;
        // Only whether an image was given and its size are kept, not the pointer, so a record
        // stays readable after the image is freed.
        c.image = image != nullptr;
        if (image) c.width = image->width, c.height = image->height;
    }
    void set_blend(Blend blend) override { add(RecordedCall::Kind::Blend).blend = blend; }
    void draw_fan(const PolyVertex* vertices, int count, int slot) override {
        RecordedCall& c = add(RecordedCall::Kind::Fan);
        // A null or empty vertex list still records a Fan, with no vertices.
        if (vertices && count > 0) c.vertices.assign(vertices, vertices + count);
        c.slot = slot;
    }
    void draw_line(int x1, int y1, int x2, int y2, std::uint32_t colour) override {
        RecordedCall& c = add(RecordedCall::Kind::Line);
        c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2, c.colour = colour;
    }
    void flush() override {}
    void present(Platform&) override {}
    void clear() override {}
    // Draws nothing, so a frame read back is always empty.
    void read_pixels(std::vector<std::uint32_t>& out) override { out.clear(); }

  private:
    // The reference is only valid until the next call is recorded, so each caller fills the new
    // entry at once.
    RecordedCall& add(RecordedCall::Kind kind) {
        calls_.emplace_back();
        calls_.back().kind = kind;
        return calls_.back();
    }
    std::vector<RecordedCall>& calls_;
};

}  // namespace

std::unique_ptr<Renderer> make_recording_renderer(std::vector<RecordedCall>& calls) {
    return std::make_unique<RecordingRenderer>(calls);
}

// Copies of the matching calls, in the order they were recorded.
std::vector<RecordedCall> recorded(const std::vector<RecordedCall>& calls,
                                   RecordedCall::Kind kind) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls) {
        if (c.kind == kind) out.push_back(c);
    }
    return out;
}
