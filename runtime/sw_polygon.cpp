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
#include <cmath>
#include <cstdint>

#include "runtime/sw_raster.h"
#include "runtime/sw_spans.h"

namespace sw {

namespace {

constexpr int kMaxVertices = 8;           // a triangle or quadrilateral after clipping to a square
constexpr double kGuard = 32768.0;        // |coordinate| up to this is rasterised as it is
constexpr double kClip = 16384.0;         // polygons reaching further are first cut to this square
constexpr int kMaxFixedTexture = 16384;   // larger images are sampled without fixed point
constexpr double kMaxFixedStep = 8192.0;  // texels per pixel that 16.16 stepping may take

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

// floor(a / b) for b > 0.
i64 floor_div(i64 a, i64 b) {
    i64 q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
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
    double a = 0, b = 0, c = 0;
    double at(double x, double y) const { return a * x + b * y + c; }
};

// The plane through three vertices' values (the vertices must not be collinear).
Plane plane(const PolyVertex& A, const PolyVertex& B, const PolyVertex& C, double va, double vb,
            double vc) {
    const double det = (B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y);
    Plane p;
    p.a = ((vb - va) * (C.y - A.y) - (vc - va) * (B.y - A.y)) / det;
    p.b = ((vc - va) * (B.x - A.x) - (vb - va) * (C.x - A.x)) / det;
    p.c = va - p.a * A.x - p.b * A.y;
    return p;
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

// What one polygon puts in its pixels, and the span loop that does it.
struct Shader {
    enum class Kind { Flat, Textured, Smooth };

    Target target;
    BlendOp op;
    Kind kind = Kind::Flat;
    std::uint32_t flatSource = 0;          // Flat: blend-ready colour
    const std::uint32_t* table = nullptr;  // Textured: blend-ready texels (sw::SourceTables)
    const Texture* texture = nullptr;      // Textured, and Smooth when textured
    Plane u, v;                            // texel coordinates
    Plane r, g, b;                         // Smooth: colour channels, 0..255
    bool fixedSteps = false;               // Textured: 16.16 stepping is safe
    std::int32_t du = 0, dv = 0;           // Textured: 16.16 steps per pixel

    // Draws pixels i0..i1 of row j.
    void span(int j, int i0, int i1) const {
        std::uint32_t* dst = target.pixels + std::size_t(j) * std::size_t(target.width) + i0;
        const int n = i1 - i0 + 1;
        if (kind == Kind::Flat) {
            fill_span(dst, n, flatSource, op);
            return;
        }
        const double xc = i0 + 0.5;
        const double yc = j + 0.5;
        const double u0 = u.at(xc, yc);
        const double v0 = v.at(xc, yc);
        if (kind == Kind::Textured) {
            if (fixedSteps && fixed_fits(u0, v0, n)) {
                texture_span(dst, n, table, texture->width, std::int32_t(u0 * 65536.0), du,
                             std::int32_t(v0 * 65536.0), dv, op);
                return;
            }
            for (int k = 0; k < n; ++k) {
                const int tu = texel(u0 + k * u.a, texture->width);
                const int tv = texel(v0 + k * v.a, texture->height);
                dst[k] = blend(op, dst[k], table[std::size_t(tv) * texture->width + tu]);
            }
            return;
        }
        for (int k = 0; k < n; ++k) {
            const double x = xc + k;
            auto level = [&](const Plane& p) {
                const double c = p.at(x, yc);
                return c >= 0.0 ? (c <= 255.0 ? std::uint32_t(c + 0.5) : 255u) : 0u;
            };
            const std::uint32_t tint = (level(r) << 16) | (level(g) << 8) | level(b);
            std::uint32_t texelValue = 0xFFFFFF;
            if (texture) {
                const int tu = texel(u0 + k * u.a, texture->width);
                const int tv = texel(v0 + k * v.a, texture->height);
                texelValue = texture->pixels[std::size_t(tv) * texture->width + tu];
            }
            dst[k] = blend(op, dst[k], prepare_source(op, modulate(texelValue, tint)));
        }
    }

    // True when the n fixed-point steps from (u0, v0) all stay inside the image, so the span
    // needs no clamping; linear steps stay inside when the first and the last one do.
    bool fixed_fits(double u0, double v0, int n) const {
        const double w = texture->width, h = texture->height;
        if (!(u0 >= 0.0 && u0 < w && v0 >= 0.0 && v0 < h)) return false;
        const i64 uLast = i64(std::int32_t(u0 * 65536.0)) + i64(n - 1) * du;
        const i64 vLast = i64(std::int32_t(v0 * 65536.0)) + i64(n - 1) * dv;
        return uLast >= 0 && uLast < (i64(texture->width) << 16) && vLast >= 0 &&
               vLast < (i64(texture->height) << 16);
    }
};

// floor(T / D) for T = T0 + row * K, kept as quotient and remainder from row to row.
struct EdgeStep {
    i64 q, r, d, kq, kr;
    void next() {
        q += kq;
        r += kr;
        if (r >= d) {
            r -= d;
            ++q;
        }
    }
};

// Rasterises a convex polygon given counter-clockwise on the screen, in 1/256 pixel units
// (|coordinate| <= 2^23). Pixel (i, j) is covered when its centre lies inside every edge, or
// on an edge that is a left edge (running down the screen) or a top edge (running left).
void rasterise(const Fixed* p, int n, const Shader& shader) {
    const Target& t = shader.target;
    i64 minY = p[0].y, maxY = p[0].y;
    for (int k = 1; k < n; ++k) {
        minY = p[k].y < minY ? p[k].y : minY;
        maxY = p[k].y > maxY ? p[k].y : maxY;
    }
    // Rows whose centre 256 j + 128 lies in [minY, maxY]; a bottom edge (horizontal, running
    // right) excludes the centres on it.
    bool bottomEdge = false;
    for (int k = 0; k < n; ++k) {
        const Fixed& a = p[k];
        const Fixed& b = p[(k + 1) % n];
        if (a.y == b.y && b.x > a.x) bottomEdge = true;
    }
    i64 j0 = -floor_div(-(minY - 128), 256);
    i64 j1 = floor_div(maxY - 128, 256);
    if (bottomEdge && j1 * 256 + 128 == maxY) --j1;
    j0 = j0 < 0 ? 0 : j0;
    j1 = j1 > t.height - 1 ? t.height - 1 : j1;
    if (j0 > j1) return;

    // Each sloped edge bounds the row: for a left edge (dy > 0) the first pixel is
    // ceil(R / D) = -floor(-R / D), for a right edge (dy < 0) the last is floor(-(R + 1) / D),
    // with D = 256 |dy| and R the edge function's constant part at the row; the -1 turns the
    // right edge's "strictly inside" into the same integer inequality.
    EdgeStep lower[kMaxVertices], upper[kMaxVertices];
    int lowers = 0, uppers = 0;
    for (int k = 0; k < n; ++k) {
        const Fixed& a = p[k];
        const Fixed& b = p[(k + 1) % n];
        const i64 dx = b.x - a.x, dy = b.y - a.y;
        if (dy == 0) continue;  // horizontal edges only limit the rows, done above
        const i64 yc = 256 * j0 + 128;
        const i64 T = (128 - a.x) * dy - (yc - a.y) * dx - (dy < 0 ? 1 : 0);
        const i64 d = 256 * (dy < 0 ? -dy : dy);
        const i64 K = -256 * dx;
        EdgeStep e;
        e.d = d;
        e.q = floor_div(T, d);
        e.r = T - e.q * d;
        e.kq = floor_div(K, d);
        e.kr = K - e.kq * d;
        if (dy > 0) {
            lower[lowers++] = e;
        } else {
            upper[uppers++] = e;
        }
    }

    const i64 lastColumn = t.width - 1;
    for (i64 j = j0; j <= j1; ++j) {
        i64 first = 0, last = lastColumn;
        for (int k = 0; k < lowers; ++k) {
            if (-lower[k].q > first) first = -lower[k].q;
            lower[k].next();
        }
        for (int k = 0; k < uppers; ++k) {
            if (upper[k].q < last) last = upper[k].q;
            upper[k].next();
        }
        if (first <= last) shader.span(int(j), int(first), int(last));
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
// first when it reaches beyond the guard square. With `checked`, the snapped vertices are known
// to be in the guard square and to turn the right way.
void draw_convex(const PolyVertex* const* v, int n, const Fixed* snapped, const Shader& shader) {
    if (snapped) {
        rasterise(snapped, n, shader);
        return;
    }
    double in[kMaxVertices][2], out[kMaxVertices][2];
    for (int k = 0; k < n; ++k) in[k][0] = v[k]->x, in[k][1] = v[k]->y;
    const int m = clip_to_square(in, n, out);
    if (m < 3) return;
    Fixed p[kMaxVertices];
    for (int k = 0; k < m; ++k) p[k] = Fixed{snap(out[k][0]), snap(out[k][1])};
    rasterise(p, m, shader);
}

bool finite(const PolyVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The shading of the polygon with corners A, B, C (not collinear), the colour of all three
// when `uniform`.
Shader make_shader(const Target& target, const BlendOp& op, const Texture* texture,
                   SourceTables& tables, const PolyVertex& A, const PolyVertex& B,
                   const PolyVertex& C, bool uniform) {
    Shader s;
    s.target = target;
    s.op = op;
    s.texture = texture;
    if (texture) {
        s.u = plane(A, B, C, A.tx, B.tx, C.tx);
        s.v = plane(A, B, C, A.ty, B.ty, C.ty);
    }
    if (!uniform) {
        s.kind = Shader::Kind::Smooth;
        s.r = plane(A, B, C, channel(A.colour, 0), channel(B.colour, 0), channel(C.colour, 0));
        s.g = plane(A, B, C, channel(A.colour, 8), channel(B.colour, 8), channel(C.colour, 8));
        s.b = plane(A, B, C, channel(A.colour, 16), channel(B.colour, 16), channel(C.colour, 16));
        return s;
    }
    const std::uint32_t tint = packed_to_pixel(A.colour);
    if (!texture) {
        s.kind = Shader::Kind::Flat;
        s.flatSource = prepare_source(op, tint);
        return s;
    }
    s.kind = Shader::Kind::Textured;
    s.table = tables.get(*texture, tint, op);
    s.fixedSteps = texture->width <= kMaxFixedTexture && texture->height <= kMaxFixedTexture &&
                   std::fabs(s.u.a) < kMaxFixedStep && std::fabs(s.v.a) < kMaxFixedStep;
    if (s.fixedSteps) {
        s.du = std::int32_t(std::lround(s.u.a * 65536.0));
        s.dv = std::int32_t(std::lround(s.v.a * 65536.0));
    }
    return s;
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
    const Shader shader = make_shader(target, op, texture, tables, A, B, C, uniform);
    draw_convex(v, 3, guarded ? p : nullptr, shader);
}

// Draws the fan (V1, V2, V3), (V1, V3, V4) as one quadrilateral when that gives the same
// pixels; false, with nothing drawn, when it must go triangle by triangle.
bool draw_quad(const Target& target, const BlendOp& op, const Texture* texture,
               SourceTables& tables, const PolyVertex* q) {
    for (int k = 0; k < 4; ++k) {
        if (!finite(q[k]) || q[k].colour != q[0].colour) return false;
    }
    auto turnAt = [&](int a, int b, int c) {
        return turn(q[a].x, q[a].y, q[b].x, q[b].y, q[c].x, q[c].y);
    };
    // Both triangles counter-clockwise, and no reflex corner at V1 or V3.
    if (!(turnAt(0, 1, 2) > 0 && turnAt(0, 2, 3) > 0 && turnAt(3, 0, 1) >= 0 &&
          turnAt(1, 2, 3) >= 0)) {
        return false;
    }
    const PolyVertex* v[4] = {&q[0], &q[1], &q[2], &q[3]};
    Fixed p[4];
    const bool guarded = in_guard(q[0]) && in_guard(q[1]) && in_guard(q[2]) && in_guard(q[3]);
    if (guarded) {
        for (int k = 0; k < 4; ++k) p[k] = Fixed{snap(q[k].x), snap(q[k].y)};
        if (turn(p[0], p[1], p[2]) <= 0 || turn(p[0], p[2], p[3]) <= 0 ||
            turn(p[3], p[0], p[1]) < 0 || turn(p[1], p[2], p[3]) < 0) {
            return false;
        }
    }
    const Shader shader = make_shader(target, op, texture, tables, q[0], q[1], q[2], true);
    // One texture mapping must serve both triangles: V4 must lie on the first one's plane.
    if (texture) {
        const double kTolerance = 1e-4;  // texels
        if (!(std::fabs(shader.u.at(q[3].x, q[3].y) - q[3].tx) <= kTolerance &&
              std::fabs(shader.v.at(q[3].x, q[3].y) - q[3].ty) <= kTolerance)) {
            return false;
        }
    }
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
