// sw_spans.h - the inner loops of the software rasteriser: the covered runs of pixels of one
// polygon, row by row.
//
// Sources come blend-ready (sw::prepare_source), so an additive span is fetch + saturating add.
// A polygon hands its spans over in batches, so what all of them share (steps, lane offsets)
// is set up once per batch rather than once per row. Each blend mode has its own loops, picked
// once per polygon. On x86 the additive loops add four pixels at a time with SSE2 (always there
// on x86-64), or eight with AVX2 gathers when the processor has it, and stroke bodies look their
// texture column up with AVX-512 permutes where that exists (chosen at run time); elsewhere a
// portable loop draws the same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/renderers/renderer.h"

namespace sw {

// One run of n >= 1 pixels from dst on; for texturing, the 16.16 texel position (u, v) of its
// first pixel.
struct Span {
    std::uint32_t* dst;
    std::int32_t n;
    std::int32_t u;
    std::int32_t v;
};

// What every span of one polygon shares. Textured spans blend pixel k with
// table[(u_k >> 16) * stride + (v_k >> 16)], u_k = u + k du, v_k = v + k dv (tables are stored
// column by column); column spans, for polygons whose u never changes (stroke bodies), blend it
// with table[v_k >> 16], table pointing at the column. The caller guarantees that every u_k and
// v_k lies inside the image and below 2^30, and |du|, |dv| < 2^29, so no step overflows.
struct SpanSource {
    std::uint32_t colour = 0;              // fills: the blend-ready source
    const std::uint32_t* table = nullptr;  // textured: the table; column spans: the column
    std::int32_t stride = 0;               // entries per table column (the image height)
    std::int32_t du = 0;
    std::int32_t dv = 0;
    std::uint32_t w8 = 255;  // Mix: the weight
};

using SpanLoop = void (*)(const Span* spans, int count, const SpanSource& source);

struct SpanLoops {
    SpanLoop fill;
    SpanLoop texture;
    SpanLoop column;
};

// The loops of a blend mode, the fastest this processor runs.
SpanLoops span_loops_for(BlendMode mode);

// The additive loops of one instruction set, for tests that hold them against each other.
struct AdditiveSpans {
    const char* name;
    SpanLoops loops;
};
// Every set of additive loops this processor can run, the portable one first.
std::vector<AdditiveSpans> additive_span_sets();

}  // namespace sw
