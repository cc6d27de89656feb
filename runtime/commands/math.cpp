// math.cpp - trigonometry in degrees and square roots, in the build's real type.
#include <cmath>

#include "runtime/runtime.h"

// Degrees to radians through the runtime's constant, in the build's precision.
static const Real kDegToRad = Real(0.017453292519943295);

Real COS(Real degrees) {
    return std::cos(degrees * kDegToRad);
}
Real SIN(Real degrees) {
    return std::sin(degrees * kDegToRad);
}
Real SQR(Real value) {
    return std::sqrt(value);
}
