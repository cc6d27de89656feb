// swap_capture_preload.cpp - a test-only library preloaded into the real OpenGL program: it
// saves the back buffer just before a chosen buffer swap, so a test can read the frame the
// program presented without any help from the program itself.
//
// QM_CAPTURE_FILE names the file, QM_CAPTURE_SWAP the swap (1 is the first). The file holds the
// width and height as two 32-bit integers, then RGBA bytes, rows bottom-up as OpenGL reads them.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using SwapFn = void (*)(void*);
using GetProcFn = void* (*)(const char*);
using WindowSizeFn = void (*)(void*, int*, int*);
using ReadPixelsFn = void (*)(int, int, int, int, unsigned, unsigned, void*);

constexpr unsigned kRgba = 0x1908;          // GL_RGBA
constexpr unsigned kUnsignedByte = 0x1401;  // GL_UNSIGNED_BYTE

void save_back_buffer(void* window, const char* path) {
    auto getProc = reinterpret_cast<GetProcFn>(dlsym(RTLD_DEFAULT, "SDL_GL_GetProcAddress"));
    auto windowSize = reinterpret_cast<WindowSizeFn>(dlsym(RTLD_DEFAULT, "SDL_GetWindowSize"));
    if (!getProc || !windowSize) return;
    auto readPixels = reinterpret_cast<ReadPixelsFn>(getProc("glReadPixels"));
    if (!readPixels) return;
    int size[2] = {0, 0};
    windowSize(window, &size[0], &size[1]);
    if (size[0] <= 0 || size[1] <= 0) return;
    std::vector<std::uint8_t> pixels(std::size_t(size[0]) * std::size_t(size[1]) * 4);
    readPixels(0, 0, size[0], size[1], kRgba, kUnsignedByte, pixels.data());
    if (std::FILE* f = std::fopen(path, "wb")) {
        std::fwrite(size, sizeof size, 1, f);
        std::fwrite(pixels.data(), 1, pixels.size(), f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
    static const auto real = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static int swaps = 0;
    const char* path = std::getenv("QM_CAPTURE_FILE");
    const char* which = std::getenv("QM_CAPTURE_SWAP");
    if (path && which && ++swaps == std::atoi(which)) save_back_buffer(window, path);
    if (real) real(window);
}
