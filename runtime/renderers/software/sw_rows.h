// sw_rows.h - the row loops of the software rasteriser, written once for any vector width.
//
// for_each_run walks a set-up Polygon row by row and finds each row's covered run from its
// edges; the loops below fill that run with one colour or with texels. They are templates over
// a vector type V that each instruction-set file (sw_rows_<path>.cpp) defines and instantiates,
// compiled for its own instruction set: this header is included after that file's target
// options, and everything here has internal linkage, so no copy built for one instruction set
// can stand in for another's. V gives:
//   kLanes; I, a vector of kLanes 32-bit lanes; set1(x); ramp(step), lane k holding k * step;
//   add(a, b), lane by lane, wrapping;
//   index<Clamp>(u, v, clampMax, multiplier): per lane the table index of the 16.16 texel
//     position (u, v), (u >> 16) * stride + (v >> 16), multiplier = stride << 16 | 1, with each
//     texel clamped to clampMax's halves first when Clamp;
//   fetch(table, index): table[index] in every lane;
//   keep(src, n): src with the lanes from n on zeroed (all kept for n >= kLanes);
//   put(dst, src, w8): every lane blended into dst[0..kLanes-1].
// A run's partial last group is drawn whole: its other lanes take a clamped texel and add zero,
// which changes no pixel. Vector types (kLanes > 1) blend additively only, which that
// relies on; other blends take the one-lane loops. Lane arithmetic is on integers only, so every
// V draws the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/renderers/software/sw_raster.h"

namespace sw {
namespace {

// The covered runs of up to kChunk rows from row j: row j + r covers first[r]..last[r] (none
// when first[r] > last[r]).
struct Runs {
    static constexpr int kChunk = 64;
    int j = 0, rows = 0;
    std::int32_t first[kChunk], last[kChunk];
};

// Calls chunk(runs) for the polygon's rows, a chunk at a time: the runs come from the edges
// alone, each side's edge stepped row by row. Frames outgrow the caches and
// polygons land anywhere, so each run's pixels are asked for as soon as it is known, and the
// waits for them overlap.
template <class Chunk>
inline void for_each_chunk(const Polygon& p, const Target& t, Chunk chunk) {
    EdgeStep left = p.left[0], right = p.right[0];
    const std::int64_t lastColumn = t.width - 1;
    Runs runs;
    for (runs.j = p.j0; runs.j <= p.j1; runs.j += Runs::kChunk) {
        runs.rows = p.j1 - runs.j + 1 < Runs::kChunk ? p.j1 - runs.j + 1 : Runs::kChunk;
        const std::uint32_t* row = t.pixels + std::size_t(runs.j) * std::size_t(t.width);
        for (int r = 0; r < runs.rows; ++r, row += t.width) {
            if (runs.j + r == p.leftChange) left = p.left[1];
            if (runs.j + r == p.rightChange) right = p.right[1];
            std::int64_t first = -left.q, last = right.q;
            first = first > 0 ? first : 0;
            last = last < lastColumn ? last : lastColumn;
            __builtin_prefetch(row + (first < lastColumn ? first : lastColumn), 1);
            runs.first[r] = std::int32_t(first);
            runs.last[r] = std::int32_t(last > first - 1 ? last : first - 1);
            left.next();
            right.next();
        }
        chunk(runs);
    }
}

// Calls run(j, row, first, last) for each row j with covered pixels, row pointing at the row's
// pixel 0 and first..last the covered columns.
template <class Run>
inline void for_each_run(const Polygon& p, const Target& t, Run run) {
    for_each_chunk(p, t, [&](const Runs& runs) {
        std::uint32_t* row = t.pixels + std::size_t(runs.j) * std::size_t(t.width);
        for (int r = 0; r < runs.rows; ++r, row += t.width) {
            if (runs.first[r] <= runs.last[r]) run(runs.j + r, row, runs.first[r], runs.last[r]);
        }
    });
}

// Draws the runs: start(j, first) begins the run of row j, then group(dst, covered) blends the
// kLanes pixels from dst, of which the first `covered` (all when covered >= kLanes) are the
// run's. A run's last group, when partial, is drawn whole unless the row ends within it, in which
// case it is drawn through a copy of the pixels it covers.
template <class V, class Start, class Group>
inline void draw_runs(const Runs& runs, const Target& t, Start start, Group group) {
    std::uint32_t* row = t.pixels + std::size_t(runs.j) * std::size_t(t.width);
    for (int r = 0; r < runs.rows; ++r, row += t.width) {
        const int first = runs.first[r], last = runs.last[r];
        if (first > last) continue;
        start(runs.j + r, first);
        int k = first;
        for (; k + V::kLanes - 1 <= last; k += V::kLanes) group(row + k, V::kLanes);
        if (V::kLanes == 1 || k > last) continue;
        const int n = last - k + 1;
        if (k + V::kLanes <= t.width) {
            group(row + k, n);
            continue;
        }
        std::uint32_t pixels[V::kLanes] = {};
        for (int l = 0; l < n; ++l) pixels[l] = row[k + l];
        group(pixels, n);
        for (int l = 0; l < n; ++l) row[k + l] = pixels[l];
    }
}

template <class V>
void fill_rows(const Polygon& p, const Target& t) {
    const typename V::I colour = V::set1(p.colour);
    for_each_chunk(p, t, [&](const Runs& runs) {
        draw_runs<V>(
            runs, t, [](int, int) {},
            [&](std::uint32_t* dst, int covered) {
                V::put(dst, covered < V::kLanes ? V::keep(colour, covered) : colour, p.w8);
            });
    });
}

// 16.16 texel positions stepped a group at a time; a run starts from its first pixel's. Texels
// are clamped to the image when Clamp, and in a run's partial last group, whose lanes past the
// run may reach beyond the image, always.
template <class V, bool Clamp>
void texture_rows(const Polygon& p, const Target& t) {
    using I = typename V::I;
    const I laneU = V::ramp(p.du), laneV = V::ramp(p.dv);
    const I stepU = V::set1(std::uint32_t(p.du) * std::uint32_t(V::kLanes));
    const I stepV = V::set1(std::uint32_t(p.dv) * std::uint32_t(V::kLanes));
    const I clampMax = V::set1(p.clampMax);
    const I multiplier = V::set1(std::uint32_t(p.stride) << 16 | 1u);
    const std::uint32_t* table = p.table;
    I u = laneU, v = laneV;
    for_each_chunk(p, t, [&](const Runs& runs) {
        draw_runs<V>(
            runs, t,
            [&](std::int64_t j, std::int64_t first) {
                u = V::add(V::set1(std::uint32_t((p.U0 + j * p.Uy + first * p.Ux) >> 16)), laneU);
                v = V::add(V::set1(std::uint32_t((p.V0 + j * p.Vy + first * p.Vx) >> 16)), laneV);
            },
            [&](std::uint32_t* dst, int covered) {
                if (covered < V::kLanes) {
                    const I texels =
                        V::fetch(table, V::template index<true>(u, v, clampMax, multiplier));
                    V::put(dst, V::keep(texels, covered), p.w8);
                } else {
                    V::put(dst,
                           V::fetch(table, V::template index<Clamp>(u, v, clampMax, multiplier)),
                           p.w8);
                }
                u = V::add(u, stepU);
                v = V::add(v, stepV);
            });
    });
}

template <class V>
constexpr RowLoops loops_of() {
    return {fill_rows<V>, texture_rows<V, false>, texture_rows<V, true>};
}

}  // namespace
}  // namespace sw
