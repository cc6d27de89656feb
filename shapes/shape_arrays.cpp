// shape_arrays.cpp - the program's own instances of the runtime array for points and outlines.
//
// Point arrays (DGArray<tCoord>) keep their points in a plain block, group arrays
// (DGArray<tGroup>) their outlines in a counted block; both come from the one implementation in
// runtime/dg_array.h. Instantiated here so that every operation is built for both element types.
#include "shapes/vector_shape.h"

template struct DGArray<tCoord>;
template void DIM<tCoord>(DGArray<tCoord>&, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
template void REDIM<tCoord>(DGArray<tCoord>&, std::int32_t, std::int32_t, std::int32_t,
                            std::int32_t);
template void DIMPUSH<tCoord>(DGArray<tCoord>&, tCoord);
template std::int32_t BOUNDS<tCoord>(const DGArray<tCoord>&, std::int32_t);

template struct DGArray<tGroup>;
template void DIM<tGroup>(DGArray<tGroup>&, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
template void REDIM<tGroup>(DGArray<tGroup>&, std::int32_t, std::int32_t, std::int32_t,
                            std::int32_t);
template void DIMPUSH<tGroup>(DGArray<tGroup>&, tGroup);
template std::int32_t BOUNDS<tGroup>(const DGArray<tGroup>&, std::int32_t);
