// sw_spans.cpp - the span loops: portable versions, SSE2 and AVX2 ones for additive blending.
//
// Measured on the stroke workload, AVX2's gather (eight texels in one instruction) beats eight
// scalar fetches; without AVX2 the fetches are scalar and only the adds are vectorised.
#include "runtime/sw_spans.h"

#include "runtime/sw_blend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Off x86 the macro stays undefined, which `#if` reads as 0, so only the portable loops are
// compiled and picked below.
#define QM_SW_X86 1
#endif

namespace sw {

namespace {

// The mode is fixed at compile time, so each instantiated loop has no per-pixel branch on it:
// Opaque overwrites, Add saturates, and any other mode mixes with weight w8.
template <BlendMode M>
std::uint32_t blend_one(std::uint32_t dst, std::uint32_t src, std::uint32_t w8) {
    if constexpr (M == BlendMode::Opaque) {
        return src;
    } else if constexpr (M == BlendMode::Add) {
        return add_saturate(dst, src);
    } else {
        return mix(dst, src, w8);
    }
}

template <BlendMode M>
void fill_portable(std::uint32_t* dst, int n, std::uint32_t src, std::uint32_t w8) {
    for (int k = 0; k < n; ++k) dst[k] = blend_one<M>(dst[k], src, w8);
}

// Steps are taken only between pixels, never past the last one, so no value leaves its range.
template <BlendMode M>
void texture_portable(std::uint32_t* dst, int n, const std::uint32_t* table, int stride,
                      std::int32_t u, std::int32_t du, std::int32_t v, std::int32_t dv,
                      std::uint32_t w8) {
    for (int k = 0; k < n; ++k) {
        // Tables are stored column by column, so u's integer part picks the column and v's the
        // row: u = 0x28000 (2.5), v = 0x10000 (1.0), stride 64 gives index 2 * 64 + 1 = 129.
        dst[k] = blend_one<M>(dst[k], table[(u >> 16) * stride + (v >> 16)], w8);
        if (k + 1 < n) u += du, v += dv;
    }
}

template <BlendMode M>
void column_portable(std::uint32_t* dst, int n, const std::uint32_t* column, std::int32_t v,
                     std::int32_t dv, std::uint32_t w8) {
    for (int k = 0; k < n; ++k) {
        // Only v moves; with v = 0x30000 and dv = 0x8000 the pixels read rows 3, 3, 4, 4, 5 and so
        // on.
        dst[k] = blend_one<M>(dst[k], column[v >> 16], w8);
        if (k + 1 < n) v += dv;
    }
}

#if QM_SW_X86
// Additive fill, four pixels per step.
void fill_add_sse2(std::uint32_t* dst, int n, std::uint32_t src, std::uint32_t) {
    // Every lane holds src. _mm_adds_epu8 saturates each byte on its own, so a channel of 0xF0
    // plus 0x20 becomes 0xFF instead of carrying into the next channel.
    const __m128i s = _mm_set1_epi32(static_cast<int>(src));
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(dst + k);
        // Unaligned load and store, because dst + k may sit at any 4-byte boundary.
        _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), s));
    }
    // The 0 to 3 leftover pixels go through lane 0 alone, so they get the same per-byte saturation
    // as the vector body.
    for (; k < n; ++k) {
        dst[k] = static_cast<std::uint32_t>(
            _mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(dst[k])), s)));
    }
}

// Saturating add of one source pixel to one frame pixel.
inline std::uint32_t add1(std::uint32_t d, std::uint32_t s) {
    // Scalar counterpart of add4, used for the tail pixels of the textured and column spans.
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(
        _mm_cvtsi32_si128(static_cast<int>(d)), _mm_cvtsi32_si128(static_cast<int>(s)))));
}

// Four fetched sources added to four frame pixels.
inline void add4(std::uint32_t* dst, std::uint32_t s0, std::uint32_t s1, std::uint32_t s2,
                 std::uint32_t s3) {
    // setr puts s0 in the lowest lane, so s0 meets dst[0] and s3 meets dst[3].
    const __m128i s = _mm_setr_epi32(static_cast<int>(s0), static_cast<int>(s1),
                                     static_cast<int>(s2), static_cast<int>(s3));
    __m128i* p = reinterpret_cast<__m128i*>(dst);
    _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), s));
}

