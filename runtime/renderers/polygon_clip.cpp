// polygon_clip.cpp - cutting polygons to the square both renderers draw in (polygon_clip.h).
//
// The polygon is cut side by side (Sutherland-Hodgman). Each vertex of the polygon being cut
// remembers the line its outgoing edge lies on: an edge of the original polygon or a side of the
// square. A crossing is always worked out from that line, never from vertices made by an earlier
// cut, so no error builds up: on an original edge it is the exact crossing of the line through
// the edge's snapped end points, rounded once; on a side of the square it is a corner. Snapped
// coordinates are integers of up to 1033 bits (the largest double times 256), held exactly in
// BigInt, whose products and sums need at most 2070 bits.
#include "runtime/renderers/polygon_clip.h"

#include <algorithm>

namespace {

using i64 = std::int64_t;

// An integer of up to 68 * 32 bits: sign and magnitude, limbs lowest first.
class BigInt {
  public:
    BigInt() = default;
    explicit BigInt(i64 v) : negative_(v < 0) {
        std::uint64_t m = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
        for (; m; m >>= 32) limb_[size_++] = std::uint32_t(m);
    }

    // round(v * 256), halves to even, for a finite v.
    static BigInt snapped(double v) {
        if (std::fabs(v) < 17592186044416.0) {  // 2^44: v * 256 < 2^52 is exact, as is rounding
            return BigInt(i64(std::nearbyint(v * 256.0)));
        }
        // v * 256 is an integer: the 53-bit mantissa moved left.
        int exponent = 0;
        const double fraction = std::frexp(std::fabs(v), &exponent);
        BigInt r = BigInt(i64(std::ldexp(fraction, 53))) * power_of_two(exponent - 53 + 8);
        r.negative_ = v < 0;
        return r;
    }

    int sign() const { return size_ == 0 ? 0 : negative_ ? -1 : 1; }

    friend BigInt operator+(const BigInt& a, const BigInt& b) {
        if (a.negative_ == b.negative_) return add_magnitudes(a, b, a.negative_);
        return compare_magnitudes(a, b) >= 0 ? subtract_magnitudes(a, b, a.negative_)
                                             : subtract_magnitudes(b, a, b.negative_);
    }
    friend BigInt operator-(const BigInt& a, const BigInt& b) {
        BigInt negated = b;
        negated.negative_ = !b.negative_ && b.size_ > 0;
        return a + negated;
    }
    friend BigInt operator*(const BigInt& a, const BigInt& b) {
        BigInt r;
        if (a.size_ == 0 || b.size_ == 0) return r;
        r.size_ = a.size_ + b.size_;
        std::fill(r.limb_, r.limb_ + r.size_, 0u);
        for (int i = 0; i < a.size_; ++i) {
            std::uint64_t carry = 0;
            for (int j = 0; j < b.size_; ++j) {
                const std::uint64_t t =
                    std::uint64_t(a.limb_[i]) * b.limb_[j] + r.limb_[i + j] + carry;
                r.limb_[i + j] = std::uint32_t(t);
                carry = t >> 32;
            }
            r.limb_[i + b.size_] = std::uint32_t(carry);
        }
        r.negative_ = a.negative_ != b.negative_;
        r.trim();
        return r;
    }
    // Compares a with b.
    friend int compare(const BigInt& a, const BigInt& b) { return (a - b).sign(); }

    // The value as m * 2^exponent, m a double holding its top 96 bits (so within 2^-52 of it).
    double approximate(int& exponent) const {
        const int low = std::max(0, size_ - 3);
        double m = 0;
        for (int k = size_ - 1; k >= low; --k) m = m * 4294967296.0 + limb_[k];
        exponent = 32 * low;
        return negative_ ? -m : m;
    }

  private:
    static constexpr int kLimbs = 68;

    static BigInt power_of_two(int bits) {  // bits >= 0
        BigInt r;
        r.size_ = bits / 32 + 1;
        std::fill(r.limb_, r.limb_ + r.size_, 0u);
        r.limb_[bits / 32] = 1u << (bits % 32);
        return r;
    }
    void trim() {
        while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
        if (size_ == 0) negative_ = false;
    }
    static int compare_magnitudes(const BigInt& a, const BigInt& b) {
        if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
        for (int k = a.size_ - 1; k >= 0; --k) {
            if (a.limb_[k] != b.limb_[k]) return a.limb_[k] < b.limb_[k] ? -1 : 1;
        }
        return 0;
    }
    static BigInt add_magnitudes(const BigInt& a, const BigInt& b, bool negative) {
        BigInt r;
        std::uint64_t carry = 0;
        r.size_ = std::max(a.size_, b.size_);
        for (int k = 0; k < r.size_; ++k) {
            carry += std::uint64_t(k < a.size_ ? a.limb_[k] : 0) + (k < b.size_ ? b.limb_[k] : 0);
            r.limb_[k] = std::uint32_t(carry);
            carry >>= 32;
        }
        if (carry) r.limb_[r.size_++] = std::uint32_t(carry);
        r.negative_ = negative;
        r.trim();
        return r;
    }
    // |a| - |b| with |a| >= |b|, given the sign.
    static BigInt subtract_magnitudes(const BigInt& a, const BigInt& b, bool negative) {
        BigInt r;
        std::int64_t borrow = 0;
        r.size_ = a.size_;
        for (int k = 0; k < a.size_; ++k) {
            std::int64_t d = std::int64_t(a.limb_[k]) - (k < b.size_ ? b.limb_[k] : 0) - borrow;
            borrow = d < 0;
            r.limb_[k] = std::uint32_t(d + (borrow << 32));
        }
        r.negative_ = negative;
        r.trim();
        return r;
    }

