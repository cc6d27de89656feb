// truncate.h - real to int32 conversion by truncation toward zero, defined for every value.
//
// The drawing routine and the stroke convert coordinates and colours this way; a value whose
// truncation does not fit an int32 (or that is not a number) becomes the most negative int32,
// which the renderer clips away like any other far-off coordinate.
#pragma once

#include <cstdint>

#include "runtime/runtime.h"

// v truncated toward zero (2.9 -> 2, -2.9 -> -2); INT32_MIN when it does not fit or is NaN.
inline std::int32_t truncate_to_int32(Real v) {
    const double d = static_cast<double>(v);
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(d);
}
