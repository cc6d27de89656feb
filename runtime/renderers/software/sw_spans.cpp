// sw_spans.cpp - the span loops: portable versions, SSE2, AVX2 and AVX-512 ones for additive
// blending.
//
// Measured on the stroke workload, AVX2's gather (eight texels in one instruction) beats eight
// scalar fetches; without AVX2 the fetches are scalar and only the adds are vectorised. Steps
// are never taken past a span's last pixel in scalar code, so no position leaves its range;
// vector lanes past the end wrap harmlessly (lane arithmetic is defined) and are masked off.
#include "runtime/renderers/software/sw_spans.h"

#include "runtime/renderers/software/sw_blend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QM_SW_X86 1
#endif

namespace sw {

namespace {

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
void fill_portable(const Span* spans, int count, const SpanSource& src) {
    for (const Span* s = spans; s != spans + count; ++s) {
        for (int k = 0; k < s->n; ++k) s->dst[k] = blend_one<M>(s->dst[k], src.colour, src.w8);
    }
}

template <BlendMode M>
void texture_portable(const Span* spans, int count, const SpanSource& src) {
    for (const Span* s = spans; s != spans + count; ++s) {
        std::int32_t u = s->u, v = s->v;
        for (int k = 0; k < s->n; ++k) {
            const std::uint32_t t = src.table[(u >> 16) * src.stride + (v >> 16)];
            s->dst[k] = blend_one<M>(s->dst[k], t, src.w8);
            if (k + 1 < s->n) u += src.du, v += src.dv;
        }
    }
}

template <BlendMode M>
void column_portable(const Span* spans, int count, const SpanSource& src) {
    for (const Span* s = spans; s != spans + count; ++s) {
        std::int32_t v = s->v;
        for (int k = 0; k < s->n; ++k) {
            s->dst[k] = blend_one<M>(s->dst[k], src.table[v >> 16], src.w8);
            if (k + 1 < s->n) v += src.dv;
        }
    }
}

#if QM_SW_X86
// Saturating add of one source pixel to one frame pixel.
inline std::uint32_t add1(std::uint32_t d, std::uint32_t s) {
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(
        _mm_cvtsi32_si128(static_cast<int>(d)), _mm_cvtsi32_si128(static_cast<int>(s)))));
}

// Four fetched sources added to four frame pixels.
inline void add4(std::uint32_t* dst, std::uint32_t s0, std::uint32_t s1, std::uint32_t s2,
                 std::uint32_t s3) {
    const __m128i s = _mm_setr_epi32(static_cast<int>(s0), static_cast<int>(s1),
                                     static_cast<int>(s2), static_cast<int>(s3));
    __m128i* p = reinterpret_cast<__m128i*>(dst);
    _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), s));
}

void fill_add_sse2(const Span* spans, int count, const SpanSource& src) {
    const __m128i c = _mm_set1_epi32(static_cast<int>(src.colour));
    for (const Span* s = spans; s != spans + count; ++s) {
        std::uint32_t* dst = s->dst;
        int k = 0;
        for (; k + 4 <= s->n; k += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(dst + k);
            _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), c));
        }
        for (; k < s->n; ++k) dst[k] = add1(dst[k], src.colour);
    }
}

// Texel fetches are scalar, the adds four pixels at a time.
void texture_add_sse2(const Span* spans, int count, const SpanSource& src) {
    const std::uint32_t* table = src.table;
    const std::int32_t stride = src.stride, du = src.du, dv = src.dv;
    for (const Span* s = spans; s != spans + count; ++s) {
        std::uint32_t* dst = s->dst;
        const int n = s->n;
        std::int32_t u = s->u, v = s->v;
        int k = 0;
        for (; k + 4 <= n; k += 4) {
            add4(dst + k, table[(u >> 16) * stride + (v >> 16)],
                 table[((u + du) >> 16) * stride + ((v + dv) >> 16)],
                 table[((u + 2 * du) >> 16) * stride + ((v + 2 * dv) >> 16)],
                 table[((u + 3 * du) >> 16) * stride + ((v + 3 * dv) >> 16)]);
            if (k + 4 < n) u += 4 * du, v += 4 * dv;
        }
        for (; k < n; ++k) {
            dst[k] = add1(dst[k], table[(u >> 16) * stride + (v >> 16)]);
            if (k + 1 < n) u += du, v += dv;
        }
    }
}

