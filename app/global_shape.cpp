// global_shape.cpp - graphic, the program's one shape.
//
// A global with static storage: it is constructed during static initialisation, before the
// runtime's entry runs, and its release is registered with the process exit right after. The
// runtime's start-up registers its own end routine later, so at exit the runtime shuts down
// first and the shape is released after it, once.
#include "shapes/vector_shape.h"

TVector graphic;