// Additive textured span: texel fetches are scalar, the adds four pixels at a time.
void texture_add_sse2(std::uint32_t* dst, int n, const std::uint32_t* table, int stride,
                      std::int32_t u, std::int32_t du, std::int32_t v, std::int32_t dv,
                      std::uint32_t) {
    int k = 0;
    // With n = 6, the first group fetches pixels 0 to 3 and then steps u and v by 4 because 4 < 6.
    // The tail then draws pixels 4 and 5, stepping once between them.
    for (; k + 4 <= n; k += 4) {
        const std::uint32_t s0 = table[(u >> 16) * stride + (v >> 16)];
        // Each offset names a pixel of this group, all below n, so the caller's bounds on every
        // u_k and v_k cover these sums.
        const std::uint32_t s1 = table[((u + du) >> 16) * stride + ((v + dv) >> 16)];
        const std::uint32_t s2 = table[((u + 2 * du) >> 16) * stride + ((v + 2 * dv) >> 16)];
        const std::uint32_t s3 = table[((u + 3 * du) >> 16) * stride + ((v + 3 * dv) >> 16)];
        add4(dst + k, s0, s1, s2, s3);
        if (k + 4 < n) u += 4 * du, v += 4 * dv;  // never a step past the last pixel
    }
    for (; k < n; ++k) {
        dst[k] = add1(dst[k], table[(u >> 16) * stride + (v >> 16)]);
        if (k + 1 < n) u += du, v += dv;
    }
}

void column_add_sse2(std::uint32_t* dst, int n, const std::uint32_t* column, std::int32_t v,
                     std::int32_t dv, std::uint32_t) {
    int k = 0;
    // Same grouping as the textured span, with only v stepping.
    for (; k + 4 <= n; k += 4) {
        add4(dst + k, column[v >> 16], column[(v + dv) >> 16], column[(v + 2 * dv) >> 16],
             column[(v + 3 * dv) >> 16]);
        if (k + 4 < n) v += 4 * dv;
    }
    for (; k < n; ++k) {
        dst[k] = add1(dst[k], column[v >> 16]);
        if (k + 1 < n) v += dv;
    }
}

// Lanes 0..7 that are below n, as an AVX2 mask.
__attribute__((target("avx2"))) __m256i first_lanes(int n) {
    // A lane is all ones where n > lane, so n - k = 3 sets lanes 0, 1 and 2. The masked AVX2 moves
    // look only at each lane's top bit.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

__attribute__((target("avx2"))) void fill_add_avx2(std::uint32_t* dst, int n, std::uint32_t src,
                                                   std::uint32_t) {
    const __m256i s = _mm256_set1_epi32(static_cast<int>(src));
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(dst + k);
        _mm256_storeu_si256(p, _mm256_adds_epu8(_mm256_loadu_si256(p), s));
    }
    if (k < n) {
        int* p = reinterpret_cast<int*>(dst + k);
        const __m256i mask = first_lanes(n - k);
        // Masked-off lanes are neither read nor written, so the tail never touches memory past dst
        // + n - 1.
        _mm256_maskstore_epi32(p, mask, _mm256_adds_epu8(_mm256_maskload_epi32(p, mask), s));
    }
}

// Additive textured span with AVX2: eight texel indices computed at once, one gather, one add.
// The last, partial group masks its gather, load and store, so nothing past the span is touched.
// Lane arithmetic wraps (it is defined for vectors); only lanes below n are ever used.
__attribute__((target("avx2"))) void texture_add_avx2(std::uint32_t* dst, int n,
                                                      const std::uint32_t* table, int stride,
                                                      std::int32_t u, std::int32_t du,
                                                      std::int32_t v, std::int32_t dv,
                                                      std::uint32_t) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Lane i starts at u + i * du: u = 0x10000, du = 0x8000 gives 1.0, 1.5, 2.0 and so on up to
    // 4.5.
    __m256i uu =
        _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(du)));
    __m256i vv =
        _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dv)));
    // The product is formed in unsigned arithmetic, so 8 * du stays defined even where it would
    // leave int32's range. The lane adds then wrap in the same way.
    const __m256i stepU = _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(du)));
    const __m256i stepV = _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(dv)));
    const __m256i rows = _mm256_set1_epi32(stride);
    const int* base = reinterpret_cast<const int*>(table);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        // Same index formula as the portable loop; the arithmetic shift keeps the integer part of
        // each 16.16 lane.
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(uu, 16), rows),
                                               _mm256_srai_epi32(vv, 16));
        // Scale 4 because the indices count 4-byte table entries, not bytes.
        const __m256i s = _mm256_i32gather_epi32(base, index, 4);
        __m256i* p = reinterpret_cast<__m256i*>(dst + k);
        _mm256_storeu_si256(p, _mm256_adds_epu8(_mm256_loadu_si256(p), s));
        // The vectors step after every full group, so on reaching the tail lane i already holds
        // pixel k + i.
        uu = _mm256_add_epi32(uu, stepU);
        vv = _mm256_add_epi32(vv, stepV);
    }
    if (k < n) {
        const __m256i mask = first_lanes(n - k);
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(uu, 16), rows),
                                               _mm256_srai_epi32(vv, 16));
        // Lanes outside the mask keep the zero from setzero, and their addresses are not read.
        const __m256i s = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, index, mask, 4);
        int* p = reinterpret_cast<int*>(dst + k);
        _mm256_maskstore_epi32(p, mask, _mm256_adds_epu8(_mm256_maskload_epi32(p, mask), s));
    }
}

