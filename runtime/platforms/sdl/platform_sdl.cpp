// platform_sdl.cpp - the platform contract on SDL2.
//
// Implemented features: window or full screen with title; OpenGL context on request; input
// grab with hidden pointer (relative mouse mode); monotonic clock; waits that sleep; quit and
// Escape key-down events; wheel events turned into the per-reading wheel flags; the window
// surface's own pixels (the video driver's framebuffer, not a texture) for the software renderer,
// shown without a copy, and other frames copied to it; a display that cannot open, or one lost
// while the program runs, ends it with one line.
// SDL falls back to its headless drivers (dummy, offscreen) when no display answers; those are
// taken only when SDL_VIDEODRIVER names them, so that a missing display is not an invisible run.
#include "runtime/platforms/sdl/platform_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "runtime/core/real_clock.h"
#include "runtime/platforms/sdl/sdl_window.h"
#include "runtime/platforms/sdl/x11_display_loss.h"

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_VIDEO;

// True when the comma-separated list of driver names holds name, in any case.
bool names_driver(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    for (const char* p = list; p && *p;) {
        const char* end = std::strchr(p, ',');
        const std::size_t n = end ? std::size_t(end - p) : std::strlen(p);
        if (n == length && SDL_strncasecmp(p, name, n) == 0) return true;
        p = end ? end + 1 : nullptr;
    }
    return false;
}

// The message for a video driver that shows nothing, unless the driver list asked for (the
// SDL_VIDEODRIVER setting as it stood before start-up) names it; "" for any other driver.
std::string refuse_headless_driver(const std::string& asked) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0))
        return "";
    if (names_driver(asked.c_str(), driver)) return "";
    const char* display = SDL_getenv("DISPLAY");
    const std::string why = display && *display
                                ? std::string("no X server answers on DISPLAY=") + display
                                : std::string("DISPLAY is not set");
    return "no display could be opened (" + why +
           "); start it in a desktop session, or set DISPLAY to a running X server";
}

// Without a runtime directory (or a socket named otherwise) libwayland cannot reach a compositor,
// and when SDL tries its Wayland driver libwayland says so on standard error, a line of its own
// ahead of ours. Where SDL_VIDEODRIVER leaves the choice to SDL, leave Wayland out of it then.
void leave_out_unreachable_wayland() {
    const char* runtimeDir = SDL_getenv("XDG_RUNTIME_DIR");
    const char* socket = SDL_getenv("WAYLAND_SOCKET");
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    if ((runtimeDir && *runtimeDir) || (socket && *socket) || (display && display[0] == '/'))
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || std::strcmp(name, "wayland") == 0) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

class SdlPlatform final : public Platform {
  public:
    ~SdlPlatform() override { close(); }

    bool open(const ScreenRequest& request, std::string& error) override {
        // SDL puts an accelerated renderer behind a window surface unless told otherwise: each
        // frame is then copied into a texture and drawn once more (4 ms of CPU a frame on Mesa's
        // llvmpipe). The driver's own framebuffer (X11: a shared-memory image) is the window's
        // pixels themselves. SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
        if (!request.openGL) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        const std::string askedDrivers = asked ? asked : "";
        if (!asked) leave_out_unreachable_wayland();
        const int initialised = SDL_InitSubSystem(kSubsystems);
        if (!asked) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (initialised != 0) {
            error = SDL_GetError();
            return false;
        }
        started_ = true;
        error = refuse_headless_driver(askedDrivers);
        if (!error.empty() || !sdl_open_window(request, screen_, error)) {
            close();
            return false;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "x11") == 0) watch_x11_display(request.title);
        if (request.grabInput) {
            // Relative mode grabs the pointer and hides it; drivers without it still report motion.
            SDL_SetRelativeMouseMode(SDL_TRUE);
            SDL_ShowCursor(SDL_DISABLE);
        }
        SDL_GetRelativeMouseState(nullptr, nullptr);  // motion counts from here
        return true;
    }

    // Closes what open started. SDL as a whole ends only when nothing else in the process keeps
    // a part of it going. After a lost display nothing of SDL's video may be touched again.
    void close() override {
        if (x11_display_lost()) {
            screen_ = SdlWindow();
            started_ = false;
            return;
        }
        sdl_close_window(screen_);
        screenPixels_ = nullptr;
        if (started_) {
            SDL_QuitSubSystem(kSubsystems);
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        }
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
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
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

    // The window surface, when it is exactly a frame of 32-bit 0x00RRGGBB rows with no gaps and
    // needs no locking. SDL replaces the surface of a resized window when it is asked for next,
    // so a size change seen since the last call means new memory, wherever it lies.
    ScreenPixels screen_pixels(int width, int height) override {
        const std::uint32_t* before = screenPixels_;
        const bool resized = resized_;
        screenPixels_ = nullptr;
        resized_ = false;
        SDL_Surface* surface = screen_.window ? SDL_GetWindowSurface(screen_.window) : nullptr;
        if (!surface || surface->w != width || surface->h != height ||
            surface->pitch != width * 4 || SDL_MUSTLOCK(surface) ||
            (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
             surface->format->format != SDL_PIXELFORMAT_ARGB8888)) {
            return ScreenPixels();
        }
        screenPixels_ = static_cast<std::uint32_t*>(surface->pixels);
        return ScreenPixels{screenPixels_, screenPixels_ == before && !resized};
    }

    void present_pixels(const std::uint32_t* pixels, int width, int height) override {
        if (!screen_.window) return;
        if (pixels && pixels == screenPixels_) {
            SDL_UpdateWindowSurface(screen_.window);
            return;
        }
        // Another frame: copied, or converted, into the window surface.
        SDL_Surface* surface = SDL_GetWindowSurface(screen_.window);
        if (!surface) return;
        if (SDL_LockSurface(surface) != 0) return;
        const int rows = std::min(height, surface->h);
        const int cols = std::min(width, surface->w);
        if (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
            surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
            for (int y = 0; y < rows; ++y) {
                std::memcpy(static_cast<char*>(surface->pixels) +
                                std::size_t(y) * std::size_t(surface->pitch),
                            pixels + std::size_t(y) * std::size_t(width), std::size_t(cols) * 4);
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
    std::uint32_t* screenPixels_ = nullptr;  // the window surface's pixels last handed out
    bool resized_ = false;  // a size change seen since the surface was last handed out
    bool started_ = false;
    bool wheelUp_ = false;
    bool wheelDown_ = false;
};

}  // namespace

std::unique_ptr<Platform> make_sdl_platform() {
    return std::make_unique<SdlPlatform>();
}
