// shape_display.cpp - placeholder until shape drawing lands: sets the blending only.
#include "shapes/vector_shape.h"

std::int32_t TVector::TVector_Display(Real x, Real y, Real angle, Real scale, std::int32_t colour, Real alpha,
                                      std::int32_t mode, std::int32_t spare) {
    (void)x, (void)y, (void)angle, (void)scale, (void)colour, (void)mode, (void)spare;
    ALPHAMODE(alpha);
    return 0;
}

Real TVector::Line(Real x1, Real y1, Real x2, Real y2, Real colour) {
    (void)x1, (void)y1, (void)x2, (void)y2, (void)colour;
    return 0;
}
