// line_stroke.cpp - Line: one segment drawn as a 16-pixel band cut from the line texture.
//
// Three textured quadrilaterals from sprite 0, each its own polygon: the start cap (texture
// columns 0 to 31), the body (column 31 stretched) and the end cap (columns 31 to 63). Row 0 of
// the texture runs along the left edge seen in the direction of travel. Relies on the runtime's
// SQR and polygon commands; the blending is whatever the caller set.
#include "shapes/truncate.h"
#include "shapes/vector_shape.h"

namespace {

// Texel centres of the first, middle and last column or row of the 64 x 64 line texture.
const Real kFirst = Real(0.5);
const Real kMiddle = Real(31.5);
const Real kLast = Real(63.5);

// One polygon of four vertices (x, y, tx, ty), all in colour c, from sprite 0 as a fan.
void quad(const Real (&v)[4][4], std::int32_t c) {
    STARTPOLY(0, 0);
    for (const auto& p : v) POLYVECTOR(p[0], p[1], p[2], p[3], c);
    ENDPOLY();
}

}  // namespace

Real TVector::Line(Real x1, Real y1, Real x2, Real y2, Real colour) {
    const Real dx = x2 - x1;
    const Real dy = y2 - y1;
    const Real len = SQR(dx * dx + dy * dy);
    // Strictly below half a pixel nothing is drawn; this also keeps len + len >= 1 below.
    if (len < Real(0.5)) return 0;
    // (P, Q): 8 pixels along the segment; (Q, -P): 8 pixels across it, to the left of travel.
    const Real P = (dx * Real(16)) / (len + len);
    const Real Q = (dy * Real(16)) / (len + len);
    const std::int32_t c = truncate_to_int32(colour);

    // The vertex order keeps both triangles of every quad counter-clockwise on the screen,
    // for every direction, so a renderer that culls clockwise triangles drops none of them.
    const Real startCap[4][4] = {{(x1 + Q) - P, (y1 - P) - Q, kFirst, kFirst},
                                 {(x1 - Q) - P, (y1 + P) - Q, kFirst, kLast},
                                 {x1 - Q, y1 + P, kMiddle, kLast},
                                 {x1 + Q, y1 - P, kMiddle, kFirst}};
    const Real body[4][4] = {{x1 + Q, y1 - P, kMiddle, kFirst},
                             {x1 - Q, y1 + P, kMiddle, kLast},
                             {x2 - Q, y2 + P, kMiddle, kLast},
                             {x2 + Q, y2 - P, kMiddle, kFirst}};
    const Real endCap[4][4] = {{x2 + Q, y2 - P, kMiddle, kFirst},
                               {x2 - Q, y2 + P, kMiddle, kLast},
                               {(x2 - Q) + P, (y2 + P) + Q, kLast, kLast},
                               {(x2 + Q) + P, (y2 - P) + Q, kLast, kFirst}};
    quad(startCap, c);
    quad(body, c);
    quad(endCap, c);
    return 0;
}
