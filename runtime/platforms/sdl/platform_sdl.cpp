// platform_sdl.cpp - the platform contract on SDL2.
//
// Implemented features: window or full screen with title; OpenGL context on request; input
// grab with hidden pointer (relative mouse mode); monotonic clock; waits that sleep; quit and
// Escape key-down events; wheel events turned into the per-reading wheel flags; software frames
// copied to the window surface.
#include "runtime/platforms/sdl/platform_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "runtime/core/real_clock.h"
#include "runtime/platforms/sdl/sdl_window.h"

namespace {

class SdlPlatform final : public Platform {
  public:
    ~SdlPlatform() override { close(); }

    bool open(const ScreenRequest& request, std::string& error) override {
        if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            return false;
        }
        started_ = true;
        if (!sdl_open_window(request, nullptr, false, screen_, error)) return false;
        if (request.grabInput) {
            // Relative mode grabs the pointer and hides it; drivers without it still report motion.
            SDL_SetRelativeMouseMode(SDL_TRUE);
            SDL_ShowCursor(SDL_DISABLE);
        }
        SDL_GetRelativeMouseState(nullptr, nullptr);  // motion counts from here
        return true;
    }

    void close() override {
        sdl_close_window(screen_);
        if (started_) SDL_Quit();
        started_ = false;
    }

    double now_ms() override { return rt_steady_now_ms(); }

    void wait_ms(double ms) override { rt_sleep_slice(ms); }

    bool handle_events() override {
        bool quit = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE) quit = true;
                    break;
                case SDL_MOUSEWHEEL: {
                    int y = e.wheel.y;
                    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                    if (y > 0) wheelUp_ = true;
                    if (y < 0) wheelDown_ = true;
                    break;
                }
                default:
                    break;
            }
        }
        return quit;
    }

    HeldKeys held_keys() override {
        SDL_PumpEvents();
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        HeldKeys held;
        held.escape = keys[SDL_SCANCODE_ESCAPE] != 0;
        held.leftAlt = keys[SDL_SCANCODE_LALT] != 0;
        held.f4 = keys[SDL_SCANCODE_F4] != 0;
        return held;
    }

    MouseReading read_mouse() override {
        MouseReading r;
        SDL_GetRelativeMouseState(&r.dx, &r.dy);
        const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        r.left = (buttons & SDL_BUTTON_LMASK) != 0;
        r.right = (buttons & SDL_BUTTON_RMASK) != 0;
        r.middle = (buttons & SDL_BUTTON_MMASK) != 0;
        r.wheelUp = wheelUp_;
        r.wheelDown = wheelDown_;
        wheelUp_ = wheelDown_ = false;
        return r;
    }

    void present_pixels(const std::uint32_t* pixels, int width, int height) override {
        SDL_Surface* surface = SDL_GetWindowSurface(screen_.window);
        if (!surface) return;
        if (SDL_LockSurface(surface) != 0) return;
        const int rows = std::min(height, surface->h);
        const int cols = std::min(width, surface->w);
        if (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
            surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
            for (int y = 0; y < rows; ++y) {
                std::memcpy(static_cast<char*>(surface->pixels) + std::size_t(y) * surface->pitch,
                            pixels + std::size_t(y) * width, std::size_t(cols) * 4);
            }
            SDL_UnlockSurface(surface);
        } else {
            SDL_UnlockSurface(surface);
            SDL_Surface* frame =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width,
                                                   height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
            if (frame) {
                SDL_BlitSurface(frame, nullptr, surface, nullptr);
                SDL_FreeSurface(frame);
            }
        }
        SDL_UpdateWindowSurface(screen_.window);
    }

    void present_gl() override { SDL_GL_SwapWindow(screen_.window); }

    void* gl_proc(const char* name) override {
        return screen_.gl ? SDL_GL_GetProcAddress(name) : nullptr;
    }

  private:
    SdlWindow screen_;
    bool started_ = false;
    bool wheelUp_ = false;
    bool wheelDown_ = false;
};

}  // namespace

std::unique_ptr<Platform> make_sdl_platform() {
    return std::make_unique<SdlPlatform>();
}