void column_add_sse2(const Span* spans, int count, const SpanSource& src) {
    const std::uint32_t* column = src.table;
    const std::int32_t dv = src.dv;
    for (const Span* s = spans; s != spans + count; ++s) {
        std::uint32_t* dst = s->dst;
        const int n = s->n;
        std::int32_t v = s->v;
        int k = 0;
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
}

#define QM_SW_AVX2 __attribute__((target("avx2")))

// Lanes 0..7 that are below n, as an AVX2 mask.
QM_SW_AVX2 __m256i first_lanes(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Lane k holds k * step (wrapping, as lanes do).
QM_SW_AVX2 __m256i lane_steps(std::int32_t step) {
    return _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step));
}

QM_SW_AVX2 __m256i times8(std::int32_t step) {
    return _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(step)));
}

// dst[0..7] += s (saturating) for the lanes in mask; every lane when n >= 8.
QM_SW_AVX2 void add8(std::uint32_t* dst, __m256i s) {
    __m256i* p = reinterpret_cast<__m256i*>(dst);
    _mm256_storeu_si256(p, _mm256_adds_epu8(_mm256_loadu_si256(p), s));
}
QM_SW_AVX2 void add_masked(std::uint32_t* dst, __m256i s, __m256i mask) {
    int* p = reinterpret_cast<int*>(dst);
    _mm256_maskstore_epi32(p, mask, _mm256_adds_epu8(_mm256_maskload_epi32(p, mask), s));
}

// Pixels k..k+7 of a span of n: adds the texels at index, one gather. The span's last, partial
// group masks its gather, load and store, so nothing past the span is touched; false once the
// span is done.
QM_SW_AVX2 inline bool gather_add_group(std::uint32_t* dst, int k, int n, const int* base,
                                        __m256i index) {
    if (k + 8 > n) {
        if (k < n) {
            const __m256i mask = first_lanes(n - k);
            add_masked(dst + k,
                       _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, index, mask, 4),
                       mask);
        }
        return false;
    }
    add8(dst + k, _mm256_i32gather_epi32(base, index, 4));
    return true;
}

QM_SW_AVX2 void fill_add_avx2(const Span* spans, int count, const SpanSource& src) {
    const __m256i c = _mm256_set1_epi32(static_cast<int>(src.colour));
    for (const Span* s = spans; s != spans + count; ++s) {
        int k = 0;
        for (; k + 8 <= s->n; k += 8) add8(s->dst + k, c);
        if (k < s->n) add_masked(s->dst + k, c, first_lanes(s->n - k));
    }
}

// Eight texel indices computed at once, one gather, one add.
QM_SW_AVX2 void texture_add_avx2(const Span* spans, int count, const SpanSource& src) {
    const __m256i laneU = lane_steps(src.du), laneV = lane_steps(src.dv);
    const __m256i stepU = times8(src.du), stepV = times8(src.dv);
    const __m256i stride = _mm256_set1_epi32(src.stride);
    const int* base = reinterpret_cast<const int*>(src.table);
    for (const Span* s = spans; s != spans + count; ++s) {
        __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(s->u), laneU);
        __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(s->v), laneV);
        for (int k = 0;; k += 8) {
            const __m256i index = _mm256_add_epi32(
                _mm256_mullo_epi32(_mm256_srai_epi32(uu, 16), stride), _mm256_srai_epi32(vv, 16));
            if (!gather_add_group(s->dst, k, s->n, base, index)) break;
            uu = _mm256_add_epi32(uu, stepU);
            vv = _mm256_add_epi32(vv, stepV);
        }
    }
}

QM_SW_AVX2 void column_add_avx2(const Span* spans, int count, const SpanSource& src) {
    const __m256i laneV = lane_steps(src.dv), stepV = times8(src.dv);
    const int* base = reinterpret_cast<const int*>(src.table);
    for (const Span* s = spans; s != spans + count; ++s) {
        __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(s->v), laneV);
        for (int k = 0;; k += 8) {
            if (!gather_add_group(s->dst, k, s->n, base, _mm256_srai_epi32(vv, 16))) break;
            vv = _mm256_add_epi32(vv, stepV);
        }
    }
}

