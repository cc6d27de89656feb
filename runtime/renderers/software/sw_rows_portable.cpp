// sw_rows_portable.cpp - the row loops in plain C++ for every blend mode: the path every processor
// runs, and the loops of the opaque and mixed blends on every path. Additive runs take two pixels
// at a time, added in one 64-bit word; the other blends one.
#include <algorithm>
#include <cstring>

#include "runtime/renderers/software/sw_rows.h"

namespace sw {
namespace {

// One lane, the vector interface of sw_rows.h.
template <BlendMode M>
struct Scalar {
    static constexpr int kLanes = 1;
    using I = std::uint32_t;

    static I set1(std::uint32_t x) { return x; }
    static I ramp(std::int32_t) { return 0; }
    static I add(I a, I b) { return a + b; }
    template <bool Clamp>
    static I index(I u, I v, I clampMax, I multiplier) {
        std::int32_t tu = std::int32_t(u) >> 16, tv = std::int32_t(v) >> 16;
        if (Clamp) {
            tu = std::min(std::max(tu, 0), std::int32_t(clampMax >> 16));
            tv = std::min(std::max(tv, 0), std::int32_t(clampMax & 0xFFFF));
        }
        return std::uint32_t(tu * std::int32_t(multiplier >> 16) + tv);
    }
    static I fetch(const std::uint32_t* table, I index) { return table[index]; }
    static I keep(I src, int) { return src; }
    static void put(std::uint32_t* dst, I src, std::uint32_t w8) {
        if constexpr (M == BlendMode::Add) {
            *dst = add_saturate(*dst, src);
        } else if constexpr (M == BlendMode::Mix) {
            *dst = mix(*dst, src, w8);
        } else {
            *dst = src;
        }
    }
};

// Two lanes of plain integers, the vector interface of sw_rows.h for additive blending.
struct Pair {
    static constexpr int kLanes = 2;
    struct I {
        std::uint32_t lane[2];
    };
    using One = Scalar<BlendMode::Add>;

    static I set1(std::uint32_t x) { return {{x, x}}; }
    static I ramp(std::int32_t step) { return {{0, std::uint32_t(step)}}; }
    static I add(I a, I b) { return {{a.lane[0] + b.lane[0], a.lane[1] + b.lane[1]}}; }
    template <bool Clamp>
    static I index(I u, I v, I clampMax, I multiplier) {
        return {{One::index<Clamp>(u.lane[0], v.lane[0], clampMax.lane[0], multiplier.lane[0]),
                 One::index<Clamp>(u.lane[1], v.lane[1], clampMax.lane[1], multiplier.lane[1])}};
    }
    static I fetch(const std::uint32_t* table, I index) {
        return {{table[index.lane[0]], table[index.lane[1]]}};
    }
    static I keep(I src, int n) { return {{src.lane[0], n > 1 ? src.lane[1] : 0u}}; }
    static void put(std::uint32_t* dst, I src, std::uint32_t) {
        std::uint64_t d = 0, s = 0;
        std::memcpy(&d, dst, sizeof d);
        std::memcpy(&s, src.lane, sizeof s);
        d = add_saturate(d, s);
        std::memcpy(dst, &d, sizeof d);
    }
};

constexpr RowLoops kOpaque = loops_of<Scalar<BlendMode::Opaque>>();
constexpr RowLoops kAdd = loops_of<Pair>();
constexpr RowLoops kMix = loops_of<Scalar<BlendMode::Mix>>();

}  // namespace

const RowLoops* portable_loops(BlendMode mode) {
    return mode == BlendMode::Add ? &kAdd : mode == BlendMode::Mix ? &kMix : &kOpaque;
}

}  // namespace sw