// The column variant of the above.
__attribute__((target("avx2"))) void column_add_avx2(std::uint32_t* dst, int n,
                                                     const std::uint32_t* column, std::int32_t v,
                                                     std::int32_t dv, std::uint32_t) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i vv =
        _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dv)));
    const __m256i stepV = _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(dv)));
    const int* base = reinterpret_cast<const int*>(column);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        // Column samples need no stride: the row number alone is the index.
        const __m256i s = _mm256_i32gather_epi32(base, _mm256_srai_epi32(vv, 16), 4);
        __m256i* p = reinterpret_cast<__m256i*>(dst + k);
        _mm256_storeu_si256(p, _mm256_adds_epu8(_mm256_loadu_si256(p), s));
        vv = _mm256_add_epi32(vv, stepV);
    }
    if (k < n) {
        const __m256i mask = first_lanes(n - k);
        const __m256i s = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base,
                                                      _mm256_srai_epi32(vv, 16), mask, 4);
        int* p = reinterpret_cast<int*>(dst + k);
        _mm256_maskstore_epi32(p, mask, _mm256_adds_epu8(_mm256_maskload_epi32(p, mask), s));
    }
}

bool has_avx2() {
    // The processor query runs once, on the first call; later calls return the stored answer.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

}  // namespace

// Add takes the AVX2 loop when the processor has it, otherwise the SSE2 one; the w8 argument is
// ignored by both. Mix always takes the portable loop.
FillSpan fill_span_for(BlendMode mode) {
    switch (mode) {
        case BlendMode::Add:
#if QM_SW_X86
            return has_avx2() ? fill_add_avx2 : fill_add_sse2;
#else
            return fill_portable<BlendMode::Add>;
#endif
        case BlendMode::Mix:
            return fill_portable<BlendMode::Mix>;
        default:
            // Every mode other than Add and Mix, Opaque included, gets the loop that overwrites
            // the pixel with the source.
            return fill_portable<BlendMode::Opaque>;
    }
}

TextureSpan texture_span_for(BlendMode mode) {
    switch (mode) {
        case BlendMode::Add:
#if QM_SW_X86
            // Same choice as for fills, with the textured loops.
            return has_avx2() ? texture_add_avx2 : texture_add_sse2;
#else
            return texture_portable<BlendMode::Add>;
#endif
        case BlendMode::Mix:
            return texture_portable<BlendMode::Mix>;
        default:
            return texture_portable<BlendMode::Opaque>;
    }
}

ColumnSpan column_span_for(BlendMode mode) {
    switch (mode) {
        case BlendMode::Add:
#if QM_SW_X86
            // Same choice again, with the column loops.
            return has_avx2() ? column_add_avx2 : column_add_sse2;
#else
            return column_portable<BlendMode::Add>;
#endif
        case BlendMode::Mix:
            return column_portable<BlendMode::Mix>;
        default:
            return column_portable<BlendMode::Opaque>;
    }
}

std::vector<AdditiveSpans> additive_span_sets() {
    // The portable set always comes first; the others follow in order of width.
    std::vector<AdditiveSpans> sets = {{"portable", fill_portable<BlendMode::Add>,
                                        texture_portable<BlendMode::Add>,
                                        column_portable<BlendMode::Add>}};
#if QM_SW_X86
    sets.push_back({"sse2", fill_add_sse2, texture_add_sse2, column_add_sse2});
    // AVX2 is listed only when the processor reports it, so a test that runs every set never
    // executes an instruction the processor lacks.
    if (has_avx2()) sets.push_back({"avx2", fill_add_avx2, texture_add_avx2, column_add_avx2});
#endif
    return sets;
}

}  // namespace sw
