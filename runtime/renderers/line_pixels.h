// line_pixels.h - the pixels of a one-pixel line, both end points included, clipped.
//
// Both renderers light exactly these pixels: the software one blends them into its frame, the
// OpenGL one draws them as single points (GL_LINES would follow the diamond-exit rule, which
// differs at the ends). The minor coordinate is stepped exactly in 64-bit integers, so clipping
// visits only the steps that land on the screen, whatever the end points.
#pragma once

#include <algorithm>
#include <cstdint>

// Calls emit(x, y) for each pixel of the line from (x1, y1) to (x2, y2) that lies in the
// width x height screen, in order from the start point. The major axis is the one with the
// larger extent (x when equal); at step t of n along it the minor coordinate is the start's
// plus round(minorExtent * t / n), halves rounded away from the start.
template <class Emit>
void for_each_line_pixel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         int width, int height, Emit emit) {
    if (width <= 0 || height <= 0) return;
    const std::int64_t dx = std::int64_t(x2) - x1;
    const std::int64_t dy = std::int64_t(y2) - y1;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Major and minor axes as (start, extent, screen size).
    const std::int64_t majorStart = xMajor ? x1 : y1;
    const std::int64_t minorStart = xMajor ? y1 : x1;
    const std::int64_t majorExtent = xMajor ? dx : dy;
    const std::int64_t minorExtent = xMajor ? dy : dx;
    const std::int64_t majorSize = xMajor ? width : height;
    const std::int64_t minorSize = xMajor ? height : width;
    const std::int64_t majorStep = majorExtent < 0 ? -1 : 1;
    const std::int64_t minorStep = minorExtent < 0 ? -1 : 1;
    // Both extents fit 33 bits and m <= n, so m * t fits an unsigned 64-bit integer.
    const std::uint64_t n = std::uint64_t(majorExtent < 0 ? -majorExtent : majorExtent);
    const std::uint64_t m = std::uint64_t(minorExtent < 0 ? -minorExtent : minorExtent);

    // Steps t whose major coordinate majorStart + majorStep * t lies in [0, majorSize).
    std::int64_t tFirst = majorStep > 0 ? -majorStart : majorStart - (majorSize - 1);
    std::int64_t tLast = majorStep > 0 ? majorSize - 1 - majorStart : majorStart;
    tFirst = std::max<std::int64_t>(tFirst, 0);
    tLast = std::min<std::int64_t>(tLast, std::int64_t(n));
    if (tFirst > tLast) return;

    // m * t / n as quotient and remainder, stepped by m per pixel.
    std::uint64_t q = 0, r = 0;
    if (n > 0) {
        const std::uint64_t p = m * std::uint64_t(tFirst);
        q = p / n;
        r = p % n;
    }
    for (std::int64_t t = tFirst; t <= tLast; ++t) {
        const std::int64_t offset = std::int64_t(q) + (n > 0 && 2 * r >= n ? 1 : 0);
        const std::int64_t minor = minorStart + minorStep * offset;
        if (minor >= 0 && minor < minorSize) {
            const std::int64_t major = majorStart + majorStep * t;
            if (xMajor) {
                emit(int(major), int(minor));
            } else {
                emit(int(minor), int(major));
            }
        }
        r += m;
        if (n > 0 && r >= n) {
            r -= n;
            ++q;
        }
    }
}
