// recorded_display.cpp - a TVector_Display that records its arguments and draws nothing.
#include "tests/frame/recorded_display.h"

#include "shapes/vector_shape.h"

// A function-local static is built on first use, whatever order the files are initialised in. It
// is never cleared here; callers empty it before each run.
std::vector<DisplayCall>& recorded_display_calls() {
    static std::vector<DisplayCall> calls;
    return calls;
}

// Appends one entry per call, in call order, and always returns 0.
std::int32_t TVector::TVector_Display(Real x, Real y, Real angle, Real scale, std::int32_t colour,
                                      Real alpha, std::int32_t mode, std::int32_t spare) {
    recorded_display_calls().push_back({x, y, angle, scale, colour, alpha, mode, spare});
    return 0;
}
