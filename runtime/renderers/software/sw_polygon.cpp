// sw_polygon.cpp - triangle fans for the software renderer: culling, clipping, rasterising.
//
// Coverage is exact: vertices are snapped to 1/256 pixel and every pixel centre is tested against
// each edge with integer arithmetic, ties going to left edges and top edges (the top-left rule),
// so polygons that share an edge cover each of its pixels exactly once. A row's covered pixels
// are found directly, per edge, by an integer division stepped from row to row (quotient and
// remainder), never by testing pixels one by one.
//
// A fan of four vertices whose two triangles are both counter-clockwise and which is convex and
// affinely textured (every stroke quad) is drawn as one quadrilateral: the union of its two
// triangles under the top-left rule is exactly the quadrilateral's own coverage, and one pass
// halves the setup. Anything else is drawn triangle by triangle.
//
// Texel coordinates and colours are interpolated from the unsnapped vertices, as planes in x and
// y, and sampled at pixel centres: nearest texel, clamped to the image.
//
// Small additive polygons with one colour, or a texture whose texels all lie inside the image,
// go to the block rasteriser (sw_block.h) where the processor runs it: the same pixels and
// texels, without the row walk and the span list. The renderer sets additive quads up eight at a
// time in sw_quad_batch.cpp, which repeats draw_quad's checks and arithmetic lane by lane: a
// change to them here must be made there too (tests/software_render/block_raster_test.cpp holds
// the two paths to the same frames).
#include <cmath>
#include <cstdint>

#include "runtime/renderers/software/sw_block.h"
#include "runtime/renderers/software/sw_limits.h"
#include "runtime/renderers/software/sw_raster.h"
#include "runtime/renderers/software/sw_spans.h"

namespace sw {

namespace {

constexpr int kMaxVertices = 8;  // a triangle or quadrilateral after clipping to a square
using namespace limits;
constexpr double kClip = 16384.0;  // polygons reaching further are first cut to this square

using i64 = std::int64_t;

struct Fixed {
    i64 x;
    i64 y;
};

// Nearest multiple of 1/256 pixel, in 1/256 units (ties to even); |v| <= kGuard.
i64 snap(double v) {
    const double kRound = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer
    return static_cast<i64>((v * 256.0 + kRound) - kRound);
}

// floor(a / 256): an arithmetic shift, which the compilers we build with give for signed values.
i64 floor_div256(i64 a) {
    return a >> 8;
}

// q = floor(a / d) and r = a - q d (0 <= r < d) for d > 0, |a| < 2^52, d < 2^52, through the
// reciprocal of d: the estimate is off by at most one, which the remainder corrects. Cheaper
// than two integer divisions per edge.
void divide(i64 a, i64 d, double reciprocal, i64& q, i64& r) {
    q = static_cast<i64>(double(a) * reciprocal);
    r = a - q * d;
    if (r < 0) {
        --q;
        r += d;
    } else if (r >= d) {
        ++q;
        r -= d;
    }
}

// Twice the signed area, positive when A, B, C run counter-clockwise on the screen (y down).
double turn(double ax, double ay, double bx, double by, double cx, double cy) {
    return (ax - bx) * (cy - by) - (cx - bx) * (ay - by);
}
i64 turn(const Fixed& a, const Fixed& b, const Fixed& c) {
    return (a.x - b.x) * (c.y - b.y) - (c.x - b.x) * (a.y - b.y);
}

// value(x, y) = a * x + b * y + c over the screen.
struct Plane {
    double a, b, c;  // left unset until a polygon needs the plane: shaders are made per polygon
    double at(double x, double y) const { return a * x + b * y + c; }
};

// Planes through the values at three vertices (not collinear): the common part, solved once.
struct PlaneBasis {
    double ax, ay, e1x, e1y, e2x, e2y, inverse;
    PlaneBasis(const PolyVertex& A, const PolyVertex& B, const PolyVertex& C)
        : ax(A.x),
          ay(A.y),
          e1x(B.x - A.x),
          e1y(B.y - A.y),
          e2x(C.x - A.x),
          e2y(C.y - A.y),
          inverse(1.0 / (e1x * e2y - e2x * e1y)) {}
    // The plane with value va at A, vb at B and vc at C.
    Plane plane(double va, double vb, double vc) const {
        Plane p;
        p.a = ((vb - va) * e2y - (vc - va) * e1y) * inverse;
        p.b = ((vc - va) * e1x - (vb - va) * e2x) * inverse;
        p.c = va - p.a * ax - p.b * ay;
        return p;
    }
};

// v rounded to the nearest integer (halves away from zero); |v| < 2^62. Branch-free: the signs
// of texture steps follow the strokes' directions, which no predictor guesses.
i64 round_i64(double v) {
    return static_cast<i64>(v + std::copysign(0.5, v));
}

// Texel index along an axis of `size` texels: floor(t), clamped; a coordinate that is not a
// number takes texel 0.
int texel(double t, int size) {
    if (!(t >= 0.0)) return 0;
    if (t >= size) return size - 1;
    return static_cast<int>(t);
}

double channel(std::uint32_t packed, int shift) {
    return double((packed >> shift) & 0xFF);
}

// What one polygon puts in its pixels. Every kind has its own span loop; the rasteriser is
// instantiated for each, so the choice is made once per polygon, not once per row.
struct Shader {
    enum class Kind { Flat, Textured, Smooth };

