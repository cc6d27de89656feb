// sw_block.h - small additive polygons drawn without spans: on AVX-512, the first and last
// covered pixel of each row come from the polygon's edge functions eight rows at a time, and each
// row's run is blended straight away, up to sixteen pixels at a time.
//
// Only the common case of strokes is taken: a convex polygon of three or four snapped vertices,
// additive, with one blend-ready colour or a stepped texture whose texels all lie inside the
// image (sw_polygon.cpp's `inside` shaders). It covers the same pixels and reads the same texels
// as sw_polygon.cpp's row walker and span loops, so frames are identical either way. Relies on
// sw_raster.h for the frame; the x86 code is chosen at run time.
#pragma once

#include <cstdint>

#include "runtime/renderers/software/sw_raster.h"

namespace sw {

// Texel positions of a polygon in fixed point: u at pixel (i, j) is (U0 + j Uy + i Ux) >> 16 in
// 16.16, from 32.32 planes, and du is the 16.16 step along a row; v likewise.
struct TexelSteps {
    std::int64_t U0 = 0, Ux = 0, Uy = 0, V0 = 0, Vx = 0, Vy = 0;
    std::int32_t du = 0;
    std::int32_t dv = 0;
};

// What a block-drawn polygon adds to its pixels. Textured (table not null): pixel (i, j) of a
// row whose first covered pixel is i0 takes table[(u >> 16) * stride + (v >> 16)] with
// u = ((U0 + j Uy + i0 Ux) >> 16) + (i - i0) du, and v likewise: the texels of the span loops.
// The caller guarantees that every such u and v of a covered pixel lies inside the image.
struct BlockSource {
    std::uint32_t colour = 0;              // untextured: the blend-ready source
    const std::uint32_t* table = nullptr;  // textured: blend-ready texels, column by column
    std::int32_t stride = 0;               // entries per table column
    TexelSteps steps;
};

// Adds the convex polygon with the n (3 or 4) counter-clockwise vertices (x[k], y[k]) in 1/256
// pixel units to rows j0..j1 of the frame (0 <= j0 <= j1 < height), covering pixel (i, j) when
// its centre lies inside every sloped edge, or on a left one (the rows already obey the
// horizontal edges). False, with nothing drawn, when the block rasteriser cannot take it: no
// AVX-512, switched off, a bounding box over 64 pixels wide, or edge values beyond 32 bits.
bool draw_block_add(const Target& target, const std::int64_t* x, const std::int64_t* y, int n,
                    std::int64_t j0, std::int64_t j1, const BlockSource& source);

// A polygon as the block rasteriser draws it: the rows j0..j1 and columns cx0..cx1 (at most 64)
// of its pixels on the frame, and for each of up to four edges the edge function E_k at
// (cx0, j0) in C[k], its step per pixel across in A[k] and per row down in B[k] (all zero for a
// missing or horizontal edge); pixel (i, j) is covered when every E_k >= 0. E_k must fit in 32
// bits over these rows and the columns cx0 .. cx0 + 63.
struct BlockEdges {
    std::int32_t A[4], B[4], C[4];
    int cx0, cx1, j0, j1;
};

// Draws the polygon given by its edges (see BlockEdges), when the block rasteriser is
// available; draw_block_add works them out and calls this.
void draw_block_edges(const Target& target, const BlockEdges& edges, const BlockSource& source);

// Whether the block rasteriser runs here (AVX-512) and is switched on.
bool block_rasteriser_available();

// Switches the block rasteriser on (the default) or off, so tests can hold it against the span
// path.
void set_block_rasteriser(bool enabled);

}  // namespace sw