// AVX-512 column spans: a column of up to 64 texels lives in four registers, and two-register
// permutes look sixteen pixels up at once, with no gather; k-masks make a span's last, partial
// step as cheap as a full one. The column's length is `stride`.
#define QM_SW_AVX512 __attribute__((target("avx512f,avx512bw")))

// Lanes 0..15 that are below n (none for n <= 0), as a k-mask.
QM_SW_AVX512 __mmask16 first_lanes16(int n) {
    return n >= 16 ? __mmask16(0xFFFF) : n <= 0 ? __mmask16(0) : __mmask16((1u << n) - 1);
}

void column_add_avx2(const Span* spans, int count, const SpanSource& src);

QM_SW_AVX512 void column_add_avx512(const Span* spans, int count, const SpanSource& src) {
    const std::uint32_t* column = src.table;
    const int length = src.stride;
    if (length > 64) {
        column_add_avx2(spans, count, src);
        return;
    }
    const __m512i c0 = _mm512_maskz_loadu_epi32(first_lanes16(length), column);
    const __m512i c1 = _mm512_maskz_loadu_epi32(first_lanes16(length - 16), column + 16);
    const __m512i c2 = _mm512_maskz_loadu_epi32(first_lanes16(length - 32), column + 32);
    const __m512i c3 = _mm512_maskz_loadu_epi32(first_lanes16(length - 48), column + 48);
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i laneV = _mm512_mullo_epi32(lane, _mm512_set1_epi32(src.dv));
    const __m512i stepV =
        _mm512_set1_epi32(static_cast<int>(16u * static_cast<std::uint32_t>(src.dv)));
    const __m512i upper = _mm512_set1_epi32(32);
    for (const Span* s = spans; s != spans + count; ++s) {
        __m512i vv = _mm512_add_epi32(_mm512_set1_epi32(s->v), laneV);
        for (int k = 0; k < s->n; k += 16) {
            const __mmask16 mask = first_lanes16(s->n - k);
            const __m512i index = _mm512_maskz_srai_epi32(__mmask16(0xFFFF), vv, 16);
            const __m512i low = _mm512_permutex2var_epi32(c0, index, c1);
            const __m512i high = _mm512_permutex2var_epi32(c2, index, c3);
            const __m512i texels =
                _mm512_mask_blend_epi32(_mm512_test_epi32_mask(index, upper), low, high);
            const __m512i d = _mm512_maskz_loadu_epi32(mask, s->dst + k);
            _mm512_mask_storeu_epi32(s->dst + k, mask, _mm512_adds_epu8(d, texels));
            vv = _mm512_add_epi32(vv, stepV);
        }
    }
}

bool has_avx512() {
    static const bool avx512 =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return avx512;
}

bool has_avx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

template <BlendMode M>
constexpr SpanLoops portable_loops() {
    return {fill_portable<M>, texture_portable<M>, column_portable<M>};
}

}  // namespace

SpanLoops span_loops_for(BlendMode mode) {
    switch (mode) {
        case BlendMode::Add:
#if QM_SW_X86
            if (has_avx2()) {
                return {fill_add_avx2, texture_add_avx2,
                        has_avx512() ? column_add_avx512 : column_add_avx2};
            }
            return {fill_add_sse2, texture_add_sse2, column_add_sse2};
#else
            return portable_loops<BlendMode::Add>();
#endif
        case BlendMode::Mix:
            return portable_loops<BlendMode::Mix>();
        default:
            return portable_loops<BlendMode::Opaque>();
    }
}

std::vector<AdditiveSpans> additive_span_sets() {
    std::vector<AdditiveSpans> sets = {{"portable", portable_loops<BlendMode::Add>()}};
#if QM_SW_X86
    sets.push_back({"sse2", {fill_add_sse2, texture_add_sse2, column_add_sse2}});
    if (has_avx2()) sets.push_back({"avx2", {fill_add_avx2, texture_add_avx2, column_add_avx2}});
    if (has_avx512()) {
        sets.push_back({"avx512 columns", {fill_add_avx2, texture_add_avx2, column_add_avx512}});
    }
#endif
    return sets;
}

}  // namespace sw
