// sw_rows_sse2.cpp - the additive row loops four pixels at a time with SSE2, which every x86-64
// processor has. Texels are fetched one by one: no gathers.
#include "runtime/renderers/software/sw_raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "runtime/renderers/software/sw_rows.h"

namespace sw {
namespace {

// Four lanes, the vector interface of sw_rows.h.
struct Sse2 {
    static constexpr int kLanes = 4;
    using I = __m128i;

    static I set1(std::uint32_t x) { return _mm_set1_epi32(int(x)); }
    static I ramp(std::int32_t step) {
        const std::uint32_t s = std::uint32_t(step);
        return _mm_setr_epi32(0, int(s), int(2 * s), int(3 * s));
    }
    static I add(I a, I b) { return _mm_add_epi32(a, b); }
    // Each lane's texel column in its upper 16 bits and row in its lower 16 (the 16.16 positions'
    // integer parts, which fit 16 bits signed), clamped as 16-bit halves when asked, so one
    // multiply-add gives column * stride + row.
    template <bool Clamp>
    static I index(I u, I v, I clampMax, I multiplier) {
        I packed =
            _mm_or_si128(_mm_and_si128(u, _mm_set1_epi32(int(0xFFFF0000u))), _mm_srli_epi32(v, 16));
        if (Clamp) packed = _mm_min_epi16(_mm_max_epi16(packed, _mm_setzero_si128()), clampMax);
        return _mm_madd_epi16(packed, multiplier);
    }
    static I fetch(const std::uint32_t* table, I index) {
        alignas(16) std::uint32_t k[4];  // unsigned: addressing needs no sign extension
        _mm_store_si128(reinterpret_cast<__m128i*>(k), index);
        return _mm_setr_epi32(int(table[k[0]]), int(table[k[1]]), int(table[k[2]]),
                              int(table[k[3]]));
    }
    // The mask of the first n lanes (0 <= n <= 4) is four words of a row of ones then zeros.
    static I keep(I src, int n) {
        alignas(16) static const std::int32_t kOnes[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
        return _mm_and_si128(src, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kOnes + 4 - n)));
    }
    static void put(std::uint32_t* dst, I src, std::uint32_t) {
        __m128i* p = reinterpret_cast<__m128i*>(dst);
        _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), src));
    }
};

constexpr RowLoops kLoops = loops_of<Sse2>();

}  // namespace

const RowLoops* sse2_loops() {
    return &kLoops;
}

}  // namespace sw
#else
const sw::RowLoops* sw::sse2_loops() {
    return nullptr;
}
#endif
