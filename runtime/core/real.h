// real.h - the build's real-number type.
//
// Double precision on the x86 deliverables, single precision on the ARM ones. Every real of
// the program and every real passed to a runtime command has this type; write literals through
// it (Real(0.7)) so that constants round to the build's precision.
#pragma once

#include "runtime/core/build_target.h"

#if QM_TARGET_IS_ARM
using Real = float;
#else
using Real = double;
#endif