    Target target;
    BlendOp op;
    Kind kind = Kind::Flat;
    SpanLoop loop = nullptr;           // Flat and Textured: the span loop (fill, texture, column)
    SpanSource source;                 // what the loop's spans share
    const Texture* texture = nullptr;  // Textured, and Smooth when textured
    const std::uint32_t* table = nullptr;  // Textured: blend-ready texels, column by column
    Plane u, v;                            // texel coordinates
    Plane r, g, b;                         // Smooth: colour channels, 0..255
    // Textured, when `stepped`: texel positions in fixed point (`steps`); a span whose first
    // and last texel lie inside the image (the steps are linear) needs no clamping.
    bool stepped = false;
    bool constantU = false;  // u does not change over the polygon (a stroke's body)
    bool inside = false;     // every span's texels provably lie inside the image (see make_shader)
    TexelSteps steps;
    std::uint64_t uLimit = 0, vLimit = 0;  // image width and height << 16

    std::uint32_t* row(int j) const {
        return target.pixels + std::size_t(j) * std::size_t(target.width);
    }

    // The span of a stepped polygon in 16.16 texel positions; false when a texel of it would
    // lie outside the image, so it needs the clamped loop.
    bool step_span(int j, int i0, int i1, Span& out) const {
        const int n = i1 - i0 + 1;
        const TexelSteps& t = steps;
        const i64 us = (t.U0 + j * t.Uy + i0 * t.Ux) >> 16,
                  vs = (t.V0 + j * t.Vy + i0 * t.Vx) >> 16;
        const i64 ue = us + i64(n - 1) * t.du, ve = vs + i64(n - 1) * t.dv;
        if (!(std::uint64_t(us) < uLimit && std::uint64_t(ue) < uLimit &&
              std::uint64_t(vs) < vLimit && std::uint64_t(ve) < vLimit)) {
            return false;
        }
        out = Span{row(j) + i0, n, std::int32_t(us), std::int32_t(vs)};
        return true;
    }

    // The span of a polygon whose texels all lie inside the image, in 16.16 texel positions.
    Span inside_span(int j, int i0, int i1) const {
        const TexelSteps& t = steps;
        return Span{row(j) + i0, i1 - i0 + 1, std::int32_t((t.U0 + j * t.Uy + i0 * t.Ux) >> 16),
                    std::int32_t((t.V0 + j * t.Vy + i0 * t.Vx) >> 16)};
    }

