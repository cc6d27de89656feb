// sw_spans.h - the inner loops of the software rasteriser: one horizontal run of pixels.
//
// Sources come blend-ready (sw::prepare_source), so an additive span is fetch + saturating add.
// On x86 the loops use SSE2 (always there on x86-64) and, when the processor has it, AVX2,
// chosen at run time; elsewhere a portable loop draws the same pixels.
#pragma once

#include <cstdint>

#include "runtime/sw_blend.h"

namespace sw {

// n pixels from dst on, each blended with the same source.
void fill_span(std::uint32_t* dst, int n, std::uint32_t src, const BlendOp& op);

// n pixels from dst on, pixel k blended with table[(v_k >> 16) * texWidth + (u_k >> 16)] where
// u_k = u + k * du and v_k = v + k * dv (16.16 fixed point). The caller guarantees that every
// u_k lies in [0, texWidth << 16) and every v_k in [0, texHeight << 16).
void texture_span(std::uint32_t* dst, int n, const std::uint32_t* table, int texWidth,
                  std::int32_t u, std::int32_t du, std::int32_t v, std::int32_t dv,
                  const BlendOp& op);

}  // namespace sw
