// sw_block.cpp - the block rasteriser: small additive polygons blended on AVX-512 row by row,
// with no span list (see sw_block.h).
//
// Each sloped edge k gives an integer edge function E_k(i, j) of the pixel centre, in 1/256 pixel
// units, minus one on right edges, so that pixel (i, j) is covered exactly when every E_k >= 0:
// the same inequalities the row walker of sw_polygon.cpp solves by division. E_k is linear, so a
// row's run is bounded by one quotient per edge, worked out for eight rows at once (row_bounds).
// The texel of a pixel follows from the first covered pixel of its row, as a span's first texel
// does, and texels are fetched eight at a time from there, as the span loops fetch them. Without
// AVX-512 (F, BW, VL; or off x86) nothing is drawn here and the span path takes every polygon.
#include "runtime/renderers/software/sw_block.h"

#include <algorithm>

#include "runtime/renderers/software/sw_limits.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QM_SW_X86 1
#endif

namespace sw {

namespace {

using i64 = std::int64_t;

bool g_enabled = true;

#if QM_SW_X86
using limits::kMaxBlockColumns;
using limits::kMaxEdgeDelta;

// floor(a / 256): an arithmetic shift, which the compilers we build with give for signed values.
i64 floor_div256(i64 a) {
    return a >> 8;
}

#define QM_SW_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

bool has_avx512() {
    static const bool avx512 = __builtin_cpu_supports("avx512f") &&
                               __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vl");
    return avx512;
}

// Where a pixel's source comes from: one colour, a gather from the table, or a column of up to
// 64 texels held in four registers and looked up by permutes.
enum class Fetch { Colour, Texture, Column };

// Entries from..from+15 of a column of `length`, zero past its end.
QM_SW_AVX512 __m512i column_part(const std::uint32_t* column, int length, int from) {
    const int n = length - from;
    if (n <= 0) return _mm512_setzero_si512();
    return _mm512_maskz_loadu_epi32(n >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << n) - 1),
                                    column + from);
}

// table[index[k]] for the eight lanes, by scalar loads: on the AVX-512 machine we measure on,
// eight loads and inserts take 40 % of the time of one eight-lane gather.
QM_SW_AVX512 inline __m256i fetch8(const int* table, __m256i index) {
    const __m128i lo = _mm256_castsi256_si128(index), hi = _mm256_extracti128_si256(index, 1);
    const std::uint64_t a = std::uint64_t(_mm_cvtsi128_si64(lo));
    const std::uint64_t b = std::uint64_t(_mm_extract_epi64(lo, 1));
    const std::uint64_t c = std::uint64_t(_mm_cvtsi128_si64(hi));
    const std::uint64_t d = std::uint64_t(_mm_extract_epi64(hi, 1));
    __m128i r0 = _mm_cvtsi32_si128(table[std::uint32_t(a)]);
    r0 = _mm_insert_epi32(r0, table[a >> 32], 1);
    r0 = _mm_insert_epi32(r0, table[std::uint32_t(b)], 2);
    r0 = _mm_insert_epi32(r0, table[b >> 32], 3);
    __m128i r1 = _mm_cvtsi32_si128(table[std::uint32_t(c)]);
    r1 = _mm_insert_epi32(r1, table[c >> 32], 1);
    r1 = _mm_insert_epi32(r1, table[std::uint32_t(d)], 2);
    r1 = _mm_insert_epi32(r1, table[d >> 32], 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(r0), r1, 1);
}

constexpr int kChunkRows = 128;  // rows whose bounds are worked out at once

