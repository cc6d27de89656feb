// sw_quad_batch.h - additive quadrilaterals set up eight at a time, one in each lane of AVX-512
// vectors, then drawn by the block rasteriser in the order they came.
//
// Strokes send thousands of four-vertex fans a frame, and each needs the same set-up before a
// pixel is drawn: the checks that it is one convex counter-clockwise quadrilateral, snapping, its
// texel planes and fixed-point steps, its rows, columns and edge functions. Done for eight quads
// at once that set-up costs a fraction of doing it quad by quad. A quad whose set-up does not
// lead straight to the block rasteriser is handed to sw::draw_fan in its turn, so the frame is
// exactly the one sw::draw_fan draws quad by quad. Relies on sw_raster.h and sw_block.h; runs on
// x86 with AVX-512 only (elsewhere `available` is false).
#pragma once

#include <cstdint>

#include "runtime/renderers/renderer.h"
#include "runtime/renderers/software/sw_raster.h"

namespace sw {

class QuadBatch {
  public:
    static constexpr int kLanes = 8;

    // Whether batching runs here: the block rasteriser is available and the processor has
    // AVX-512 DQ.
    static bool available();

    // Adds the fan q[0..3] drawn from `texture` (null: untextured); true when the batch is full.
    bool add(const PolyVertex* q, const Texture* texture);

    bool empty() const { return count_ == 0; }

    // Draws the quads added, in order, with op (additive), then empties the batch.
    void draw(const Target& target, const BlendOp& op, SourceTables& tables);

  private:
    // One quad per lane, field by field, so a vector load takes a field of every quad.
    alignas(64) double x_[4][kLanes] = {};
    alignas(64) double y_[4][kLanes] = {};
    alignas(64) double tx_[4][kLanes] = {};
    alignas(64) double ty_[4][kLanes] = {};
    alignas(64) double texWidth_[kLanes] = {};
    alignas(64) double texHeight_[kLanes] = {};
    alignas(32) std::uint32_t colour_[4][kLanes] = {};
    const Texture* texture_[kLanes] = {};
    int count_ = 0;
};

}  // namespace sw
