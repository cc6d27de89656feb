// sw_spans.h - the inner loops of the software rasteriser: one horizontal run of pixels.
//
// Sources come blend-ready (sw::prepare_source), so an additive span is fetch + saturating add.
// Each blend mode has its own loop, picked once per polygon. On x86 the additive loops add four
// pixels at a time with SSE2 (always there on x86-64), or eight with AVX2 when the processor has
// it (chosen at run time); elsewhere a portable loop draws the same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/renderer.h"

namespace sw {

// n pixels from dst on, each blended with the same source; w8 is the blend weight (Mix).
using FillSpan = void (*)(std::uint32_t* dst, int n, std::uint32_t src, std::uint32_t w8);

// n pixels from dst on, pixel k blended with table[(u_k >> 16) * stride + (v_k >> 16)] where
// u_k = u + k * du and v_k = v + k * dv (16.16 fixed point): tables are stored column by
// column. The caller guarantees that every u_k and v_k lies inside the image, both below 2^30,
// and |du|, |dv| < 2^29, so no step overflows.
using TextureSpan = void (*)(std::uint32_t* dst, int n, const std::uint32_t* table, int stride,
                             std::int32_t u, std::int32_t du, std::int32_t v, std::int32_t dv,
                             std::uint32_t w8);

// The same with u fixed: pixel k blended with column[v_k >> 16]. Stroke bodies sample one
// texture column only, so their spans need one shift and one load a pixel.
using ColumnSpan = void (*)(std::uint32_t* dst, int n, const std::uint32_t* column, std::int32_t v,
                            std::int32_t dv, std::uint32_t w8);

FillSpan fill_span_for(BlendMode mode);
TextureSpan texture_span_for(BlendMode mode);
ColumnSpan column_span_for(BlendMode mode);

// The additive loops of one instruction set, for tests that hold them against each other.
struct AdditiveSpans {
    const char* name;
    FillSpan fill;
    TextureSpan texture;
    ColumnSpan column;
};
// Every set of additive loops this processor can run, the portable one first.
std::vector<AdditiveSpans> additive_span_sets();

}  // namespace sw
