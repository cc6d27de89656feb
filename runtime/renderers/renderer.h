// renderer.h - the renderer backend contract: what the drawing commands draw through.
//
// Two backends implement all of it: software (render_software.cpp, our own rasteriser) and
// OpenGL (render_gl.cpp). They draw the same picture:
//   - pixel (i, j) covers [i, i+1) x [j, j+1); coverage is tested at its centre (i+0.5, j+0.5)
//     with the top-left fill rule, so triangles sharing an edge cover each pixel once;
//   - texture coordinates are in texels, k + 0.5 the centre of texel k; nearest texel, clamped;
//   - the texel (or white, untextured) is multiplied per channel by the vertex colour;
//   - blending: Opaque writes the source; Add adds source x weight, saturating;
//     Mix writes source x weight + destination x (1 - weight);
//   - lines are one pixel wide and include both end points;
//   - vertices snap to 1/256 pixel; polygons reaching beyond 32768 pixels from the origin are cut
//     to that square exactly first (polygon_clip.h), whatever their finite coordinates.
// Commands may be queued inside a backend and drawn by flush() or present(), so long as the
// picture and the drawing order stay the same.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/report.h"

class Platform;

// A decoded sprite image: rows top-down, each pixel 0x00RRGGBB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// A polygon vertex: screen position in pixels, texture position in texels, and the packed
// colour as the runtime's commands take it (red in the lowest byte, then green, then blue).
struct PolyVertex {
    double x;
    double y;
    double tx;
    double ty;
    std::uint32_t colour;
};

enum class BlendMode { Opaque, Add, Mix };

struct Blend {
    BlendMode mode = BlendMode::Opaque;
    float weight = 1.0f;  // in [0, 1]; ignored when Opaque

    // The weight in 8-bit steps, round(weight * 255) clamped to [0, 255], as an 8-bit framebuffer
    // blends with it and both renderers do; 255 when opaque or not a number.
    std::uint32_t weight8() const {
        if (mode == BlendMode::Opaque || std::isnan(weight)) return 255u;
        if (!(weight > 0.0f)) return 0u;
        return weight >= 1.0f ? 255u : static_cast<std::uint32_t>(std::lround(weight * 255.0f));
    }
};

// Whether a sprite image can be drawn from: a positive size and a pixel for each texel (pixels
// past width x height are ignored). Both renderers ask before taking an image; on a no they leave
// the slot empty, so it draws untextured, and this has reported why.
inline bool image_is_whole(const Image& image, int slot, const char* renderer) {
    if (image.width > 0 && image.height > 0 &&
        image.pixels.size() >= std::uint64_t(image.width) * std::uint64_t(image.height)) {
        return true;
    }
    rt_report("%s: sprite %d: %zu pixels for a %dx%d image; it is drawn untextured", renderer, slot,
              image.pixels.size(), image.width, image.height);
    return false;
}

class Renderer {
  public:
    virtual ~Renderer() = default;

    // True when the backend draws through an OpenGL context that the platform must create.
    virtual bool wants_gl() const = 0;
    // Prepares a width x height frame, cleared to black; false with a message on failure.
    virtual bool init(Platform& platform, int width, int height, std::string& error) = 0;
    // Releases what init obtained. Safe to call twice.
    virtual void shutdown() = 0;

    // Sets the image of a sprite slot; null empties it. The image is copied.
    virtual void set_texture(int slot, const Image* image) = 0;
    // Blending of every polygon and line drawn after it.
    virtual void set_blend(Blend blend) = 0;
    // Draws a triangle fan (v0, v1, v2), (v0, v2, v3) ... textured from the slot's image, or in
    // the vertex colours alone when the slot is empty or does not exist. The software backend
    // drops clockwise and zero-area triangles; the OpenGL backend draws both windings.
    virtual void draw_fan(const PolyVertex* vertices, int count, int slot) = 0;
    // Draws a one-pixel line in the packed colour, both end points included, clipped.
    virtual void draw_line(int x1, int y1, int x2, int y2, std::uint32_t colour) = 0;

    // Draws whatever is queued.
    virtual void flush() = 0;
    // Shows the frame through the platform.
    virtual void present(Platform& platform) = 0;
    // Clears the frame to black.
    virtual void clear() = 0;
    // The frame drawn so far (queued work included): width x height, rows top-down, 0x00RRGGBB.
    virtual void read_pixels(std::vector<std::uint32_t>& out) = 0;
};

// The software renderer, drawing with the row loops of the instruction-set path QM_SW_PATH names,
// else of the fastest path this processor runs (software/sw_paths.cpp).
std::unique_ptr<Renderer> make_software_renderer();
std::unique_ptr<Renderer> make_gl_renderer();
