// fuzz_bmp.cpp - libFuzzer target: the BMP decoder on any bytes.
//
// A user may put any file at Media/line.bmp. Decoding must never read out of bounds, leak or
// hit undefined behaviour, and an image it accepts must be whole: a positive size and exactly
// one pixel per texel. Any crash or broken promise is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/core/bmp_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Image image;
    std::string error;
    if (decode_bmp(data, size, image, error)) {
        const bool whole =
            image.width > 0 && image.height > 0 &&
            image.pixels.size() == std::size_t(image.width) * std::size_t(image.height);
        if (!whole || !error.empty()) std::abort();
    } else if (error.empty() || !image.pixels.empty()) {
        std::abort();  // a refusal says why and leaves the image untouched
    }
    return 0;
}