// The first and last covered column of each of the `rows` rows from j, as offsets from cx0
// (first > last: none), the columns being cx0 .. cx0 + columns - 1. C[k] is E_k at (cx0, j),
// A[k] and B[k] its steps per pixel across and per row down (all zero: no edge). For a left edge
// (A > 0) pixel i is covered from cx0 + ceil(E / -A) on, for a right edge (A < 0) up to
// cx0 + floor(E / -A). The quotients are taken eight rows at a time in double precision, as
// E times the reciprocal of -A, moved by 2^-30 away from the integer the rounding goes to. That
// is exact: a quotient that is not an integer lies at least 1 / |A| >= 2^-27 from one, and below
// 2^8 the product is within 2^-44 of the true quotient, so neither the error nor the shift
// crosses an integer; larger quotients are clamped away. Lanes past the last row are never read.
QM_SW_AVX512 void row_bounds(const std::int32_t* C, const std::int32_t* A, const std::int32_t* B,
                             int rows, int columns, std::int32_t* first, std::int32_t* last) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i rowE[4], rowStep[4];
    __m512d reciprocal[4];
    for (int k = 0; k < 4; ++k) {
        rowE[k] = _mm256_add_epi32(_mm256_set1_epi32(C[k]),
                                   _mm256_mullo_epi32(lane, _mm256_set1_epi32(B[k])));
        rowStep[k] = _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(B[k])));
        reciprocal[k] = _mm512_set1_pd(A[k] != 0 ? -1.0 / double(A[k]) : 0.0);
    }
    const __m512d none = _mm512_set1_pd(-1.0), all = _mm512_set1_pd(double(columns));
    const __m512d shift = _mm512_set1_pd(1.0 / 1073741824.0);  // 2^-30
    for (int r = 0; r < rows; r += 8) {
        __m512d lo = _mm512_setzero_pd(), hi = _mm512_set1_pd(double(columns - 1));
        for (int k = 0; k < 4; ++k) {
            const __m512d e = _mm512_maskz_cvtepi32_pd(0xFF, rowE[k]);
            if (A[k] > 0) {
                const __m512d q = _mm512_fmsub_pd(e, reciprocal[k], shift);
                lo = _mm512_maskz_max_pd(
                    0xFF, lo, _mm512_maskz_roundscale_pd(0xFF, q, _MM_FROUND_TO_POS_INF));
            } else if (A[k] < 0) {
                const __m512d q = _mm512_fmadd_pd(e, reciprocal[k], shift);
                hi = _mm512_maskz_min_pd(
                    0xFF, hi, _mm512_maskz_roundscale_pd(0xFF, q, _MM_FROUND_TO_NEG_INF));
            }
            rowE[k] = _mm256_add_epi32(rowE[k], rowStep[k]);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(first + r),
                            _mm512_maskz_cvtpd_epi32(0xFF, _mm512_maskz_min_pd(0xFF, lo, all)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(last + r),
                            _mm512_maskz_cvtpd_epi32(0xFF, _mm512_maskz_max_pd(0xFF, hi, none)));
    }
}

