// sw_limits.h - the limits that the software rasteriser's paths share, so that a polygon set up
// quad by quad (sw_polygon.cpp), eight at a time (sw_quad_batch.cpp) or drawn by the block
// rasteriser (sw_block.cpp) meets the same conditions on every path.
#pragma once

#include <cstdint>

namespace sw::limits {

constexpr double kGuard = 32768.0;               // |coordinate| up to this is rasterised as it is
constexpr int kMaxFixedTexture = 16384;          // larger images are sampled without fixed point
constexpr double kMaxFixedStep = 8192.0;         // texels per pixel that 16.16 stepping may take
constexpr double kMaxFixedOrigin = 536870912.0;  // 2^29: texels at pixel (0, 0), 32.32 planes
constexpr double kQuadTolerance = 1e-4;  // texels: how far V4 may lie off the first triangle's map
constexpr std::int64_t kMaxBlockColumns = 64;  // wider polygons: the span path
constexpr std::int64_t kMaxEdgeDelta = std::int64_t(1)
                                       << 19;  // keeps 256 |dx|, 256 |dy| in 32 bits

// What a texel position may be off by, beyond (|d/dx| + |d/dy|) / 512 texels, for a frame of
// this width: the quad's plane tolerance, the 32.32 and 16.16 roundings and the rounding of the
// step along a row (see make_steps in sw_polygon.cpp).
inline double texel_rounding(int frameWidth) {
    return 0.001 + frameWidth / 131072.0;
}

}  // namespace sw::limits
