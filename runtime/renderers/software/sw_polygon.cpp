// sw_polygon.cpp - triangle fans for the software renderer: culling, clipping, and the one set-up
// of each polygon into the record (Polygon) that the row loops draw.
//
// Coverage is exact: vertices are snapped to 1/256 pixel and every pixel centre is tested against
// each edge with integer arithmetic, ties going to left edges and top edges (the top-left rule),
// so polygons that share an edge cover each of its pixels exactly once. Each row's covered run
// comes straight from the edges, by an integer division stepped from row to row (sw_rows.h).
// Polygons reaching beyond the square of polygon_clip.h are cut to it there, exactly, and drawn
// as a fan of triangles, which covers the same pixels as the whole.
//
// A fan of four vertices whose two triangles are both counter-clockwise, which is convex and
// which one texel map serves (every stroke quad) is drawn as one quadrilateral: the union of its
// two triangles under the top-left rule is exactly the quadrilateral's own coverage, and one
// set-up serves both. Anything else is drawn triangle by triangle.
//
// Texel coordinates and colours are planes in x and y through the unsnapped vertices, sampled at
// pixel centres: nearest texel, clamped to the image. Where 16.16 fixed point holds every texel
// position the polygon takes, the row loops of the chosen path step them; otherwise, and for
// colours that differ between vertices, the plane is evaluated per pixel here.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/renderers/polygon_clip.h"
#include "runtime/renderers/software/sw_raster.h"
#include "runtime/renderers/software/sw_rows.h"

