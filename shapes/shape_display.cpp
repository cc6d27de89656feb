// shape_display.cpp - TVector_Display: every outline of a shape drawn as a closed run of segments.
//
// Each point is turned about the shape's origin, scaled and moved to (x, y); mode 1 draws each
// segment as a textured stroke (Line), any other mode as a one-pixel DRAWLINE. Relies on the
// runtime's COS, SIN, ALPHAMODE and DRAWLINE and on the array operations BOUNDS and ().
#include "shapes/truncate.h"
#include "shapes/vector_shape.h"

std::int32_t TVector::TVector_Display(Real x, Real y, Real angle, Real scale, std::int32_t colour,
                                      Real alpha, std::int32_t mode, std::int32_t spare) {
    (void)spare;  // never read
    const Real c = COS(angle);
    const Real s = SIN(angle);
    // Blending is set once, before any segment, even when there is no outline to draw.
    ALPHAMODE(alpha);

    // The outline count is read again before each outline; the point count once per outline.
    for (std::int32_t i = 0; i < BOUNDS(groups, 0); ++i) {
        const DGArray<tCoord>& coords = groups(i).coords;
        const std::int32_t n = BOUNDS(coords, 0);
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t k = TVector_GetNextIndex(j, n);
            const tCoord& a = coords(j);
            const tCoord& b = coords(k);
            // Rotation (c, -s; s, c), then the scale, then the move; products in this order.
            const Real xj = x + ((c * a.x) * scale - (s * a.y) * scale);
            const Real yj = y + ((c * a.y) * scale + (s * a.x) * scale);
            const Real xk = x + ((c * b.x) * scale - (s * b.y) * scale);
            const Real yk = y + ((c * b.y) * scale + (s * b.x) * scale);
            if (mode == 1) {
                Line(xj, yj, xk, yk, static_cast<Real>(colour));
            } else {
                DRAWLINE(truncate_to_int32(xj), truncate_to_int32(yj), truncate_to_int32(xk),
                         truncate_to_int32(yk), colour);
            }
        }
    }
    return 0;
}
