// render_software.cpp - the software renderer: our own rasteriser drawing into a frame in memory.
//
// Implemented features:
//   [x] triangle fans, counter-clockwise only, top-left rule at pixel centres, 1/256 pixel snap
//   [x] nearest texel (clamped) times the vertex colour, or the vertex colour untextured
//   [x] opaque, additive (saturating) and mixed blending with an 8-bit weight
//   [x] one-pixel lines, both end points, clipped
//   [x] clipping of any coordinate; polygons with a coordinate that is not finite are dropped
//   [x] read-back; present through Platform::present_pixels
// Additive quads are queued eight at a time and set up together (sw_quad_batch.h) where the
// processor allows; every other command first draws the queued quads, so the drawing order stays
// as the commands came. Everything else is drawn at once. Relies on sw_polygon.cpp,
// sw_quad_batch.cpp, sw_line.cpp, sw_spans.cpp and sw_source_tables.cpp; the frame and the tables
// keep their storage from frame to frame, so a frame allocates nothing.
#include <algorithm>
#include <map>

#include "runtime/platforms/platform.h"
#include "runtime/renderers/renderer.h"
#include "runtime/renderers/software/sw_quad_batch.h"
#include "runtime/renderers/software/sw_raster.h"

namespace {

class SoftwareRenderer final : public Renderer {
  public:
    bool wants_gl() const override { return false; }

    bool init(Platform&, int width, int height, std::string& error) override {
        draw_queued();  // into the frame they were meant for, before it is replaced
        if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
            error = "software renderer: unusable frame size " + std::to_string(width) + "x" +
                    std::to_string(height);
            return false;
        }
        width_ = width;
        height_ = height;
        frame_.assign(std::size_t(width) * std::size_t(height), 0u);
        return true;
    }

    void shutdown() override {
        draw_queued();
        frame_.clear();
        frame_.shrink_to_fit();
        textures_.clear();
        width_ = height_ = 0;
    }

    void set_texture(int slot, const Image* image) override {
        draw_queued();        // queued quads point at the image that may change
        lastSlot_ = nullptr;  // the slot lookup cache may point at the entry that changes
        if (!image || image->width <= 0 || image->height <= 0 ||
            image->pixels.size() != std::size_t(image->width) * std::size_t(image->height)) {
            textures_.erase(slot);
            return;
        }
        sw::Texture& t = textures_[slot];
        t.width = image->width;
        t.height = image->height;
        t.pixels = image->pixels;
        for (std::uint32_t& p : t.pixels) p &= 0xFFFFFFu;
        t.id = ++nextTextureId_;
    }

    void set_blend(Blend blend) override {
        draw_queued();
        op_.mode = blend.mode;
        op_.w8 = blend.mode == BlendMode::Opaque ? 255u : sw::weight8(blend.weight);
    }

    void draw_fan(const PolyVertex* vertices, int count, int slot) override {
        if (count == 4 && vertices && op_.mode == BlendMode::Add && !frame_.empty() &&
            sw::QuadBatch::available()) {
            if (batch_.add(vertices, texture(slot))) draw_queued();
            return;
        }
        draw_queued();
        sw::draw_fan(target(), vertices, count, texture(slot), op_, tables_);
    }

    void draw_line(int x1, int y1, int x2, int y2, std::uint32_t colour) override {
        draw_queued();
        sw::draw_line(target(), x1, y1, x2, y2, colour, op_);
    }

    void flush() override { draw_queued(); }
    void present(Platform& platform) override {
        draw_queued();
        if (!frame_.empty()) platform.present_pixels(frame_.data(), width_, height_);
    }
    void clear() override {
        draw_queued();
        std::fill(frame_.begin(), frame_.end(), 0u);
    }
    void read_pixels(std::vector<std::uint32_t>& out) override {
        draw_queued();
        out = frame_;
    }

  private:
    void draw_queued() {
        if (!batch_.empty()) batch_.draw(target(), op_, tables_);
    }

    sw::Target target() {
        return sw::Target{frame_.empty() ? nullptr : frame_.data(), width_, height_};
    }

    // The image of a slot, or null when the slot is empty; the last slot asked for is
    // remembered, since strokes ask for the same slot three times a segment.
    const sw::Texture* texture(int slot) {
        if (lastSlot_ && lastSlotNumber_ == slot) return lastSlot_;
        auto it = textures_.find(slot);
        lastSlot_ = it == textures_.end() ? nullptr : &it->second;
        lastSlotNumber_ = slot;
        return lastSlot_;
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> frame_;
    std::map<int, sw::Texture> textures_;
    const sw::Texture* lastSlot_ = nullptr;
    int lastSlotNumber_ = 0;
    std::uint64_t nextTextureId_ = 0;
    sw::BlendOp op_;
    sw::SourceTables tables_;
    sw::QuadBatch batch_;
};

}  // namespace

std::unique_ptr<Renderer> make_software_renderer() {
    return std::make_unique<SoftwareRenderer>();
}
