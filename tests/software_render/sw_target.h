// sw_target.h - a software renderer on a small frame of the null platform, image checks for its
// tests, and the fixture that runs them on the instruction-set path QM_SW_PATH names.
//
// ctest runs the software renderer's tests once per path (tests/software_render/CMakeLists.txt);
// where the processor lacks the path, every test of that run is skipped, saying why. Failed image
// checks write the actual and the expected frame as BMP files into the test's temporary folder
// and name them in the failure message.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/platforms/null/platform_null.h"
#include "runtime/renderers/renderer.h"

using Pixels = std::vector<std::uint32_t>;

// Skips the test when QM_SW_PATH names a path this processor cannot run.
class OnSoftwarePath : public ::testing::Test {
  protected:
    void SetUp() override;
};

class SoftwareTarget {
  public:
    SoftwareTarget(int width, int height);
    Renderer& r() { return *renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Pixels pixels();
    void blend(BlendMode mode, float weight = 1.0f);
    void fan(const std::vector<PolyVertex>& v, int slot = -1);

  private:
    NullPlatform platform_;
    std::unique_ptr<Renderer> renderer_;
    int width_, height_;
};

// Writes pixels (rows top-down, 0x00RRGGBB) as a 24-bit BMP.
void write_bmp(const std::string& path, const Pixels& pixels, int width, int height);

// Fails (writing both images) unless actual equals expected pixel for pixel.
::testing::AssertionResult same_image(const std::string& name, const Pixels& actual,
                                      const Pixels& expected, int width, int height);

// The expected image: value where inside(x, y) holds, 0 elsewhere.
Pixels image_where(int width, int height, std::uint32_t value,
                   const std::function<bool(int, int)>& inside);
