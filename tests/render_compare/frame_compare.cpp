// frame_compare.cpp - the frame comparison of frame_compare.h, and the failure images.
#include "tests/render_compare/frame_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tests/render_compare/render_target.h"

namespace {

// The largest difference between the two colours over the three channels.
int channel_apart(std::uint32_t a, std::uint32_t b) {
    // Shifts 0, 8 and 16 take blue, green and red, and the top byte is never looked at; for
    // example, 0x00FF0010 against 0x00FA0013 differs by 5 in red and 3 in blue, so the result is
    // 5.
    int most = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return most;
}

// True when the colour that pixel (x, y) has in one frame lies within kClose of the other
// frame's colour at one of the pixel's eight neighbours: an edge or texel border moved by a pixel.
bool shifted_by_a_pixel(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                        int x, int y, int width, int height) {
    // Both directions are tried: a's pixel against b's neighbour and b's pixel against a's
    // neighbour, so an edge moved one pixel either way counts as explained; neighbours outside the
    // frame are skipped.
    const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const std::size_t n = std::size_t(ny) * std::size_t(width) + std::size_t(nx);
            if (channel_apart(a[i], b[n]) <= kClose || channel_apart(b[i], a[n]) <= kClose) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::string FrameComparison::describe() const {
    std::ostringstream out;
    // This count takes in every pixel beyond kClose, explained or not; with zero pixels the share
    // prints as 0 instead of dividing by zero.
    out << pixels - close << " of " << pixels << " pixels differ by more than " << kClose
        << " levels (share close " << (pixels ? double(close) / pixels : 0.0)
        << "); unexplained differences up to " << mostApartUnexplained << " levels; lit "
        << litSoftware << " (software) and " << litOpenGL << " (OpenGL)";
    return out.str();
}

FrameComparison compare_frames(const std::vector<std::uint32_t>& software,
                               const std::vector<std::uint32_t>& opengl, int width, int height) {
    FrameComparison c;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    // Frames of the wrong size leave every figure at zero, and pixels of zero makes same() false.
    if (software.size() != count || opengl.size() != count) return c;
    c.pixels = int(count);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            // Any nonzero word counts as lit, whatever its channels.
            c.litSoftware += software[i] != 0;
            c.litOpenGL += opengl[i] != 0;
            const int d = channel_apart(software[i], opengl[i]);
            if (d <= kClose) {
                ++c.close;
            } else if (!shifted_by_a_pixel(software, opengl, x, y, width, height)) {
                c.mostApartUnexplained = std::max(c.mostApartUnexplained, d);
            }
        }
    }
    return c;
}

std::string save_frames(const std::string& name, const std::vector<std::uint32_t>& software,
                        const std::vector<std::uint32_t>& opengl, int width, int height) {
    std::vector<std::uint32_t> diff(software.size());
    // The difference image has the software frame's size; if the OpenGL frame is shorter, the rest
    // of it stays black.
    for (std::size_t i = 0; i < software.size() && i < opengl.size(); ++i) {
        // A difference of 3 levels becomes grey 96, and 8 or more becomes white (255); multiplying
        // by 0x010101 copies the level into all three channels.
        const int d = std::min(255, channel_apart(software[i], opengl[i]) * 32);
        diff[i] = std::uint32_t(d) * 0x010101u;
    }
    const std::string base = ::testing::TempDir() + name;
    std::string paths = "frames written:";
    const std::pair<const char*, const std::vector<std::uint32_t>*> files[] = {
        {"_software.bmp", &software}, {"_opengl.bmp", &opengl}, {"_diff.bmp", &diff}};
    for (const auto& [suffix, pixels] : files) {
        const std::string path = base + suffix;
        // A file that cannot be written is named in the returned line; writing still goes on with
        // the other files.
        paths += write_bmp(path, *pixels, width, height) ? " " + path
                                                         : " (could not write " + path + ")";
    }
    return paths;
}
