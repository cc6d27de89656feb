// sw_line.cpp - one-pixel lines for the software renderer: the pixels of line_pixels.h, the rule
// both renderers share, blended into the frame.
#include <cstdint>

#include "runtime/renderers/line_pixels.h"
#include "runtime/renderers/software/sw_raster.h"

namespace sw {

void draw_line(const Target& target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2, std::uint32_t packedColour, const BlendOp& op) {
    if (!target.pixels) return;
    const std::uint32_t src = prepare_source(op, packed_to_pixel(packedColour));
    for_each_line_pixel(x1, y1, x2, y2, target.width, target.height, [&](int x, int y) {
        std::uint32_t& px =
            target.pixels[std::size_t(y) * std::size_t(target.width) + std::size_t(x)];
        px = blend(op, px, src);
    });
}

}  // namespace sw
