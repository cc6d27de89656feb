// render_target.h - a renderer of either backend on its own display-free platform, for the tests.
//
// The OpenGL target opens the SDL platform with an OpenGL context on SDL's offscreen driver
// (Mesa through EGL); the software target runs on the null platform and touches no SDL. Only one
// OpenGL target may be open at a time: the renderer draws into whichever context is current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/platforms/platform.h"
#include "runtime/renderers/renderer.h"

enum class Backend { Software, OpenGL };

const char* backend_name(Backend backend);

class RenderTarget {
  public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    ~RenderTarget() { close(); }

    // Opens the platform and initialises the renderer on a width x height frame; false with
    // the reason in error() on failure.
    bool open(Backend backend, int width, int height);
    void close();

    Renderer& renderer() { return *renderer_; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The frame drawn so far, rows top-down, 0x00RRGGBB.
    std::vector<std::uint32_t> pixels();

    // Runs body with the runtime's drawing commands (ALPHAMODE, DRAWLINE, STARTPOLY ...)
    // drawing through this target's renderer, as after the runtime's start-up.
    template <class Body>
    void with_commands(Body body) {
        attach();
        body();
        detach();
    }

  private:
    void attach();
    void detach();

    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Renderer> renderer_;
    std::string error_;
    int width_ = 0;
    int height_ = 0;
};

// Keeps SDL's video and its OpenGL library loaded until the process ends. SDL unloads the
// OpenGL driver when the last window closes, and Mesa leaves allocations behind that are
// reachable only from the driver's own data; once it is unmapped, the leak checker of the
// sanitizer build reports them as ours (and may trip over the driver's thread-local storage).
// Call it while an OpenGL context is open.
void keep_gl_driver_loaded();

// Writes pixels (rows top-down, 0x00RRGGBB) as a 24-bit BMP; false when it cannot.
bool write_bmp(const std::string& path, const std::vector<std::uint32_t>& pixels, int width,
               int height);
