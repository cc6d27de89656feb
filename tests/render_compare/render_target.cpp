// render_target.cpp - opening either renderer headless, and handing it to the runtime commands.
#include "tests/render_compare/render_target.h"

#include <SDL.h>

#include <utility>

#include "runtime/commands/runtime_state.h"
#include "tests/support/display_free.h"

const char* backend_name(Backend backend) {
    return backend == Backend::OpenGL ? "opengl" : "software";
}

void keep_gl_driver_loaded() {
    static const bool kept = [] {
        // Video started once more and the OpenGL library loaded once more, never to be
        // released: closing a platform then leaves the driver in place.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)kept;
}

bool RenderTarget::open(Backend backend, int width, int height) {
    close();
    renderer_ = backend == Backend::OpenGL ? make_gl_renderer() : make_software_renderer();
    platform_ = make_display_free_platform(renderer_->wants_gl());
    ScreenRequest request;
    request.width = width;
    request.height = height;
    request.openGL = renderer_->wants_gl();
    request.title = "render_compare";
    if (!platform_->open(request, error_) || !renderer_->init(*platform_, width, height, error_)) {
        close();
        return false;
    }
    if (request.openGL) keep_gl_driver_loaded();
    width_ = width;
    height_ = height;
    renderer_->clear();
    return true;
}

void RenderTarget::close() {
    if (renderer_) renderer_->shutdown();
    if (platform_) platform_->close();
    renderer_.reset();
    platform_.reset();
}

std::vector<std::uint32_t> RenderTarget::pixels() {
    std::vector<std::uint32_t> out;
    renderer_->read_pixels(out);
    return out;
}

// The drawing commands reach the renderer through the runtime's state; lend it ours.
void RenderTarget::attach() {
    RuntimeState& s = rt_state();
    s.renderer = std::move(renderer_);
    s.screenOpen = true;
}

void RenderTarget::detach() {
    RuntimeState& s = rt_state();
    renderer_ = std::move(s.renderer);
    s.screenOpen = false;
}

bool write_bmp(const std::string& path, const std::vector<std::uint32_t>& pixels, int width,
               int height) {
    if (pixels.size() != std::size_t(width) * std::size_t(height)) return false;
    std::vector<std::uint32_t> copy = pixels;  // SDL wants writable pixels
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGB888);
    if (!surface) return false;
    const bool ok = SDL_SaveBMP(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}
