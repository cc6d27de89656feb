// render_software.cpp - the software renderer: our own rasteriser drawing into a frame in memory.
//
// Implemented features:
//   [x] triangle fans, counter-clockwise only, top-left rule at pixel centres, 1/256 pixel snap
//   [x] nearest texel (clamped) times the vertex colour, or the vertex colour untextured
//   [x] opaque, additive (saturating) and mixed blending with an 8-bit weight
//   [x] one-pixel lines, both end points, clipped
//   [x] exact clipping of any finite coordinate; polygons with one that is not finite are dropped
//   [x] read-back; present through Platform::present_pixels
// Every command is drawn at once, with the row loops of the path chosen for this processor
// (sw_paths.cpp). Relies on sw_polygon.cpp, sw_line.cpp and sw_source_tables.cpp; the frame and
// the tables keep their storage from frame to frame, so a frame allocates nothing.
#include <algorithm>
#include <map>

#include "runtime/platforms/platform.h"
#include "runtime/renderers/renderer.h"
#include "runtime/renderers/software/sw_raster.h"

namespace {

class SoftwareRenderer final : public Renderer {
  public:
    explicit SoftwareRenderer(sw::Path path) : path_(path) {}

    bool wants_gl() const override { return false; }

    bool init(Platform&, int width, int height, std::string& error) override {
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
        frame_.clear();
        frame_.shrink_to_fit();
        textures_.clear();
        width_ = height_ = 0;
    }

    void set_texture(int slot, const Image* image) override {
        lastSlot_ = nullptr;  // the slot lookup cache may point at the entry that changes
        if (!image || !image_is_whole(*image, slot, "software renderer")) {
            textures_.erase(slot);
            return;
        }
        sw::Texture& t = textures_[slot];
        t.width = image->width;
        t.height = image->height;
        t.pixels.assign(image->pixels.begin(),
                        image->pixels.begin() + std::ptrdiff_t(image->width) * image->height);
        for (std::uint32_t& p : t.pixels) p &= 0xFFFFFFu;
        t.id = ++nextTextureId_;
    }

    void set_blend(Blend blend) override {
        op_.mode = blend.mode;
        op_.w8 = blend.weight8();
    }

    void draw_fan(const PolyVertex* vertices, int count, int slot) override {
        sw::draw_fan(target(), vertices, count, texture(slot), op_, tables_, path_);
    }

    void draw_line(int x1, int y1, int x2, int y2, std::uint32_t colour) override {
        sw::draw_line(target(), x1, y1, x2, y2, colour, op_);
    }

    void flush() override {}
    void present(Platform& platform) override {
        if (!frame_.empty()) platform.present_pixels(frame_.data(), width_, height_);
    }
    void clear() override { std::fill(frame_.begin(), frame_.end(), 0u); }
    void read_pixels(std::vector<std::uint32_t>& out) override { out = frame_; }

  private:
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

    sw::Path path_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> frame_;
    std::map<int, sw::Texture> textures_;
    const sw::Texture* lastSlot_ = nullptr;
    int lastSlotNumber_ = 0;
    std::uint64_t nextTextureId_ = 0;
    sw::BlendOp op_;
    sw::SourceTables tables_;
};

}  // namespace

std::unique_ptr<Renderer> make_software_renderer(sw::Path path) {
    return std::make_unique<SoftwareRenderer>(path);
}

std::unique_ptr<Renderer> make_software_renderer() {
    return make_software_renderer(sw::chosen_path());
}
