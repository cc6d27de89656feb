// sw_rows_avx512.cpp - the additive row loops sixteen pixels at a time with AVX-512 (F and BW),
// fetching texels with gathers.
// Compiled for AVX-512 whatever the build's flags; sw_paths.cpp runs it only where the processor
// has it.
#include "runtime/renderers/software/sw_raster.h"

#if defined(__x86_64__)
#include <immintrin.h>

// Everything from here to pop_options is built for the instruction set.
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#include "runtime/renderers/software/sw_rows.h"

namespace sw {
namespace {

// Sixteen lanes, the vector interface of sw_rows.h.
struct Avx512 {
    static constexpr int kLanes = 16;
    using I = __m512i;

    static I set1(std::uint32_t x) { return _mm512_set1_epi32(int(x)); }
    static I ramp(std::int32_t step) {
        return _mm512_mullo_epi32(
            _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
            _mm512_set1_epi32(step));
    }
    static I add(I a, I b) { return _mm512_add_epi32(a, b); }
    // As Sse2::index: column and row as the halves of each lane, one multiply-add. (The shift and
    // the gather are written masked: GCC 12 warns of the unmasked ones' undefined pass-through.)
    template <bool Clamp>
    static I index(I u, I v, I clampMax, I multiplier) {
        I packed = _mm512_or_si512(_mm512_and_si512(u, _mm512_set1_epi32(int(0xFFFF0000u))),
                                   _mm512_maskz_srli_epi32(__mmask16(0xFFFF), v, 16));
        if (Clamp) {
            packed = _mm512_min_epi16(_mm512_max_epi16(packed, _mm512_setzero_si512()), clampMax);
        }
        return _mm512_madd_epi16(packed, multiplier);
    }
    static I fetch(const std::uint32_t* table, I index) {
        return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), __mmask16(0xFFFF), index, table,
                                           4);
    }
    static I keep(I src, int n) {
        return _mm512_maskz_mov_epi32(n >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << n) - 1u), src);
    }
    static void put(std::uint32_t* dst, I src, std::uint32_t) {
        _mm512_storeu_si512(dst, _mm512_adds_epu8(_mm512_loadu_si512(dst), src));
    }
};

constexpr RowLoops kLoops = loops_of<Avx512>();

}  // namespace
#pragma GCC pop_options

const RowLoops* avx512_loops() {
    return &kLoops;
}

}  // namespace sw
#else
const sw::RowLoops* sw::avx512_loops() {
    return nullptr;
}
#endif
