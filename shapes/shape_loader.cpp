// shape_loader.cpp - placeholder until the shape-file loader lands: reports no shape.
#include "shapes/vector_shape.h"

std::int32_t TVector::TVector_Initialise() {
    DIM(groups, 0, 0, 0, 0);
    return 0;
}

std::int32_t TVector::TVector_Load(DGStr file) {
    (void)file;
    return 0;
}
