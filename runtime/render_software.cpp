// render_software.cpp - placeholder software renderer: a frame that is cleared and presented.
#include <algorithm>

#include "runtime/platform.h"
#include "runtime/renderer.h"

namespace {

// Holds one 32-bit value per pixel in frame_, row after row; the drawing calls change nothing, so
// the frame stays as init or clear() left it, all zero.
class SoftwareRenderer final : public Renderer {
public:
    bool wants_gl() const override { return false; }
    bool init(Platform&, int width, int height, std::string&) override {
        width_ = width;
        height_ = height;
        // Each init sizes and zeros the frame anew; for example 320x200 gives 64000 entries.
        frame_.assign(std::size_t(width) * std::size_t(height), 0);
        return true;
    }
    void shutdown() override {}
    void set_texture(int, const Image*) override {}
    void set_blend(Blend) override {}
    void draw_fan(const PolyVertex*, int, int) override {}
    void draw_line(int, int, int, int, std::uint32_t) override {}
    void flush() override {}
    // Hands the platform the frame's pointer together with the width and height that fix its
    // layout.
    void present(Platform& platform) override { platform.present_pixels(frame_.data(), width_, height_); }
    void clear() override { std::fill(frame_.begin(), frame_.end(), 0u); }
    // Assigning copies the whole frame, so out does not change with later clears.
    void read_pixels(std::vector<std::uint32_t>& out) override { out = frame_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> frame_;
};

}  // namespace

std::unique_ptr<Renderer> make_software_renderer() { return std::make_unique<SoftwareRenderer>(); }