    std::uint32_t limb_[kLimbs];
    int size_ = 0;
    bool negative_ = false;
};

// Coordinates far beyond the square are held as this, which keeps them outside it.
constexpr i64 kFar = i64(1) << 40;
constexpr i64 kSide = i64(kClipReach) * 256;  // the square's half side, in 1/256 pixel units

// round(n / d), halves to even, for d > 0; kFar with the sign when beyond it.
i64 round_quotient(const BigInt& n, const BigInt& d) {
    int en = 0, ed = 0;
    const double mn = n.approximate(en), md = d.approximate(ed);
    const double estimate = std::ldexp(mn / md, en - ed);
    if (!(std::fabs(estimate) < double(kFar) * 2)) return estimate < 0 ? -kFar : kFar;
    // The estimate is within 2^-50 of the quotient relatively, so off its floor by at most one.
    i64 q = i64(std::floor(estimate));
    BigInt r = n - BigInt(q) * d;
    while (r.sign() < 0) --q, r = r + d;
    while (compare(r, d) >= 0) ++q, r = r - d;
    const int half = compare(r + r, d);
    if (half > 0 || (half == 0 && (q & 1))) ++q;
    return std::max(-kFar, std::min(kFar, q));
}

// A vertex of the polygon being cut: where it lies (snapped, held as kFar beyond it) and the line
// its outgoing edge lies on: 0..n-1, the original edge from that vertex; -1 - s, side s.
struct Vertex {
    i64 c[2];
    int line;
};

// Side s of the square: axis s / 2 (0: x, 1: y), bounding from below for even s.
bool inside(const Vertex& v, int s) {
    const i64 c = v.c[s / 2];
    return s % 2 == 0 ? c >= -kSide : c <= kSide;
}

}  // namespace

int clip_polygon(const double* x, const double* y, int n, SnappedPoint* out) {
    if (n < 3 || n > 4) return 0;
    BigInt big[4][2];
    Vertex a[kMaxClippedVertices], b[kMaxClippedVertices];
    for (int k = 0; k < n; ++k) {
        big[k][0] = BigInt::snapped(x[k]);
        big[k][1] = BigInt::snapped(y[k]);
        for (int axis = 0; axis < 2; ++axis) {
            const double v = axis == 0 ? x[k] : y[k];
            a[k].c[axis] = std::fabs(v) <= 2 * kClipReach ? snap_to_256th(v) : v < 0 ? -kFar : kFar;
        }
        a[k].line = k;
    }
    Vertex* from = a;
    Vertex* to = b;
    int count = n;
    for (int s = 0; s < 4 && count > 0; ++s) {
        const int axis = s / 2, other = 1 - axis;
        const i64 side = s % 2 == 0 ? -kSide : kSide;
        int m = 0;
        for (int k = 0; k < count; ++k) {
            if (m > kMaxClippedVertices - 2) return 0;  // never for a convex polygon
            const Vertex& v = from[k];
            const Vertex& w = from[k + 1 < count ? k + 1 : 0];
            const bool vIn = inside(v, s);
            if (vIn) to[m++] = v;
            if (vIn == inside(w, s)) continue;
            Vertex cross;
            cross.c[axis] = side;
            if (v.line < 0) {  // along a side of the other axis: a corner
                const int s2 = -1 - v.line;
                cross.c[other] = s2 % 2 == 0 ? -kSide : kSide;
            } else {
                // The line through p and q meets the side where
                // other = p_other + (side - p_axis) (q_other - p_other) / (q_axis - p_axis).
                const BigInt* p = big[v.line];
                const BigInt* q = big[v.line + 1 < n ? v.line + 1 : 0];
                BigInt d = q[axis] - p[axis];
                BigInt num = p[other] * d + (BigInt(side) - p[axis]) * (q[other] - p[other]);
                if (d.sign() < 0) d = BigInt(0) - d, num = BigInt(0) - num;
                cross.c[other] = round_quotient(num, d);
            }
            // Leaving the side, the edge runs along it; entering, along the cut edge's line.
            cross.line = vIn ? -1 - s : v.line;
            to[m++] = cross;
        }
        count = m;
        std::swap(from, to);
    }
    for (int k = 0; k < count; ++k) out[k] = SnappedPoint{from[k].c[0], from[k].c[1]};
    return count;
}