namespace sw {

namespace {

using i64 = std::int64_t;

constexpr int kMaxFixedTexture = 16384;          // larger images are sampled without fixed point
constexpr double kMaxFixedStep = 8192.0;         // texels per pixel that 16.16 stepping may take
constexpr double kMaxFixedOrigin = 536870912.0;  // 2^29: texels at pixel (0, 0), 32.32 planes
constexpr double kMaxSteppedTexel = 16384.0;     // texel positions the row loops may take
constexpr double kQuadTolerance = 1e-4;  // texels: how far V4 may lie off the first triangle's map

// Twice the signed area of A, B, C, positive when they run counter-clockwise on the screen (y
// down). Where a product overflows, the coordinates are scaled by 2^-600 first, which keeps the
// sign.
__attribute__((noinline)) double scaled_turn(const PolyVertex& A, const PolyVertex& B,
                                             const PolyVertex& C) {
    const double s = std::ldexp(1.0, -600);
    return (A.x * s - B.x * s) * (C.y * s - B.y * s) - (C.x * s - B.x * s) * (A.y * s - B.y * s);
}
inline double turn(const PolyVertex& A, const PolyVertex& B, const PolyVertex& C) {
    const double t = (A.x - B.x) * (C.y - B.y) - (C.x - B.x) * (A.y - B.y);
    return std::fabs(t) <= 1e300 ? t : scaled_turn(A, B, C);
}
i64 turn(const SnappedPoint& a, const SnappedPoint& b, const SnappedPoint& c) {
    return (a.x - b.x) * (c.y - b.y) - (c.x - b.x) * (a.y - b.y);
}

bool finite(const PolyVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// v rounded to the nearest integer (halves away from zero); |v| < 2^62. Branch-free: the signs
// of texture steps follow the strokes' directions, which no predictor guesses.
i64 round_i64(double v) {
    return static_cast<i64>(v + std::copysign(0.5, v));
}

// What a polygon's pixels take, worked out once for the polygon (and for every triangle it is cut
// into): the source fields of its record and the loop that draws them.
struct Shading {
    enum class Kind {
        Fill,     // one colour: the row loops
        Texels,   // stepped texels, all inside the image: the row loops
        Clamped,  // stepped texels, clamped to the image: the row loops
        Exact,    // texel planes evaluated per pixel, clamped
        Smooth,   // colours that differ between vertices, per pixel
    };
    Kind kind = Kind::Fill;
    Polygon record;
    BlendOp op;
    const Texture* texture = nullptr;
    Plane u, v, r, g, b;
};

// Texel index along an axis of `size` texels: floor(t), clamped; a coordinate that is not a
// number takes texel 0.
int texel(double t, int size) {
    if (!(t >= 0.0)) return 0;
    if (t >= size) return size - 1;
    return static_cast<int>(t);
}

// The fixed-point texel stepping of the planes u and v over `texture` into the record, when every
// quantity fits: 32.32 planes within 2^62 for coordinates in the clipping square, and 16.16
// texel positions and steps below 2^30 and 2^29. False when they do not.
bool make_steps(const Plane& u, const Plane& v, const Texture& texture, Polygon& out) {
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
    out.clampMax = std::uint32_t(texture.width - 1) << 16 | std::uint32_t(texture.height - 1);
    return true;
}

// Sets up what the convex polygon with corners c[0..n-1] (the first three not collinear) puts in
// its pixels; u and v are planes through the first three. All corners have the colour of the
// first when `uniform`. False, with nothing set, when n is 4 and the fourth corner lies off the
// first three's texel map.
bool shade(Shading& s, const PolyVertex* const* c, int n, bool uniform, const Texture* texture,
           const BlendOp& op, SourceTables& tables) {
    const PolyVertex &A = *c[0], &B = *c[1], &C = *c[2];
    const PlaneBasis basis(A, B, C);
    if (texture) {
        s.u = basis.plane(A.tx, B.tx, C.tx);
        s.v = basis.plane(A.ty, B.ty, C.ty);
        if (n == 4) {
            const PolyVertex& D = *c[3];
            if (!((std::fabs(s.u.at(D.x, D.y) - D.tx) <= kQuadTolerance) &
                  (std::fabs(s.v.at(D.x, D.y) - D.ty) <= kQuadTolerance))) {
                return false;
            }
        }
    }
    s.op = op;
    s.texture = texture;
    s.record.w8 = op.w8;
    if (!uniform) {
        auto channel = [&](int shift) {
            return basis.plane(double((A.colour >> shift) & 0xFF),
                               double((B.colour >> shift) & 0xFF),
                               double((C.colour >> shift) & 0xFF));
        };
        s.kind = Shading::Kind::Smooth;
        s.r = channel(0);
        s.g = channel(8);
        s.b = channel(16);
        return true;
    }
    const std::uint32_t tint = packed_to_pixel(A.colour);
    if (!texture) {
        s.kind = Shading::Kind::Fill;
        s.record.colour = prepare_source(op, tint);
        return true;
    }
    s.record.table = tables.get(*texture, tint, op);
    s.record.stride = texture->height;
    s.kind =
        make_steps(s.u, s.v, *texture, s.record) ? Shading::Kind::Texels : Shading::Kind::Exact;
    return true;
}

// Chooses the loop of a stepped polygon from the texel positions (u[k], v[k]) of its n corners.
// Those of its covered pixel centres lie within the corners' range widened by `slack`, and by
// the fixed-point roundings: the 32.32 planes and 16.16 positions (below 2^-15) and the step
// along a row, off by at most 2^-17 a pixel. Positions within kMaxSteppedTexel fit 16.16
// stepping, with room to spare for those roundings.
void choose_texel_loop(Shading& s, const double* u, const double* v, int n, double slack,
                       int frameWidth) {
    if (s.kind != Shading::Kind::Texels) return;
    const double margin = slack + 0.001 + frameWidth / 131072.0;
    const double uEnd = s.texture->width - margin, vEnd = s.texture->height - margin;
    bool inside = true, near = true;
    for (int k = 0; k < n; ++k) {
        inside &= (u[k] >= margin) & (u[k] <= uEnd) & (v[k] >= margin) & (v[k] <= vEnd);
        near &= (std::fabs(u[k]) <= kMaxSteppedTexel) & (std::fabs(v[k]) <= kMaxSteppedTexel);
    }
    s.kind = inside ? Shading::Kind::Texels : near ? Shading::Kind::Clamped : Shading::Kind::Exact;
}

// The same for a polygon drawn with its own corners c[0..n-1], snapped: every covered pixel
// centre lies in the snapped polygon, within 1/512 pixel of the true one in x and in y, and the
// fourth corner of a quadrilateral may lie off the texel planes by the quad's tolerance.
void choose_texel_loop(Shading& s, const PolyVertex* const* c, int n, int frameWidth) {
    if (s.kind != Shading::Kind::Texels) return;
    double u[4], v[4];
    for (int k = 0; k < n; ++k) u[k] = c[k]->tx, v[k] = c[k]->ty;
    const double slack =
        std::max(std::fabs(s.u.a) + std::fabs(s.u.b), std::fabs(s.v.a) + std::fabs(s.v.b)) / 512.0 +
        kQuadTolerance;
    choose_texel_loop(s, u, v, n, slack, frameWidth);
}

// q = floor(a / d) and r = a - q d (0 <= r < d) for d > 0, |a| < 2^52, d < 2^52, through the
// reciprocal of d: the estimate is off by at most one, which the remainder corrects.
void divide(i64 a, i64 d, double reciprocal, i64& q, i64& r) {
    q = static_cast<i64>(double(a) * reciprocal);
    r = a - q * d;
    const i64 below = r >> 63;  // -1 when r < 0
    q += below;
    r += d & below;
    const i64 above = (d - 1 - r) >> 63;  // -1 when r >= d
    q -= above;
    r -= d & above;
}

// A snapped polygon of up to four vertices and its edges, worked out as soon as it is snapped, so
// that the divisions run while the rest of the set-up does.
struct Outline {
    SnappedPoint p[4];
    int n;
    i64 dx[4], dy[4];      // edge k runs from p[k] to p[k + 1] (p[0] for the last)
    double reciprocal[4];  // 1 / (256 |dy|)

    Outline(const SnappedPoint* points, int count) : n(count) {
        for (int k = 0; k < n; ++k) p[k] = points[k];
        for (int k = 0; k < n; ++k) {
            const SnappedPoint& b = p[k + 1 < n ? k + 1 : 0];
            dx[k] = b.x - p[k].x;
            dy[k] = b.y - p[k].y;
            reciprocal[k] = 1.0 / double(256 * (dy[k] < 0 ? -dy[k] : dy[k]));
        }
    }
};

// Sets up the rows and edges of the convex polygon o (counter-clockwise on the screen, in 1/256
// pixel units within the clipping square). Pixel (i, j) is covered when its
// centre lies inside every edge, or on an edge that is a left edge (running down the screen) or
// a top edge (running left). Returns 1 when set up, 0 when it covers no row of the frame, -1 when
// a side has more than two sloped edges (a quadrilateral that must be drawn as two triangles).
int set_rows(const Outline& o, const Target& t, Polygon& out) {
    const SnappedPoint* p = o.p;
    const int n = o.n;
    const i64* dx = o.dx;
    const i64* dy = o.dy;
    // Rows whose centre 256 j + 128 lies in [minY, maxY], less a last row whose centre is on a
    // bottom edge (horizontal, running right). Shifts of negative values are floor divisions
    // with the compilers we build with.
    i64 minY = p[0].y, maxY = p[0].y;
    bool bottomEdge = false;
    for (int k = 0; k < n; ++k) {
        const SnappedPoint& a = p[k];
        const SnappedPoint& b = p[k + 1 < n ? k + 1 : 0];
        minY = a.y < minY ? a.y : minY;
        maxY = a.y > maxY ? a.y : maxY;
        bottomEdge |= a.y == b.y && b.x > a.x;
    }
    i64 j0 = -((128 - minY) >> 8), j1 = (maxY - 128) >> 8;
    if (bottomEdge && j1 * 256 + 128 == maxY) --j1;
    j0 = j0 < 0 ? 0 : j0;
    j1 = j1 > t.height - 1 ? t.height - 1 : j1;
    if (j0 > j1) return 0;

    // The sloped edges of each side, from the top down: a left edge (dy > 0) runs down the
    // screen, a right edge up; the upper one of a side starts higher (ends, for a right edge).
    // Each row is bounded on a side by the edge whose height holds its centre: the upper one down
    // to the row whose centre is at most where they meet (at a centre on that point both give
    // the same bound), the lower one from the next row.
    int edge[2][2], count[2] = {0, 0};  // [left, right][upper, lower]: the edge's first vertex
    for (int k = 0; k < n; ++k) {
        if (dy[k] == 0) continue;  // horizontal edges only limit the rows, done above
        const int s = dy[k] < 0;
        if (count[s] == 2) return -1;
        edge[s][count[s]++] = k;
    }
    for (int s = 0; s < 2; ++s) {
        int upper = edge[s][0], lower = edge[s][count[s] - 1];
        auto top = [&](int k) { return s == 0 ? p[k].y : p[k + 1 < n ? k + 1 : 0].y; };
        if (top(lower) < top(upper)) std::swap(upper, lower);
        const i64 meet = p[s == 0 ? (upper + 1 < n ? upper + 1 : 0) : upper].y;
        const i64 lastUpper = count[s] == 2 ? (meet - 128) >> 8 : j1;
        const int change = lastUpper < j0   ? int(j0)
                           : lastUpper < j1 ? int(lastUpper + 1)
                                            : int(j1 + 1);
        (s == 0 ? out.leftChange : out.rightChange) = change;
        // For a left edge the first pixel is ceil(R / D) = -floor(-R / D), for a right edge the
        // last is floor(-(R + 1) / D), with D = 256 |dy| and R the edge function's constant part
        // at the row; the -1 turns the right edge's "strictly inside" into the same integer
        // inequality.
        for (int e = 0; e < 2; ++e) {
            const int k = e == 0 ? upper : lower;
            const SnappedPoint& a = p[k];
            const i64 from = e == 0 ? j0 : change;  // the edge's first row
            EdgeStep& step = (s == 0 ? out.left : out.right)[e];
            step.d = 256 * (dy[k] < 0 ? -dy[k] : dy[k]);
            const i64 T = (128 - a.x) * dy[k] - (256 * from + 128 - a.y) * dx[k] - s;
            divide(T, step.d, o.reciprocal[k], step.q, step.r);
            divide(-256 * dx[k], step.d, o.reciprocal[k], step.kq, step.kr);
        }
    }
    out.j0 = int(j0);
    out.j1 = int(j1);
    return 1;
}

// The row loops of the per-pixel kinds: texel planes evaluated at each pixel centre, clamped;
// or colours interpolated per pixel, then tinted and blended.
void draw_exact(const Shading& s, const Target& t) {
    const Texture& tex = *s.texture;
    for_each_run(s.record, t, [&](int j, std::uint32_t* row, int first, int last) {
        const double y = j + 0.5;
        for (int i = first; i <= last; ++i) {
            const int tu = texel(s.u.at(i + 0.5, y), tex.width);
            const int tv = texel(s.v.at(i + 0.5, y), tex.height);
            row[i] =
                blend(s.op, row[i],
                      s.record.table[std::size_t(tu) * std::size_t(tex.height) + std::size_t(tv)]);
        }
    });
}
void draw_smooth(const Shading& s, const Target& t) {
    for_each_run(s.record, t, [&](int j, std::uint32_t* row, int first, int last) {
        const double y = j + 0.5;
        for (int i = first; i <= last; ++i) {
            const double x = i + 0.5;
            auto level = [&](const Plane& p) {
                const double c = p.at(x, y);
                return c >= 0.0 ? (c <= 255.0 ? std::uint32_t(c + 0.5) : 255u) : 0u;
            };
            const std::uint32_t tint = (level(s.r) << 16) | (level(s.g) << 8) | level(s.b);
            std::uint32_t texelValue = 0xFFFFFF;
            if (const Texture* tex = s.texture) {
                const int tu = texel(s.u.at(x, y), tex->width);
                const int tv = texel(s.v.at(x, y), tex->height);
                texelValue =
                    tex->pixels[std::size_t(tv) * std::size_t(tex->width) + std::size_t(tu)];
            }
            row[i] = blend(s.op, row[i], prepare_source(s.op, modulate(texelValue, tint)));
        }
    });
}

// Draws the convex polygon o (counter-clockwise, in the clipping square) with the shading; as two
// triangles when a side has more than two sloped edges.
void draw_snapped(const Outline& o, Shading& s, const Target& t, const RowLoops& loops) {
    const int rows = set_rows(o, t, s.record);
    if (rows < 0) {
        const SnappedPoint first[3] = {o.p[0], o.p[1], o.p[2]},
                           second[3] = {o.p[0], o.p[2], o.p[3]};
        draw_snapped(Outline(first, 3), s, t, loops);
        draw_snapped(Outline(second, 3), s, t, loops);
        return;
    }
    if (rows == 0) return;
    switch (s.kind) {
        case Shading::Kind::Fill:
            loops.fill(s.record, t);
            break;
        case Shading::Kind::Texels:
            loops.texture(s.record, t);
            break;
        case Shading::Kind::Clamped:
            loops.clamped(s.record, t);
            break;
        case Shading::Kind::Exact:
            draw_exact(s, t);
            break;
        case Shading::Kind::Smooth:
            draw_smooth(s, t);
            break;
    }
}

// Draws the convex polygon with the finite corners c[0..n-1] (n = 3, or 4 when one texel map
// serves it), counter-clockwise, the shading set up: snapped, or cut to the clipping square.
void draw_shaded(const PolyVertex* const* c, int n, Shading& s, const Target& t,
                 const RowLoops& loops) {
    double x[4], y[4];
    for (int k = 0; k < n; ++k) x[k] = c[k]->x, y[k] = c[k]->y;
    SnappedPoint p[kMaxClippedVertices];
    const int m = clip_polygon(x, y, n, p);
    if (m < 3) return;
    if (s.kind == Shading::Kind::Texels) {
        double u[kMaxClippedVertices], v[kMaxClippedVertices];
        for (int k = 0; k < m; ++k) {
            u[k] = s.u.at(double(p[k].x) / 256.0, double(p[k].y) / 256.0);
            v[k] = s.v.at(double(p[k].x) / 256.0, double(p[k].y) / 256.0);
        }
        choose_texel_loop(s, u, v, m, 0.0, t.width);
    }
    for (int k = 1; k + 1 < m; ++k) {
        const SnappedPoint triangle[3] = {p[0], p[k], p[k + 1]};
        if (turn(triangle[0], triangle[1], triangle[2]) > 0) {
            draw_snapped(Outline(triangle, 3), s, t, loops);
        }
    }
}

void draw_triangle(const Target& t, const BlendOp& op, const Texture* texture, SourceTables& tables,
                   const RowLoops& loops, const PolyVertex& A, const PolyVertex& B,
                   const PolyVertex& C) {
    if (!finite(A) || !finite(B) || !finite(C)) return;
    // Only counter-clockwise triangles are drawn; clockwise and flat ones are dropped.
    if (!(turn(A, B, C) > 0)) return;
    const PolyVertex* c[3] = {&A, &B, &C};
    const bool reach =
        within_clip_reach(A.x, A.y) && within_clip_reach(B.x, B.y) && within_clip_reach(C.x, C.y);
    SnappedPoint p[3];
    if (reach) {
        for (int k = 0; k < 3; ++k) {
            p[k] = SnappedPoint{snap_to_256th(c[k]->x), snap_to_256th(c[k]->y)};
        }
        if (turn(p[0], p[1], p[2]) <= 0) return;  // flat or turned over once snapped
    }
    const Outline o(p, reach ? 3 : 0);
    Shading s;
    shade(s, c, 3, A.colour == B.colour && B.colour == C.colour, texture, op, tables);
    if (!reach) {
        draw_shaded(c, 3, s, t, loops);
        return;
    }
    choose_texel_loop(s, c, 3, t.width);
    draw_snapped(o, s, t, loops);
}

// Draws the fan (V1, V2, V3), (V1, V3, V4) as one quadrilateral when that gives the same
// pixels; false, with nothing drawn, when it must go triangle by triangle.
bool draw_quad(const Target& t, const BlendOp& op, const Texture* texture, SourceTables& tables,
               const RowLoops& loops, const PolyVertex* q) {
    // Coordinates in the clipping square are finite; others are checked one by one.
    const bool reach = within_clip_reach(q[0].x, q[0].y) & within_clip_reach(q[1].x, q[1].y) &
                       within_clip_reach(q[2].x, q[2].y) & within_clip_reach(q[3].x, q[3].y);
    for (int k = 0; k < 4; ++k) {
        if (q[k].colour != q[0].colour || (!reach && !finite(q[k]))) return false;
    }
    // Both triangles counter-clockwise, and no reflex corner at V1 or V3.
    if (!((turn(q[0], q[1], q[2]) > 0) & (turn(q[0], q[2], q[3]) > 0) &
          (turn(q[3], q[0], q[1]) >= 0) & (turn(q[1], q[2], q[3]) >= 0))) {
        return false;
    }
    SnappedPoint p[4];
    if (reach) {
        for (int k = 0; k < 4; ++k)
            p[k] = SnappedPoint{snap_to_256th(q[k].x), snap_to_256th(q[k].y)};
        if ((turn(p[0], p[1], p[2]) <= 0) | (turn(p[0], p[2], p[3]) <= 0) |
            (turn(p[3], p[0], p[1]) < 0) | (turn(p[1], p[2], p[3]) < 0)) {
            return false;
        }
    }
    const Outline o(p, reach ? 4 : 0);
    const PolyVertex* c[4] = {&q[0], &q[1], &q[2], &q[3]};
    Shading s;
    if (!shade(s, c, 4, true, texture, op, tables)) return false;
    if (!reach) {
        draw_shaded(c, 4, s, t, loops);
        return true;
    }
    choose_texel_loop(s, c, 4, t.width);
    draw_snapped(o, s, t, loops);
    return true;
}

}  // namespace

void draw_fan(const Target& target, const PolyVertex* vertices, int count, const Texture* texture,
              const BlendOp& op, SourceTables& tables, Path path) {
    if (!vertices || count < 3 || !target.pixels || target.width <= 0 || target.height <= 0) return;
    if (texture && (texture->width <= 0 || texture->height <= 0)) texture = nullptr;
    const RowLoops& loops = row_loops(path, op.mode);
    if (count == 4 && draw_quad(target, op, texture, tables, loops, vertices)) return;
    for (int k = 1; k + 1 < count; ++k) {
        draw_triangle(target, op, texture, tables, loops, vertices[0], vertices[k],
                      vertices[k + 1]);
    }
}

}  // namespace sw
