// render_software.cpp - the software renderer: our own rasteriser drawing into a frame in memory.
//
// Implemented features:
//   [x] triangle fans, counter-clockwise only, top-left rule at pixel centres, 1/256 pixel snap
//   [x] nearest texel (clamped) times the vertex colour, or the vertex colour untextured
//   [x] opaque, additive (saturating) and mixed blending with an 8-bit weight
//   [x] one-pixel lines, both end points, clipped
//   [x] exact clipping of any finite coordinate; polygons with one that is not finite are dropped
//   [x] read-back; present through Platform::present_pixels
//   [x] the frame drawn straight into the screen's own pixels where the platform has them
//       (no copy on present), else into a frame of its own
//   [x] clearing only the box that the frame's drawing could have touched
// Every command is drawn at once, with the row loops of the path chosen for this processor
// (sw_paths.cpp). Relies on sw_polygon.cpp, sw_line.cpp and sw_source_tables.cpp; the frame and
// the tables keep their storage from frame to frame, so a frame allocates nothing.
#include <algorithm>
#include <cmath>
#include <map>

#include "runtime/platforms/platform.h"
#include "runtime/renderers/renderer.h"
#include "runtime/renderers/software/sw_raster.h"

namespace {

class SoftwareRenderer final : public Renderer {
  public:
    explicit SoftwareRenderer(sw::Path path) : path_(path) {}

    bool wants_gl() const override { return false; }

    bool init(Platform& platform, int width, int height, std::string& error) override {
        if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
            error = "software renderer: unusable frame size " + std::to_string(width) + "x" +
                    std::to_string(height);
            return false;
        }
        width_ = width;
        height_ = height;
        pixels_ = nullptr;
        take_frame(platform);
        clear_drawn();
        return true;
    }

    void shutdown() override {
        pixels_ = nullptr;
        own_.clear();
        own_.shrink_to_fit();
        textures_.clear();
        width_ = height_ = 0;
        drawn_ = Box();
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
        note_fan(vertices, count);
        sw::draw_fan(target(), vertices, count, texture(slot), op_, tables_, path_);
    }

    void draw_line(int x1, int y1, int x2, int y2, std::uint32_t colour) override {
        note_box(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
        sw::draw_line(target(), x1, y1, x2, y2, colour, op_);
    }

    void flush() override {}
    // Shows the frame, then takes the frame to draw next, which the platform may have moved.
    void present(Platform& platform) override {
        if (!pixels_) return;
        platform.present_pixels(pixels_, width_, height_);
        take_frame(platform);
    }
    void clear() override { clear_drawn(); }
    void read_pixels(std::vector<std::uint32_t>& out) override {
        if (pixels_) {
            out.assign(pixels_, pixels_ + frame_size());
        } else {
            out.clear();
        }
    }

  private:
    // A box of pixels, both corners included; empty when x0 > x1.
    struct Box {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };

    std::size_t frame_size() const { return std::size_t(width_) * std::size_t(height_); }

    // Draws into the platform's screen pixels when it has them (the present then copies
    // nothing), else into a frame of our own. Memory new to the renderer may hold anything, so
    // all of it counts as drawn, to be blacked by the next clear.
    void take_frame(Platform& platform) {
        const ScreenPixels screen = platform.screen_pixels(width_, height_);
        std::uint32_t* next = screen.pixels;
        bool kept = screen.kept;
        if (next) {
            std::vector<std::uint32_t>().swap(own_);
        } else {
            kept = own_.size() == frame_size();
            if (!kept) own_.assign(frame_size(), 0u);
            next = own_.data();
        }
        if (next != pixels_ || !kept) drawn_ = Box{0, 0, width_ - 1, height_ - 1};
        pixels_ = next;
    }

    // Grows the drawn box by the pixels the fan may cover: those whose centres lie within its
    // vertices' bounds, widened by a pixel each way for the rasteriser's snapping. A fan with a
    // coordinate that is not finite is dropped by the rasteriser and covers nothing.
    void note_fan(const PolyVertex* v, int count) {
        if (!v || count < 3) return;
        double minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
        for (int k = 0; k < count; ++k) {
            if (!std::isfinite(v[k].x) || !std::isfinite(v[k].y)) return;
            minX = std::min(minX, v[k].x);
            maxX = std::max(maxX, v[k].x);
            minY = std::min(minY, v[k].y);
            maxY = std::max(maxY, v[k].y);
        }
        if (maxX < -1.0 || maxY < -1.0 || minX > width_ + 1.0 || minY > height_ + 1.0) return;
        const auto pixel = [](double edge, int limit) {
            return static_cast<int>(std::clamp(edge, -1.0, double(limit)));
        };
        note_box(pixel(std::floor(minX) - 1, width_), pixel(std::floor(minY) - 1, height_),
                 pixel(std::ceil(maxX) + 1, width_), pixel(std::ceil(maxY) + 1, height_));
    }

    // Grows the drawn box by the given one, clipped to the frame.
    void note_box(int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, width_ - 1);
        y1 = std::min(y1, height_ - 1);
        if (x0 > x1 || y0 > y1) return;
        if (drawn_.x0 > drawn_.x1) {
            drawn_ = Box{x0, y0, x1, y1};
            return;
        }
        drawn_ = Box{std::min(drawn_.x0, x0), std::min(drawn_.y0, y0), std::max(drawn_.x1, x1),
                     std::max(drawn_.y1, y1)};
    }

    // Blacks the drawn box: everything else of the frame is black already.
    void clear_drawn() {
        if (!pixels_ || drawn_.x0 > drawn_.x1) return;
        const std::size_t columns = std::size_t(drawn_.x1 - drawn_.x0 + 1);
        for (int y = drawn_.y0; y <= drawn_.y1; ++y) {
            std::uint32_t* row =
                pixels_ + std::size_t(y) * std::size_t(width_) + std::size_t(drawn_.x0);
            std::fill(row, row + columns, 0u);
        }
        drawn_ = Box();
    }

    sw::Target target() { return sw::Target{pixels_, width_, height_}; }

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
    std::uint32_t* pixels_ = nullptr;  // the frame drawn into: the screen's or own_
    std::vector<std::uint32_t> own_;   // the frame, when the platform gives no screen pixels
    Box drawn_;                        // what may be other than black in the frame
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
