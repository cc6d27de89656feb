// polygon_clip.h - snapping polygons to 1/256 pixel and cutting them to the square both renderers
// draw in, exactly for any finite coordinate; and the planes that carry a polygon's texel
// coordinates and colours to any point, cut vertices included.
//
// Both renderers draw a vertex where it lies snapped to the nearest 1/256 pixel. A polygon whose
// vertices all lie within kClipReach pixels of the origin is drawn as it is; any other one is
// first cut to the square |x|, |y| <= kClipReach. Where an edge crosses a side of the square the
// new vertex is the exact crossing point rounded to 1/256 pixel (halves to even), worked out in
// integer arithmetic as wide as the coordinates need, so a vertex at 1e300 gives the same
// crossing as one on the screen would. The crossing of an edge depends on the edge alone, so
// polygons that share an edge are cut alike and meet without seams. No rounding happens inside
// the square, where every frame lies. Relies on renderer.h for the vertex.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/renderers/renderer.h"

// Half the side of the square polygons are cut to, in pixels; frames are at most this large.
constexpr double kClipReach = 32768.0;
// Room for the vertices of a cut polygon: a convex quadrilateral gains at most one per side of
// the square; the rounding of crossings may add a few, up to this many.
constexpr int kMaxClippedVertices = 16;

// A snapped vertex, in 1/256 pixel units.
struct SnappedPoint {
    std::int64_t x;
    std::int64_t y;
};

// True when (x, y) lies in the square; false for coordinates that are not finite.
inline bool within_clip_reach(double x, double y) {
    return std::fabs(x) <= kClipReach && std::fabs(y) <= kClipReach;
}

// v in 1/256 pixel units, rounded to the nearest integer, halves to even; |v| <= kClipReach.
inline std::int64_t snap_to_256th(double v) {
    const double kRound = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer
    return static_cast<std::int64_t>((v * 256.0 + kRound) - kRound);
}

// Snaps the polygon of n (at most 4) finite vertices (x[k], y[k]) and cuts it to the square;
// writes the vertices of what is left, in the same turning order, to out and returns their count
// (fewer than 3: nothing is left). The polygon must be convex.
int clip_polygon(const double* x, const double* y, int n, SnappedPoint* out);

// value(x, y) = a * x + b * y + c over the screen.
struct Plane {
    double a, b, c;  // left unset until a polygon needs the plane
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
