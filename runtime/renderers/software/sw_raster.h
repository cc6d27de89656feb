// sw_raster.h - the software renderer's drawing primitives, below the Renderer interface.
//
// A frame (Target), a sprite image (Texture), the cache of tinted source tables, the record one
// polygon is set up into (Polygon), the row loops that draw such records (RowLoops, one set per
// instruction-set path), and the two primitives: triangle fans and one-pixel lines.
// render_software.cpp owns the state and calls these; sw_polygon.cpp sets polygons up,
// sw_rows.h walks their rows, sw_paths.cpp picks the path.
#pragma once

#include <cstdint>
#include <memory>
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

// floor((T0 + j K) / d) for the rows j from the polygon's first on, kept as quotient q and
// remainder r (0 <= r < d), K = kq d + kr. The step is branch-free: whether the remainder carries
// changes from row to row without a pattern.
struct EdgeStep {
    std::int64_t q, r, d, kq, kr;
    void next() {
        q += kq;
        r += kr;
        const std::int64_t carry = (d - 1 - r) >> 63;  // -1 when r >= d, else 0
        q -= carry;
        r -= d & carry;
    }
};

// One polygon, set up once, as the row loops draw it. Row j (j0 <= j <= j1) covers the pixels
// from max(0, -left.q) to min(width - 1, right.q), left being left[0] stepped from row j0 up to
// row leftChange and left[1] stepped from there on (right likewise): each side's upper and lower
// edge.
//
// What the covered pixels take: `colour` (blend-ready) when table is null; otherwise the texel
// table[(u >> 16) * stride + (v >> 16)] of the 16.16 position (u, v), which is
// ((U0 + j Uy + i0 Ux) >> 16, likewise V) at a run's first pixel i0 and grows by (du, dv) per
// pixel. The set-up chooses the loop: texels all inside the image, or clamped to it
// (clampMax = (width - 1) << 16 | (height - 1)), positions within 16 bits either way.
struct Polygon {
    int j0, j1;
    EdgeStep left[2], right[2];
    int leftChange, rightChange;
    std::uint32_t colour;
    const std::uint32_t* table;
    std::int32_t stride;
    std::int64_t U0, Ux, Uy, V0, Vx, Vy;
    std::int32_t du, dv;
    std::uint32_t clampMax;
    std::uint32_t w8;  // Mix: the weight
};

using RowLoop = void (*)(const Polygon& polygon, const Target& target);

// The loops of one blend mode on one path: one colour, texels inside the image, clamped texels.
struct RowLoops {
    RowLoop fill;
    RowLoop texture;
    RowLoop clamped;
};

// The instruction sets the row loops come in. Every path draws the same frames bit for bit.
enum class Path { Portable, Sse2, Avx2, Avx512 };
constexpr int kPathCount = 4;

// The name QM_SW_PATH takes for the path: portable, sse2, avx2 or avx512.
const char* path_name(Path path);
// Whether this processor runs the path.
bool path_available(Path path);
// The path QM_SW_PATH asks for when it names one this processor runs; otherwise (reporting a
// value that it cannot follow, once) the fastest path, timed once per process.
Path chosen_path();
// The path the setting names (null or empty: none), or the fastest; a setting that names no
// path, or one this processor lacks, is reported with the choices.
Path path_from_setting(const char* setting);
// The fastest path available, timed on a small stroke scene once per process.
Path fastest_path();

// The row loops of a path (available) for a blend mode.
const RowLoops& row_loops(Path path, BlendMode mode);

// The instruction-set variants of the row loops, for row_loops; null where not built.
const RowLoops* portable_loops(BlendMode mode);
const RowLoops* sse2_loops();
const RowLoops* avx2_loops();
const RowLoops* avx512_loops();

// Draws the fan (v0, v1, v2), (v0, v2, v3) ... as the renderer contract says: counter-clockwise
// triangles only, top-left rule at pixel centres, nearest texel (clamped) times the vertex
// colour, or the vertex colour alone when texture is null, with the row loops of `path`. Any
// coordinate is safe.
void draw_fan(const Target& target, const PolyVertex* vertices, int count, const Texture* texture,
              const BlendOp& op, SourceTables& tables, Path path);

// Draws the one-pixel line from (x1, y1) to (x2, y2), both end points included, clipped.
void draw_line(const Target& target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2, std::uint32_t packedColour, const BlendOp& op);

}  // namespace sw

// A software renderer drawing with the row loops of `path` (available on this processor).
std::unique_ptr<Renderer> make_software_renderer(sw::Path path);
