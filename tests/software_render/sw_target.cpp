// sw_target.cpp - the small software frame and image checks of the software renderer tests.
#include "tests/software_render/sw_target.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/renderers/software/sw_raster.h"

// Skips the test only when QM_SW_PATH exactly names a path that this processor cannot run. An
// unset variable, a runnable path, or a name that matches no path lets the test go on.
void OnSoftwarePath::SetUp() {
    const char* setting = std::getenv("QM_SW_PATH");
    if (!setting) return;
    for (int k = 0; k < sw::kPathCount; ++k) {
        if (std::strcmp(setting, sw::path_name(sw::Path(k))) == 0 &&
            !sw::path_available(sw::Path(k))) {
            GTEST_SKIP() << "QM_SW_PATH=" << setting << ": this processor cannot run the "
                         << setting << " row loops";
        }
    }
}

// The platform screen must be open before the renderer is initialised on it. Failures are
// non-fatal expectations, so the target is still built and cleared after one.
SoftwareTarget::SoftwareTarget(int width, int height)
    : renderer_(make_software_renderer()), width_(width), height_(height) {
    std::string error;
    ScreenRequest request;
    request.width = width;
    request.height = height;
    EXPECT_TRUE(platform_.open(request, error)) << error;
    EXPECT_TRUE(renderer_->init(platform_, width, height, error)) << error;
    renderer_->clear();
}

Pixels SoftwareTarget::pixels() {
    Pixels p;
    renderer_->read_pixels(p);
    return p;
}

// The blend is handed to the renderer, so it applies to fans drawn after this call.
void SoftwareTarget::blend(BlendMode mode, float weight) {
    Blend b;
    b.mode = mode;
    b.weight = weight;
    renderer_->set_blend(b);
}

void SoftwareTarget::fan(const std::vector<PolyVertex>& v, int slot) {
    renderer_->draw_fan(v.data(), int(v.size()), slot);
}

void write_bmp(const std::string& path, const Pixels& pixels, int width, int height) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    // Each 24-bit BMP row is padded to a multiple of four bytes. For example, a width of 317 gives
    // 951 bytes, which rounds up to 952.
    const int stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t dataSize = std::uint32_t(stride * height);
    // A 14-byte file header is followed by a 40-byte info header, and put32 writes each field
    // little-endian, low byte first.
    unsigned char h[54] = {'B', 'M'};
    auto put32 = [&](int at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) h[at + k] = (unsigned char)(v >> (8 * k));
    };
    put32(2, 54 + dataSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    // A positive height makes the file store rows bottom-up, which is why the loop below starts at
    // the last row.
    put32(22, std::uint32_t(height));
    h[26] = 1;
    h[28] = 24;
    put32(34, dataSize);
    std::fwrite(h, 1, sizeof h, f);
    std::vector<unsigned char> row(std::size_t(stride), 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // Pixels are 0xRRGGBB, but BMP stores blue, green, red, so the low byte goes first.
            row[std::size_t(3 * x)] = (unsigned char)p;
            row[std::size_t(3 * x + 1)] = (unsigned char)(p >> 8);
            row[std::size_t(3 * x + 2)] = (unsigned char)(p >> 16);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}

::testing::AssertionResult same_image(const std::string& name, const Pixels& actual,
                                      const Pixels& expected, int width, int height) {
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t k = std::size_t(y) * std::size_t(width) + std::size_t(x);
            // `wrong++ == 0` holds only for the first mismatch, so firstX and firstY record the
            // first differing pixel in row-major order.
            if (actual[k] != expected[k] && wrong++ == 0) firstX = x, firstY = y;
        }
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    // Both images are written to the test temp directory so a failing frame can be inspected.
    const std::string base = ::testing::TempDir() + "software_render_" + name;
    write_bmp(base + "_actual.bmp", actual, width, height);
    write_bmp(base + "_expected.bmp", expected, width, height);
    char first[96];
    const std::size_t k = std::size_t(firstY) * std::size_t(width) + std::size_t(firstX);
    std::snprintf(first, sizeof first, "first at (%d, %d): 0x%06X, expected 0x%06X", firstX, firstY,
                  unsigned(actual[k]), unsigned(expected[k]));
    return ::testing::AssertionFailure() << name << ": " << wrong << " pixels differ, " << first
                                         << "; images in " << base << "_{actual,expected}.bmp";
}

// Returns a zeroed image with value set wherever inside(x, y) is true, calling inside once per
// pixel in row order.
Pixels image_where(int width, int height, std::uint32_t value,
                   const std::function<bool(int, int)>& inside) {
    Pixels p(std::size_t(width) * std::size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (inside(x, y)) p[std::size_t(y) * std::size_t(width) + std::size_t(x)] = value;
        }
    }
    return p;
}