// The covered pixels of rows j0..j1, blended; the columns cx0..cx1 are at most 64. C[k] is E_k
// at (cx0, j0), A[k] and B[k] its steps per pixel across and per row down. The caller has checked
// that E_k at every pixel of these rows and columns fits in 32 bits, so the wrapping lane
// arithmetic gives it exactly. The rows' first and last covered pixels are worked out a chunk of
// rows at a time (row_bounds); each row's run is then drawn from its first pixel i0 as its span
// would be drawn.
template <Fetch F>
QM_SW_AVX512 void draw_rows(const Target& t, const std::int32_t* C, const std::int32_t* A,
                            const std::int32_t* B, int cx0, int cx1, int j0, int j1,
                            const BlockSource& s) {
    const TexelSteps& st = s.steps;
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i laneV = _mm512_mullo_epi32(lane, _mm512_set1_epi32(st.dv));
    const __m512i stepV =
        _mm512_set1_epi32(static_cast<int>(16u * static_cast<std::uint32_t>(st.dv)));
    const __m256i lane8 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i laneU8 = _mm256_mullo_epi32(lane8, _mm256_set1_epi32(st.du));
    const __m256i laneV8 = _mm256_mullo_epi32(lane8, _mm256_set1_epi32(st.dv));
    const __m256i stepU8 =
        _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(st.du)));
    const __m256i stepV8 =
        _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(st.dv)));
    const __m256i stride8 = _mm256_set1_epi32(s.stride);
    const int* table = reinterpret_cast<const int*>(s.table);
    const __m512i colour = _mm512_set1_epi32(static_cast<int>(s.colour));
    const __m512i upper = _mm512_set1_epi32(32);
    __m512i c0 = _mm512_setzero_si512(), c1 = c0, c2 = c0, c3 = c0;
    if constexpr (F == Fetch::Column) {
        const std::uint32_t* column = s.table + std::size_t(st.U0 >> 32) * std::size_t(s.stride);
        c0 = column_part(column, s.stride, 0), c1 = column_part(column, s.stride, 16);
        c2 = column_part(column, s.stride, 32), c3 = column_part(column, s.stride, 48);
    }
    alignas(32) std::int32_t first[kChunkRows], last[kChunkRows];
    std::int32_t chunkC[4];
    for (int k = 0; k < 4; ++k) chunkC[k] = C[k];
    for (int from = j0; from <= j1; from += kChunkRows) {
        const int rows = j1 - from + 1 < kChunkRows ? j1 - from + 1 : kChunkRows;
        row_bounds(chunkC, A, B, rows, cx1 - cx0 + 1, first, last);
        for (int k = 0; k < 4; ++k) {
            chunkC[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(chunkC[k]) +
                                                  std::uint32_t(kChunkRows) *
                                                      static_cast<std::uint32_t>(B[k]));
        }
        for (int r = 0; r < rows; ++r) {
            if (first[r] > last[r]) continue;
            const int j = from + r;
            const int i0 = cx0 + first[r];
            // Bit k: pixel i0 + k is covered (a run of at most 64).
            const std::uint64_t covered = (std::uint64_t(2) << (last[r] - first[r])) - 1;
            std::uint32_t* d = t.pixels + std::size_t(j) * std::size_t(t.width) + i0;
            if constexpr (F == Fetch::Texture) {
                // Eight texels at a time from i0 on, as the span loops fetch them.
                const i64 us = (st.U0 + j * st.Uy + i0 * st.Ux) >> 16;
                const i64 vs = (st.V0 + j * st.Vy + i0 * st.Vx) >> 16;
                __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(us)), laneU8);
                __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(vs)), laneV8);
                for (std::uint64_t run = covered; run; run >>= 8) {
                    const __mmask8 m8 = __mmask8(run);
                    const __m256i index =
                        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(uu, 16), stride8),
                                         _mm256_srai_epi32(vv, 16));
                    const __m256i src = fetch8(table, _mm256_maskz_mov_epi32(m8, index));
                    _mm256_mask_storeu_epi32(
                        d, m8, _mm256_adds_epu8(_mm256_maskz_loadu_epi32(m8, d), src));
                    uu = _mm256_add_epi32(uu, stepU8);
                    vv = _mm256_add_epi32(vv, stepV8);
                    d += 8;
                }
                continue;
            }
            // Fills and columns: sixteen pixels at a time from i0 on.
            __m512i vv = _mm512_setzero_si512();
            if constexpr (F == Fetch::Column) {
                const i64 vs = (st.V0 + j * st.Vy + i0 * st.Vx) >> 16;
                vv = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(vs)), laneV);
            }
            for (std::uint64_t run = covered; run; run >>= 16) {
                const __mmask16 m16 = __mmask16(run);
                __m512i src = colour;  // Colour
                if constexpr (F == Fetch::Column) {
                    const __m512i index = _mm512_maskz_srai_epi32(__mmask16(0xFFFF), vv, 16);
                    const __m512i low = _mm512_permutex2var_epi32(c0, index, c1);
                    const __m512i high = _mm512_permutex2var_epi32(c2, index, c3);
                    src = _mm512_mask_blend_epi32(_mm512_test_epi32_mask(index, upper), low, high);
                    vv = _mm512_add_epi32(vv, stepV);
                }
                _mm512_mask_storeu_epi32(d, m16,
                                         _mm512_adds_epu8(_mm512_maskz_loadu_epi32(m16, d), src));
                d += 16;
            }
        }
    }
}
#endif

}  // namespace