    // Any texel coordinates: evaluated in doubles, each texel clamped to the image.
    void clamped_span(int j, int i0, int i1) const {
        std::uint32_t* dst = row(j) + i0;
        const double u0 = u.at(i0 + 0.5, j + 0.5), v0 = v.at(i0 + 0.5, j + 0.5);
        for (int k = 0; k <= i1 - i0; ++k) {
            const int tu = texel(u0 + k * u.a, texture->width);
            const int tv = texel(v0 + k * v.a, texture->height);
            dst[k] = blend(op, dst[k], table[std::size_t(tu) * std::size_t(texture->height) + tv]);
        }
    }

    // Colours that differ between the vertices: interpolated per pixel, then tinted and blended.
    void smooth_span(int j, int i0, int i1) const {
        std::uint32_t* dst = row(j) + i0;
        const double yc = j + 0.5;
        for (int k = 0; k <= i1 - i0; ++k) {
            const double x = i0 + k + 0.5;
            auto level = [&](const Plane& p) {
                const double c = p.at(x, yc);
                return c >= 0.0 ? (c <= 255.0 ? std::uint32_t(c + 0.5) : 255u) : 0u;
            };
            const std::uint32_t tint = (level(r) << 16) | (level(g) << 8) | level(b);
            std::uint32_t texelValue = 0xFFFFFF;
            if (texture) {
                const int tu = texel(u.at(x, yc), texture->width);
                const int tv = texel(v.at(x, yc), texture->height);
                texelValue = texture->pixels[std::size_t(tv) * std::size_t(texture->width) + tu];
            }
            dst[k] = blend(op, dst[k], prepare_source(op, modulate(texelValue, tint)));
        }
    }
};

// Spans gathered from the rasteriser and handed to a span loop a batch at a time.
class SpanBatch {
  public:
    SpanBatch(SpanLoop loop, const SpanSource& source) : loop_(loop), source_(source) {}
    ~SpanBatch() { flush(); }
    void add(const Span& s) {
        spans_[count_++] = s;
        if (count_ == kCapacity) flush();
    }
    void flush() {
        if (count_) loop_(spans_, count_, source_);
        count_ = 0;
    }

