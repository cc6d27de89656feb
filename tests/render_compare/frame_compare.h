// frame_compare.h - comparing a software frame with an OpenGL frame of the same picture.
//
// Frames are rows top-down, 0x00RRGGBB. Two frames count as the same picture when at least
// kMinCloseShare of the pixels lie within kClose levels in every channel, and every pixel
// further apart is either explained by a neighbour (an edge or texel border that lands one pixel
// over) or at most kMaxApart levels apart. Used by the renderer comparison and by the test of
// the OpenGL program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Levels per channel that count as the same colour: rounding of the weight and of the tint
// product may differ by a level or two between the renderers' 8-bit arithmetic.
constexpr int kClose = 2;
// Both renderers snap vertices to 1/256 pixel and follow the top-left rule, but they interpolate
// in different precisions, so where a pixel centre lies within rounding of an edge or of a
// texel border the two may take different sides: such a pixel differs wholly, yet its colour in
// one frame is found beside it in the other. Any pixel whose difference no neighbour explains
// so may be at most kMaxApart levels apart.
constexpr int kMaxApart = 8;
constexpr double kMinCloseShare = 0.999;

struct FrameComparison {
    int pixels = 0;
    int litSoftware = 0;  // pixels that are not black
    int litOpenGL = 0;
    int close = 0;                 // pixels within kClose levels
    int mostApartUnexplained = 0;  // among the pixels no neighbour explains
    bool same() const {
        return pixels > 0 && double(close) / pixels >= kMinCloseShare &&
               mostApartUnexplained <= kMaxApart;
    }
    // One line with the figures, for a failure message.
    std::string describe() const;
};

FrameComparison compare_frames(const std::vector<std::uint32_t>& software,
                               const std::vector<std::uint32_t>& opengl, int width, int height);

// Writes both frames and their difference (scaled up to be seen) as BMP files named after
// `name` in the test's temporary directory; returns a line naming the files.
std::string save_frames(const std::string& name, const std::vector<std::uint32_t>& software,
                        const std::vector<std::uint32_t>& opengl, int width, int height);