bool draw_block_add(const Target& target, const std::int64_t* x, const std::int64_t* y, int n,
                    std::int64_t j0, std::int64_t j1, const BlockSource& source) {
#if QM_SW_X86
    if (n < 3 || n > 4 || !block_rasteriser_available()) return false;
    i64 minX = x[0], maxX = x[0], minY = y[0], maxY = y[0];
    for (int k = 1; k < n; ++k) {
        minX = x[k] < minX ? x[k] : minX;
        maxX = x[k] > maxX ? x[k] : maxX;
        minY = y[k] < minY ? y[k] : minY;
        maxY = y[k] > maxY ? y[k] : maxY;
    }
    // Columns whose centre 256 i + 128 lies in [minX, maxX], on the frame.
    i64 cx0 = -floor_div256(-(minX - 128));
    i64 cx1 = floor_div256(maxX - 128);
    cx0 = cx0 < 0 ? 0 : cx0;
    cx1 = cx1 > target.width - 1 ? target.width - 1 : cx1;
    if (cx0 > cx1) return true;  // no centre inside: nothing is covered
    if (cx1 - cx0 >= kMaxBlockColumns) return false;
    const i64 lastColumn = cx0 + 16 * ((cx1 - cx0) / 16 + 1) - 1;  // of the lanes evaluated
    // Every lane value the row loop forms must fit in 32 bits (steps past the evaluated
    // rectangle of columns cx0 .. lastColumn and rows j0 .. j1 wrap, which lanes may, and are
    // never used). Over that rectangle a centre lies within Dx of every vertex across and Dy
    // down, and every edge spans at most the bounding box (Wx, Wy), so
    // |E_k| <= Dx Wy + Dy Wx + 1 bounds all four edges at once.
    const i64 Wx = maxX - minX, Wy = maxY - minY;
    if (Wx >= kMaxEdgeDelta || Wy >= kMaxEdgeDelta) return false;
    const i64 left = 256 * cx0 + 128, right = 256 * lastColumn + 128;
    const i64 top = 256 * j0 + 128, bottom = 256 * j1 + 128;
    const i64 Dx =
        std::max(std::max(right - minX, maxX - left), std::max(minX - left, left - maxX));
    const i64 Dy = std::max(std::max(bottom - minY, maxY - top), std::max(minY - top, top - maxY));
    if (Dx * Wy + Dy * Wx + 1 >= (i64(1) << 31)) return false;
    BlockEdges e;
    for (int k = 0; k < 4; ++k) {
        e.A[k] = e.B[k] = e.C[k] = 0;  // missing and horizontal edges: E = 0, always inside
        if (k >= n) continue;
        const int b = k + 1 < n ? k + 1 : 0;
        const i64 dx = x[b] - x[k], dy = y[b] - y[k];
        if (dy == 0) continue;            // the rows j0..j1 already obey it
        const i64 bias = dy < 0 ? 1 : 0;  // right edges: strictly inside
        e.A[k] = std::int32_t(256 * dy);
        e.B[k] = std::int32_t(-256 * dx);
        e.C[k] = std::int32_t((left - x[k]) * dy - (top - y[k]) * dx - bias);
    }
    e.cx0 = int(cx0), e.cx1 = int(cx1), e.j0 = int(j0), e.j1 = int(j1);
    draw_block_edges(target, e, source);
    return true;
#else
    (void)target, (void)x, (void)y, (void)n, (void)j0, (void)j1, (void)source;
    return false;
#endif
}

void draw_block_edges(const Target& target, const BlockEdges& e, const BlockSource& source) {
#if QM_SW_X86
    if (!source.table) {
        draw_rows<Fetch::Colour>(target, e.C, e.A, e.B, e.cx0, e.cx1, e.j0, e.j1, source);
    } else if (source.steps.Ux == 0 && source.steps.Uy == 0 && source.stride <= 64) {
        draw_rows<Fetch::Column>(target, e.C, e.A, e.B, e.cx0, e.cx1, e.j0, e.j1, source);
    } else {
        draw_rows<Fetch::Texture>(target, e.C, e.A, e.B, e.cx0, e.cx1, e.j0, e.j1, source);
    }
#else
    (void)target, (void)e, (void)source;
#endif
}

bool block_rasteriser_available() {
#if QM_SW_X86
    return g_enabled && has_avx512();
#else
    return false;
#endif
}

void set_block_rasteriser(bool enabled) {
    g_enabled = enabled;
}

}  // namespace sw