  private:
    static constexpr int kCapacity = 128;
    SpanLoop loop_;
    const SpanSource& source_;
    Span spans_[kCapacity];
    int count_ = 0;
};

// floor(T / D) for T = T0 + row * K, kept as quotient and remainder from row to row. The step
// is branch-free: whether the remainder carries changes from row to row without a pattern.
struct EdgeStep {
    i64 q, r, d, kq, kr;
    void next() {
        q += kq;
        r += kr;
        const i64 carry = (d - 1 - r) >> 63;  // -1 when r >= d, else 0
        q -= carry;
        r -= d & carry;
    }
};

// An edge that bounds nothing, to fill a fixed number of slots.
constexpr EdgeStep kNoEdge = {i64(1) << 40, 0, 1, 0, 0};

// The covered pixels of rows j0..j1, row by row, bounded by up to kMaxVertices left and right
// edges (unused slots hold kNoEdge).
template <class EmitSpan>
void rows(EdgeStep* lower, EdgeStep* upper, i64 j0, i64 j1, i64 lastColumn, const EmitSpan& span) {
    for (i64 j = j0; j <= j1; ++j) {
        i64 first = 0, last = lastColumn;
        for (int k = 0; k < kMaxVertices; ++k) {
            first = -lower[k].q > first ? -lower[k].q : first;
            lower[k].next();
            last = upper[k].q < last ? upper[k].q : last;
            upper[k].next();
        }
        if (first <= last) span(int(j), int(first), int(last));
    }
}

// The same for two left and two right edges (triangles and the quadrilaterals of strokes),
// taken by value so that the compiler keeps the four running quotients and remainders in
// registers: this loop runs once for every row of every polygon.
template <class EmitSpan>
void rows2(EdgeStep l0, EdgeStep l1, EdgeStep u0, EdgeStep u1, i64 j0, i64 j1, i64 lastColumn,
           const EmitSpan& span) {
    for (i64 j = j0; j <= j1; ++j) {
        i64 first = -l0.q > -l1.q ? -l0.q : -l1.q;
        i64 last = u0.q < u1.q ? u0.q : u1.q;
        first = first > 0 ? first : 0;
        last = last < lastColumn ? last : lastColumn;
        l0.next();
        l1.next();
        u0.next();
        u1.next();
        if (first <= last) span(int(j), int(first), int(last));
    }
}

// The rows j0..j1 of the frame that the convex polygon's pixels can lie on: those whose centre
// 256 j + 128 lies in [minY, maxY], less a last row whose centre is on a bottom edge (horizontal,
// running right). False when there are none.
bool row_range(const Fixed* p, int n, const Target& t, i64& j0, i64& j1) {
    i64 minY = p[0].y, maxY = p[0].y;
    for (int k = 1; k < n; ++k) {
        minY = p[k].y < minY ? p[k].y : minY;
        maxY = p[k].y > maxY ? p[k].y : maxY;
    }
    bool bottomEdge = false;
    for (int k = 0; k < n; ++k) {
        const Fixed& a = p[k];
        const Fixed& b = p[k + 1 < n ? k + 1 : 0];
        if (a.y == b.y && b.x > a.x) bottomEdge = true;
    }
    j0 = -floor_div256(-(minY - 128));
    j1 = floor_div256(maxY - 128);
    if (bottomEdge && j1 * 256 + 128 == maxY) --j1;
    j0 = j0 < 0 ? 0 : j0;
    j1 = j1 > t.height - 1 ? t.height - 1 : j1;
    return j0 <= j1;
}

// Rasterises a convex polygon given counter-clockwise on the screen, in 1/256 pixel units
// (|coordinate| <= 2^23), calling span(j, i0, i1) for the covered pixels of each row. Pixel
// (i, j) is covered when its centre lies inside every edge, or on an edge that is a left edge
// (running down the screen) or a top edge (running left).
template <class EmitSpan>
void rasterise(const Fixed* p, int n, const Target& t, const EmitSpan& span) {
    i64 j0 = 0, j1 = 0;
    if (!row_range(p, n, t, j0, j1)) return;

    // Each sloped edge bounds the row: for a left edge (dy > 0) the first pixel is
    // ceil(R / D) = -floor(-R / D), for a right edge (dy < 0) the last is floor(-(R + 1) / D),
    // with D = 256 |dy| and R the edge function's constant part at the row; the -1 turns the
    // right edge's "strictly inside" into the same integer inequality.
    EdgeStep lower[kMaxVertices], upper[kMaxVertices];
    int lowers = 0, uppers = 0;
    for (int k = 0; k < n; ++k) {
        const Fixed& a = p[k];
        const Fixed& b = p[k + 1 < n ? k + 1 : 0];
        const i64 dx = b.x - a.x, dy = b.y - a.y;
        if (dy == 0) continue;  // horizontal edges only limit the rows, done above
        const i64 yc = 256 * j0 + 128;
        const i64 T = (128 - a.x) * dy - (yc - a.y) * dx - (dy < 0 ? 1 : 0);
        const i64 d = 256 * (dy < 0 ? -dy : dy);
        const i64 K = -256 * dx;
        EdgeStep e;
        e.d = d;
        const double reciprocal = 1.0 / double(d);
        divide(T, d, reciprocal, e.q, e.r);
        divide(K, d, reciprocal, e.kq, e.kr);
        if (dy > 0) {
            lower[lowers++] = e;
        } else {
            upper[uppers++] = e;
        }
    }
    // Triangles and the quadrilaterals of strokes have at most two edges on each side: a fixed
    // count of slots keeps the row loop free of unpredictable branches.
    const i64 lastColumn = t.width - 1;
    const int slots = lowers <= 2 && uppers <= 2 ? 2 : kMaxVertices;
    for (int k = lowers; k < slots; ++k) lower[k] = kNoEdge;
    for (int k = uppers; k < slots; ++k) upper[k] = kNoEdge;
    if (slots == 2) {
        rows2(lower[0], lower[1], upper[0], upper[1], j0, j1, lastColumn, span);
    } else {
        rows(lower, upper, j0, j1, lastColumn, span);
    }
}

// Draws the convex polygon on the block rasteriser when it takes it; false, with nothing drawn,
// when the span path must.
bool draw_block(const Fixed* p, int n, const Target& t, const BlockSource& source) {
    i64 j0 = 0, j1 = 0;
    if (!row_range(p, n, t, j0, j1)) return true;  // no row: nothing to draw
    i64 xs[4], ys[4];
    for (int k = 0; k < n; ++k) xs[k] = p[k].x, ys[k] = p[k].y;
    return draw_block_add(t, xs, ys, n, j0, j1, source);
}

// Rasterises the polygon with the shader's own span loop. A polygon's spans lie on different
// rows, so drawing the clamped ones at once and the others a batch later keeps the picture.
void shade(const Fixed* p, int n, const Shader& s) {
    if (s.op.mode == BlendMode::Add && n <= 4 &&
        (s.kind == Shader::Kind::Flat || (s.kind == Shader::Kind::Textured && s.inside))) {
        BlockSource block;
        block.colour = s.source.colour;
        if (s.kind == Shader::Kind::Textured) {
            block.table = s.table;
            block.stride = s.texture->height;
            block.steps = s.steps;
        }
        if (draw_block(p, n, s.target, block)) return;
    }
    switch (s.kind) {
        case Shader::Kind::Flat: {
            SpanBatch batch(s.loop, s.source);
            rasterise(p, n, s.target, [&](int j, int a, int b) {
                batch.add(Span{s.row(j) + a, b - a + 1, 0, 0});
            });
            break;
        }
        case Shader::Kind::Textured:
            if (s.inside) {
                SpanBatch batch(s.loop, s.source);
                rasterise(p, n, s.target,
                          [&](int j, int a, int b) { batch.add(s.inside_span(j, a, b)); });
            } else if (s.stepped) {
                SpanBatch batch(s.loop, s.source);
                rasterise(p, n, s.target, [&](int j, int a, int b) {
                    Span span;
                    if (s.step_span(j, a, b, span)) {
                        batch.add(span);
                    } else {
                        s.clamped_span(j, a, b);
                    }
                });
            } else {
                rasterise(p, n, s.target, [&s](int j, int a, int b) { s.clamped_span(j, a, b); });
            }
            break;
        case Shader::Kind::Smooth:
            rasterise(p, n, s.target, [&s](int j, int a, int b) { s.smooth_span(j, a, b); });
            break;
    }
}

// Cuts a polygon to the square |x|, |y| <= kClip (Sutherland-Hodgman); returns the count.
int clip_to_square(const double (*in)[2], int n, double (*out)[2]) {
    double a[kMaxVertices][2], b[kMaxVertices][2];
    for (int k = 0; k < n; ++k) a[k][0] = in[k][0], a[k][1] = in[k][1];
    double(*src)[2] = a;
    double(*dst)[2] = b;
    for (int side = 0; side < 4 && n > 0; ++side) {
        const int axis = side / 2;
        const double sign = side % 2 ? -1.0 : 1.0;  // keep sign * coordinate <= kClip
        int m = 0;
        for (int k = 0; k < n; ++k) {
            const double* p = src[k];
            const double* q = src[(k + 1) % n];
            const double dp = sign * p[axis] - kClip, dq = sign * q[axis] - kClip;
            if (dp <= 0) dst[m][0] = p[0], dst[m][1] = p[1], ++m;
            if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
                const double s = dp / (dp - dq);
                dst[m][0] = p[0] + s * (q[0] - p[0]);
                dst[m][1] = p[1] + s * (q[1] - p[1]);
                dst[m][axis] = sign * kClip;
                ++m;
            }
        }
        n = m;
        double(*swap)[2] = src;
        src = dst;
        dst = swap;
    }
    for (int k = 0; k < n; ++k) out[k][0] = src[k][0], out[k][1] = src[k][1];
    return n;
}

bool in_guard(const PolyVertex& v) {
    return std::fabs(v.x) <= kGuard && std::fabs(v.y) <= kGuard;
}

// Draws the convex polygon of n (3 or 4) finite vertices given counter-clockwise, clipping it
// first when it reaches beyond the guard square. With `snapped`, the snapped vertices are known
// to be in the guard square and to turn the right way.
void draw_convex(const PolyVertex* const* v, int n, const Fixed* snapped, const Shader& shader) {
    if (snapped) {
        shade(snapped, n, shader);
        return;
    }
    double in[kMaxVertices][2], out[kMaxVertices][2];
    for (int k = 0; k < n; ++k) in[k][0] = v[k]->x, in[k][1] = v[k]->y;
    const int m = clip_to_square(in, n, out);
    if (m < 3) return;
    Fixed p[kMaxVertices];
    for (int k = 0; k < m; ++k) p[k] = Fixed{snap(out[k][0]), snap(out[k][1])};
    shade(p, m, shader);
}

bool finite(const PolyVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The fixed-point texel stepping of the planes u and v over `texture`, when every quantity
// fits: 32.32 planes within 2^62 for coordinates in the guard square, and 16.16 texel positions
// and steps below 2^30 and 2^29. False when they do not.
bool make_steps(const Plane& u, const Plane& v, const Texture& texture, TexelSteps& out) {
    const double c0u = u.at(0.5, 0.5), c0v = v.at(0.5, 0.5);
    // Tested whole: a predictor gains nothing on conditions that almost never fail.
    const bool fits = (texture.width <= kMaxFixedTexture) & (texture.height <= kMaxFixedTexture) &
                      (std::fabs(u.a) < kMaxFixedStep) & (std::fabs(u.b) < kMaxFixedStep) &
                      (std::fabs(v.a) < kMaxFixedStep) & (std::fabs(v.b) < kMaxFixedStep) &
                      (std::fabs(c0u) < kMaxFixedOrigin) & (std::fabs(c0v) < kMaxFixedOrigin);
    if (!fits) return false;
    const double k32 = 4294967296.0;
    out.U0 = round_i64(c0u * k32);
    out.Ux = round_i64(u.a * k32);
    out.Uy = round_i64(u.b * k32);
    out.V0 = round_i64(c0v * k32);
    out.Vx = round_i64(v.a * k32);
    out.Vy = round_i64(v.b * k32);
    out.du = std::int32_t((out.Ux + 32768) >> 16);
    out.dv = std::int32_t((out.Vx + 32768) >> 16);
    return true;
}

// Whether every covered pixel of the stepped polygon with these corners takes a texel inside the
// image. Every covered pixel centre lies in the snapped polygon, within 1/512 pixel of the true
// one in x and in y, so its texel position lies within the corners' range widened by
// (|d/dx| + |d/dy|) / 512, plus the quad's plane tolerance (1e-4), the 32.32 and 16.16
// roundings (< 2^-15) and the rounding of the step, at most 2^-17 a pixel along a row. When
// that widened range stays inside the image, no span needs a check.
bool texels_inside(const Plane& u, const Plane& v, const Texture& texture, const Target& target,
                   const PolyVertex* const* corners, int n) {
    const double rounding = texel_rounding(target.width);
    const double mu = (std::fabs(u.a) + std::fabs(u.b)) / 512.0 + rounding;
    const double mv = (std::fabs(v.a) + std::fabs(v.b)) / 512.0 + rounding;
    const double uEnd = texture.width - mu, vEnd = texture.height - mv;
    bool inside = true;
    for (int k = 0; k < n; ++k) {
        const PolyVertex& c = *corners[k];
        inside &= (c.tx >= mu) & (c.tx <= uEnd) & (c.ty >= mv) & (c.ty <= vEnd);
    }
    return inside;
}

// The shading of the polygon with the given corners, the first three not collinear and giving
// `basis`; u and v are its texel planes when it is textured. All corners have the colour of
// the first when `uniform`.
Shader make_shader(const Target& target, const BlendOp& op, const Texture* texture,
                   SourceTables& tables, const PolyVertex* const* corners, int n, bool uniform,
                   bool guarded, const PlaneBasis& basis, const Plane& u, const Plane& v) {
    const PolyVertex& A = *corners[0];
    const PolyVertex& B = *corners[1];
    const PolyVertex& C = *corners[2];
    Shader s;
    s.target = target;
    s.op = op;
    s.texture = texture;
    s.u = u;
    s.v = v;
    if (!uniform) {
        s.kind = Shader::Kind::Smooth;
        s.r = basis.plane(channel(A.colour, 0), channel(B.colour, 0), channel(C.colour, 0));
        s.g = basis.plane(channel(A.colour, 8), channel(B.colour, 8), channel(C.colour, 8));
        s.b = basis.plane(channel(A.colour, 16), channel(B.colour, 16), channel(C.colour, 16));
        return s;
    }
    const std::uint32_t tint = packed_to_pixel(A.colour);
    if (!texture) {
        s.kind = Shader::Kind::Flat;
        s.source.colour = prepare_source(op, tint);
        s.source.w8 = op.w8;
        s.loop = span_loops_for(op.mode).fill;
        return s;
    }
    s.kind = Shader::Kind::Textured;
    s.table = tables.get(*texture, tint, op);
    s.stepped = guarded && make_steps(u, v, *texture, s.steps);
    if (s.stepped) {
        s.source.du = s.steps.du;
        s.source.dv = s.steps.dv;
        s.source.w8 = op.w8;
        s.uLimit = std::uint64_t(texture->width) << 16;
        s.vLimit = std::uint64_t(texture->height) << 16;
        s.inside = texels_inside(u, v, *texture, target, corners, n);
        const SpanLoops loops = span_loops_for(op.mode);
        // A body samples one column: its spans read the column alone.
        s.constantU =
            s.steps.Ux == 0 && s.steps.Uy == 0 && std::uint64_t(s.steps.U0 >> 16) < s.uLimit;
        if (s.constantU) {
            s.loop = loops.column;
            s.source.table = s.table + std::size_t(s.steps.U0 >> 32) * std::size_t(texture->height);
            s.source.stride = texture->height;
        } else {
            s.loop = loops.texture;
            s.source.table = s.table;
            s.source.stride = texture->height;
        }
    }
    return s;
}

// The texel planes of a polygon whose first three corners give `basis` (left unset untextured).
void texel_planes(const Texture* texture, const PolyVertex& A, const PolyVertex& B,
                  const PolyVertex& C, const PlaneBasis& basis, Plane& u, Plane& v) {
    if (!texture) return;
    u = basis.plane(A.tx, B.tx, C.tx);
    v = basis.plane(A.ty, B.ty, C.ty);
}

void draw_triangle(const Target& target, const BlendOp& op, const Texture* texture,
                   SourceTables& tables, const PolyVertex& A, const PolyVertex& B,
                   const PolyVertex& C) {
    if (!finite(A) || !finite(B) || !finite(C)) return;
    // Only counter-clockwise triangles are drawn; clockwise and flat ones are dropped.
    if (!(turn(A.x, A.y, B.x, B.y, C.x, C.y) > 0)) return;
    const PolyVertex* v[3] = {&A, &B, &C};
    Fixed p[3];
    const bool guarded = in_guard(A) && in_guard(B) && in_guard(C);
    if (guarded) {
        for (int k = 0; k < 3; ++k) p[k] = Fixed{snap(v[k]->x), snap(v[k]->y)};
        if (turn(p[0], p[1], p[2]) <= 0) return;  // flat or turned over once snapped
    }
    const bool uniform = A.colour == B.colour && B.colour == C.colour;
    const PlaneBasis basis(A, B, C);
    Plane u, v2;
    texel_planes(texture, A, B, C, basis, u, v2);
    const Shader shader =
        make_shader(target, op, texture, tables, v, 3, uniform, guarded, basis, u, v2);
    draw_convex(v, 3, guarded ? p : nullptr, shader);
}

// An additive quadrilateral in the guard square straight onto the block rasteriser, without a
// shader: one colour, or stepped texels that all lie inside the image. False, with nothing
// drawn, when it needs the general path.
bool draw_quad_block(const Target& target, const BlendOp& op, const Texture* texture,
                     SourceTables& tables, const PolyVertex* const* corners, const Fixed* p,
                     const Plane& u, const Plane& v) {
    const std::uint32_t tint = packed_to_pixel(corners[0]->colour);
    BlockSource source;
    if (!texture) {
        source.colour = prepare_source(op, tint);
        return draw_block(p, 4, target, source);
    }
    if (!make_steps(u, v, *texture, source.steps) ||
        !texels_inside(u, v, *texture, target, corners, 4)) {
        return false;
    }
    source.table = tables.get(*texture, tint, op);
    source.stride = texture->height;
    return draw_block(p, 4, target, source);
}

// Draws the fan (V1, V2, V3), (V1, V3, V4) as one quadrilateral when that gives the same
// pixels; false, with nothing drawn, when it must go triangle by triangle.
bool draw_quad(const Target& target, const BlendOp& op, const Texture* texture,
               SourceTables& tables, const PolyVertex* q) {
    // Coordinates in the guard square are finite; others are checked one by one.
    const bool guarded = in_guard(q[0]) & in_guard(q[1]) & in_guard(q[2]) & in_guard(q[3]);
    for (int k = 0; k < 4; ++k) {
        if (q[k].colour != q[0].colour || (!guarded && !finite(q[k]))) return false;
    }
    auto turnAt = [&](int a, int b, int c) {
        return turn(q[a].x, q[a].y, q[b].x, q[b].y, q[c].x, q[c].y);
    };
    // Both triangles counter-clockwise, and no reflex corner at V1 or V3.
    if (!((turnAt(0, 1, 2) > 0) & (turnAt(0, 2, 3) > 0) & (turnAt(3, 0, 1) >= 0) &
          (turnAt(1, 2, 3) >= 0))) {
        return false;
    }
    const PolyVertex* v[4] = {&q[0], &q[1], &q[2], &q[3]};
    Fixed p[4];
    if (guarded) {
        for (int k = 0; k < 4; ++k) p[k] = Fixed{snap(q[k].x), snap(q[k].y)};
        if ((turn(p[0], p[1], p[2]) <= 0) | (turn(p[0], p[2], p[3]) <= 0) |
            (turn(p[3], p[0], p[1]) < 0) | (turn(p[1], p[2], p[3]) < 0)) {
            return false;
        }
    }
    const PlaneBasis basis(q[0], q[1], q[2]);
    Plane tu, tv;
    texel_planes(texture, q[0], q[1], q[2], basis, tu, tv);
    // One texture mapping must serve both triangles: V4 must lie on the first one's plane.
    if (texture) {
        if (!((std::fabs(tu.at(q[3].x, q[3].y) - q[3].tx) <= kQuadTolerance) &
              (std::fabs(tv.at(q[3].x, q[3].y) - q[3].ty) <= kQuadTolerance))) {
            return false;
        }
    }
    if (guarded && op.mode == BlendMode::Add && block_rasteriser_available() &&
        draw_quad_block(target, op, texture, tables, v, p, tu, tv)) {
        return true;
    }
    const Shader shader =
        make_shader(target, op, texture, tables, v, 4, true, guarded, basis, tu, tv);
    draw_convex(v, 4, guarded ? p : nullptr, shader);
    return true;
}

}  // namespace

void draw_fan(const Target& target, const PolyVertex* vertices, int count, const Texture* texture,
              const BlendOp& op, SourceTables& tables) {
    if (!vertices || count < 3 || !target.pixels || target.width <= 0 || target.height <= 0) return;
    if (texture && (texture->width <= 0 || texture->height <= 0)) texture = nullptr;
    if (count == 4 && draw_quad(target, op, texture, tables, vertices)) return;
    for (int k = 1; k + 1 < count; ++k) {
        draw_triangle(target, op, texture, tables, vertices[0], vertices[k], vertices[k + 1]);
    }
}

}  // namespace sw
