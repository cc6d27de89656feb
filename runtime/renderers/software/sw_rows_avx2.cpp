// sw_rows_avx2.cpp - the additive row loops eight pixels at a time with AVX2, fetching texels
// with gathers. Compiled for AVX2 whatever the build's
// flags; sw_paths.cpp runs it only where the processor has AVX2.
#include "runtime/renderers/software/sw_raster.h"

#if defined(__x86_64__)
#include <immintrin.h>

// Everything from here to pop_options is built for the instruction set.
#pragma GCC push_options
#pragma GCC target("avx2")
#include "runtime/renderers/software/sw_rows.h"

namespace sw {
namespace {

// Eight lanes, the vector interface of sw_rows.h.
struct Avx2 {
    static constexpr int kLanes = 8;
    using I = __m256i;

    static I set1(std::uint32_t x) { return _mm256_set1_epi32(int(x)); }
    static I ramp(std::int32_t step) {
        return _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                  _mm256_set1_epi32(step));
    }
    static I add(I a, I b) { return _mm256_add_epi32(a, b); }
    // As Sse2::index: column and row as the halves of each lane, one multiply-add.
    template <bool Clamp>
    static I index(I u, I v, I clampMax, I multiplier) {
        I packed = _mm256_or_si256(_mm256_and_si256(u, _mm256_set1_epi32(int(0xFFFF0000u))),
                                   _mm256_srli_epi32(v, 16));
        if (Clamp) {
            packed = _mm256_min_epi16(_mm256_max_epi16(packed, _mm256_setzero_si256()), clampMax);
        }
        return _mm256_madd_epi16(packed, multiplier);
    }
    static I fetch(const std::uint32_t* table, I index) {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index, 4);
    }
    // The mask of the first n lanes (0 <= n <= 8) is eight words of a row of ones then zeros.
    static I keep(I src, int n) {
        alignas(32) static const std::int32_t kOnes[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                           0,  0,  0,  0,  0,  0,  0,  0};
        return _mm256_and_si256(
            src, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kOnes + 8 - n)));
    }
    static void put(std::uint32_t* dst, I src, std::uint32_t) {
        __m256i* p = reinterpret_cast<__m256i*>(dst);
        _mm256_storeu_si256(p, _mm256_adds_epu8(_mm256_loadu_si256(p), src));
    }
};

constexpr RowLoops kLoops = loops_of<Avx2>();

}  // namespace
#pragma GCC pop_options

const RowLoops* avx2_loops() {
    return &kLoops;
}

}  // namespace sw
#else
const sw::RowLoops* sw::avx2_loops() {
    return nullptr;
}
#endif
