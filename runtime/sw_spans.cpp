// sw_spans.cpp - the span loops: portable versions, and SSE2 for the additive ones on x86.
#include "runtime/sw_spans.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define QM_SW_SSE2 1
#endif

namespace sw {

namespace {

template <BlendMode M>
void fill_portable(std::uint32_t* dst, int n, std::uint32_t src, const BlendOp& op) {
    for (int k = 0; k < n; ++k) {
        if constexpr (M == BlendMode::Opaque) {
            dst[k] = src;
        } else if constexpr (M == BlendMode::Add) {
            dst[k] = add_saturate(dst[k], src);
        } else {
            dst[k] = mix(dst[k], src, op.w8);
        }
    }
}

template <BlendMode M>
void texture_portable(std::uint32_t* dst, int n, const std::uint32_t* table, int texWidth,
                      std::int32_t u, std::int32_t du, std::int32_t v, std::int32_t dv,
                      const BlendOp& op) {
    for (int k = 0; k < n; ++k, u += du, v += dv) {
        const std::uint32_t s = table[(v >> 16) * texWidth + (u >> 16)];
        if constexpr (M == BlendMode::Opaque) {
            dst[k] = s;
        } else if constexpr (M == BlendMode::Add) {
            dst[k] = add_saturate(dst[k], s);
        } else {
            dst[k] = mix(dst[k], s, op.w8);
        }
    }
}

#if QM_SW_SSE2
// Additive fill, four pixels per step with unaligned loads and stores.
void fill_add_sse2(std::uint32_t* dst, int n, std::uint32_t src) {
    const __m128i s = _mm_set1_epi32(static_cast<int>(src));
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(dst + k);
        _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), s));
    }
    for (; k < n; ++k) {
        dst[k] = static_cast<std::uint32_t>(
            _mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(dst[k])), s)));
    }
}

// Additive textured span: texel fetches are scalar, the adds four pixels at a time.
void texture_add_sse2(std::uint32_t* dst, int n, const std::uint32_t* table, int texWidth,
                      std::int32_t u, std::int32_t du, std::int32_t v, std::int32_t dv) {
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const std::uint32_t s0 = table[(v >> 16) * texWidth + (u >> 16)];
        const std::uint32_t s1 = table[((v + dv) >> 16) * texWidth + ((u + du) >> 16)];
        const std::uint32_t s2 = table[((v + 2 * dv) >> 16) * texWidth + ((u + 2 * du) >> 16)];
        const std::uint32_t s3 = table[((v + 3 * dv) >> 16) * texWidth + ((u + 3 * du) >> 16)];
        u += 4 * du;
        v += 4 * dv;
        const __m128i s = _mm_setr_epi32(static_cast<int>(s0), static_cast<int>(s1),
                                         static_cast<int>(s2), static_cast<int>(s3));
        __m128i* p = reinterpret_cast<__m128i*>(dst + k);
        _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), s));
    }
    for (; k < n; ++k, u += du, v += dv) {
        const std::uint32_t s = table[(v >> 16) * texWidth + (u >> 16)];
        dst[k] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(
            _mm_cvtsi32_si128(static_cast<int>(dst[k])), _mm_cvtsi32_si128(static_cast<int>(s)))));
    }
}
#endif

}  // namespace

void fill_span(std::uint32_t* dst, int n, std::uint32_t src, const BlendOp& op) {
    switch (op.mode) {
        case BlendMode::Opaque:
            fill_portable<BlendMode::Opaque>(dst, n, src, op);
            break;
        case BlendMode::Add:
#if QM_SW_SSE2
            fill_add_sse2(dst, n, src);
#else
            fill_portable<BlendMode::Add>(dst, n, src, op);
#endif
            break;
        case BlendMode::Mix:
            fill_portable<BlendMode::Mix>(dst, n, src, op);
            break;
    }
}

void texture_span(std::uint32_t* dst, int n, const std::uint32_t* table, int texWidth,
                  std::int32_t u, std::int32_t du, std::int32_t v, std::int32_t dv,
                  const BlendOp& op) {
    switch (op.mode) {
        case BlendMode::Opaque:
            texture_portable<BlendMode::Opaque>(dst, n, table, texWidth, u, du, v, dv, op);
            break;
        case BlendMode::Add:
#if QM_SW_SSE2
            texture_add_sse2(dst, n, table, texWidth, u, du, v, dv);
#else
            texture_portable<BlendMode::Add>(dst, n, table, texWidth, u, du, v, dv, op);
#endif
            break;
        case BlendMode::Mix:
            texture_portable<BlendMode::Mix>(dst, n, table, texWidth, u, du, v, dv, op);
            break;
    }
}

}  // namespace sw
