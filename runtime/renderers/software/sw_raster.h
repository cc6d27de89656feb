// sw_raster.h - the software renderer's drawing primitives, below the Renderer interface.
//
// A frame (Target), a sprite image (Texture), the cache of tinted source tables, and the two
// primitives: triangle fans and one-pixel lines. render_software.cpp owns the state and calls
// these; tests and benchmarks reach them only through the Renderer.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/renderers/renderer.h"
#include "runtime/renderers/software/sw_blend.h"

namespace sw {

// The frame being drawn: width x height pixels, rows top-down, 0x00RRGGBB.
struct Target {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// A sprite image as the rasteriser samples it; `id` is unique for each image ever set.
struct Texture {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::uint64_t id = 0;
};

// Tinted, blend-ready copies of a texture (prepare_source(modulate(texel, tint)) per texel),
// stored column by column (texel (x, y) at x * height + y) and kept across frames, so the inner
// loops only fetch and blend. A few are kept at once.
class SourceTables {
  public:
    // The table of the texture under this tint (0x00RRGGBB) and blend; valid until the next call.
    const std::uint32_t* get(const Texture& texture, std::uint32_t tint, const BlendOp& op);

  private:
    struct Entry {
        std::uint64_t textureId = 0;  // 0: unused
        std::uint32_t tint = 0;
        BlendOp op;
        std::uint64_t lastUse = 0;
        std::vector<std::uint32_t> table;
    };
    Entry entries_[4];
    int recent_ = 0;  // the entry that answered last: asked again first
    std::uint64_t clock_ = 0;
};

// Draws the fan (v0, v1, v2), (v0, v2, v3) ... as the renderer contract says: counter-clockwise
// triangles only, top-left rule at pixel centres, nearest texel (clamped) times the vertex
// colour, or the vertex colour alone when texture is null. Any coordinate is safe.
void draw_fan(const Target& target, const PolyVertex* vertices, int count, const Texture* texture,
              const BlendOp& op, SourceTables& tables);

// Draws the one-pixel line from (x1, y1) to (x2, y2), both end points included, clipped.
void draw_line(const Target& target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2, std::uint32_t packedColour, const BlendOp& op);

}  // namespace sw
