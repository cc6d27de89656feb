// sw_line.cpp - one-pixel lines for the software renderer.
//
// The line runs along its major axis (the one with the larger extent, x when equal), one pixel
// per step, both end points included; at step t of n the minor coordinate is the start's plus
// round(minorExtent * t / n), halves rounded away from the start. That is the rule the OpenGL
// renderer draws its lines by, so both renderers light the same pixels. Clipping visits only the
// steps whose major coordinate lies on the screen, so any int32 end points are cheap.
#include <cstdint>

#include "runtime/sw_raster.h"

namespace sw {

void draw_line(const Target& target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2, std::uint32_t packedColour, const BlendOp& op) {
    if (!target.pixels || target.width <= 0 || target.height <= 0) return;
    using i64 = std::int64_t;
    const i64 dx = i64(x2) - x1, dy = i64(y2) - y1;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const i64 majorStart = xMajor ? x1 : y1;
    const i64 minorStart = xMajor ? y1 : x1;
    const i64 majorExtent = xMajor ? dx : dy;
    const i64 minorExtent = xMajor ? dy : dx;
    const i64 majorSize = xMajor ? target.width : target.height;
    const i64 minorSize = xMajor ? target.height : target.width;
    const i64 majorStep = majorExtent < 0 ? -1 : 1;
    const i64 minorStep = minorExtent < 0 ? -1 : 1;
    // Extents fit 33 bits and m <= n, so m * t fits an unsigned 64-bit integer.
    const std::uint64_t n = std::uint64_t(majorExtent < 0 ? -majorExtent : majorExtent);
    const std::uint64_t m = std::uint64_t(minorExtent < 0 ? -minorExtent : minorExtent);

    // Steps whose major coordinate majorStart + majorStep * t lies in [0, majorSize).
    i64 tFirst = majorStep > 0 ? -majorStart : majorStart - (majorSize - 1);
    i64 tLast = majorStep > 0 ? majorSize - 1 - majorStart : majorStart;
    if (tFirst < 0) tFirst = 0;
    if (tLast > i64(n)) tLast = i64(n);
    if (tFirst > tLast) return;

    // m * t / n as quotient and remainder, stepped by m per pixel.
    std::uint64_t q = 0, r = 0;
    if (n > 0) {
        const std::uint64_t p = m * std::uint64_t(tFirst);
        q = p / n;
        r = p % n;
    }
    const std::uint32_t src = prepare_source(op, packed_to_pixel(packedColour));
    for (i64 t = tFirst; t <= tLast; ++t) {
        const i64 offset = i64(q) + (n > 0 && 2 * r >= n ? 1 : 0);
        const i64 minor = minorStart + minorStep * offset;
        if (minor >= 0 && minor < minorSize) {
            const i64 major = majorStart + majorStep * t;
            const i64 x = xMajor ? major : minor, y = xMajor ? minor : major;
            std::uint32_t& px =
                target.pixels[std::size_t(y) * std::size_t(target.width) + std::size_t(x)];
            px = blend(op, px, src);
        }
        r += m;
        if (r >= n && n > 0) {
            r -= n;
            ++q;
        }
    }
}

}  // namespace sw
