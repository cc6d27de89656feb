// sw_blend.h - the software renderer's pixel arithmetic: colours, tinting and blending.
//
// Frame and texture pixels are 0x00RRGGBB; the runtime's packed colours carry red in the lowest
// byte. All arithmetic is on 8-bit channels with rounding, as an 8-bit OpenGL framebuffer does
// it: the blend weight is taken in 8-bit steps (Blend::weight8 in renderer.h, which both
// renderers use), so they agree to a level. Header only.
#pragma once

#include <cstdint>

#include "runtime/renderers/renderer.h"

namespace sw {

// The runtime's packed colour (red lowest) as a frame pixel (0x00RRGGBB).
inline std::uint32_t packed_to_pixel(std::uint32_t c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// round(a * b / 255) for a, b in 0..255, exact.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// Each channel of the pixel multiplied by the same channel of the tint (both 0x00RRGGBB).
inline std::uint32_t modulate(std::uint32_t texel, std::uint32_t tint) {
    return (mul255((texel >> 16) & 0xFF, (tint >> 16) & 0xFF) << 16) |
           (mul255((texel >> 8) & 0xFF, (tint >> 8) & 0xFF) << 8) |
           mul255(texel & 0xFF, tint & 0xFF);
}

// Each channel of the pixel scaled by w8 / 255.
inline std::uint32_t scale(std::uint32_t p, std::uint32_t w8) {
    return modulate(p, w8 * 0x010101u);
}

// Per byte min(255, a + b), every byte of the word at once (a pixel, or two side by side in a
// 64-bit word): the low seven bits of each byte are added without carries between bytes, the
// top bits and the carries out of each byte are worked out alone, and a byte that carried out is
// set to 255.
template <class Word>
inline Word add_saturate(Word a, Word b) {
    constexpr Word kOnes = Word(~Word(0)) / 255;  // 0x0101...01
    const Word low = (a & kOnes * 0x7F) + (b & kOnes * 0x7F);
    const Word top = (a ^ b) & kOnes * 0x80;
    const Word carry = ((a & b) | (low & top)) & kOnes * 0x80;
    return (low ^ top) | ((carry >> 7) * 0xFF);
}

// Per channel round((s * w8 + d * (255 - w8)) / 255).
inline std::uint32_t mix(std::uint32_t d, std::uint32_t s, std::uint32_t w8) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t x =
            ((s >> shift) & 0xFF) * w8 + ((d >> shift) & 0xFF) * (255 - w8) + 128;
        out |= ((x + (x >> 8)) >> 8) << shift;
    }
    return out;
}

// How the source of a polygon or line reaches the frame. For Add the source is scaled by the
// weight beforehand (see prepare_source), so the blend itself is a saturating add.
struct BlendOp {
    BlendMode mode = BlendMode::Opaque;
    std::uint32_t w8 = 255;
};

// The tinted source as the blend step wants it: scaled by the weight for Add, as is otherwise.
inline std::uint32_t prepare_source(const BlendOp& op, std::uint32_t tinted) {
    return op.mode == BlendMode::Add ? scale(tinted, op.w8) : tinted;
}

// One pixel through the blend, with a source from prepare_source.
inline std::uint32_t blend(const BlendOp& op, std::uint32_t dst, std::uint32_t src) {
    switch (op.mode) {
        case BlendMode::Add:
            return add_saturate(dst, src);
        case BlendMode::Mix:
            return mix(dst, src, op.w8);
        default:
            return src;
    }
}

}  // namespace sw
