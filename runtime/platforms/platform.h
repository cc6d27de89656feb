// platform.h - the platform backend contract: screen, clock, events, keys and mouse.
//
// Implemented features, per backend:
//   SDL2 (platform_sdl.cpp): a real window or full screen, OpenGL context on request, input grab,
//     monotonic clock, event waits that do not spin, quit and Escape events, wheel events, the
//     window's own pixels for the software renderer; SDL's headless drivers only when asked for.
//   Null (platform_null.cpp): no display and no SDL; a monotonic clock, SIGTERM and SIGINT as
//     quit requests, idle keys and mouse, the last software frame kept for read-back.
// The runtime's commands reach the platform only through this interface; tests and benchmarks
// wrap a backend to script its clock and input or to watch what the runtime did.
#pragma once

#include <cstdint>
#include <string>

struct ScreenRequest {
    int width = 640;
    int height = 480;
    bool fullscreen = false;
    int multisample = 0;     // OpenGL samples per pixel; 0: none
    bool openGL = false;     // the renderer draws through an OpenGL context of the screen
    bool grabInput = false;  // grab input for the window and hide the pointer
    bool setTitle = true;
    std::string title;
};

// Keys the quit checks look at, as held right now.
struct HeldKeys {
    bool escape = false;
    bool leftAlt = false;
    bool f4 = false;
};

// The screen's own pixels, as a software renderer may draw into them.
struct ScreenPixels {
    std::uint32_t* pixels = nullptr;  // null: the screen has none in the size and layout asked for
    bool kept = false;  // the memory of the previous call, holding what was drawn into it since
};

// One reading of the mouse: motion and wheel turns since the previous reading, buttons now.
struct MouseReading {
    int dx = 0;
    int dy = 0;
    bool wheelUp = false;    // a wheel-up turn since the previous reading
    bool wheelDown = false;  // a wheel-down turn since the previous reading
    bool left = false;
    bool right = false;
    bool middle = false;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Opens the screen; false, with a message in error, when video cannot start.
    virtual bool open(const ScreenRequest& request, std::string& error) = 0;
    // Closes the screen and whatever the backend started. Safe to call twice.
    virtual void close() = 0;

    // Milliseconds on a monotonic clock.
    virtual double now_ms() = 0;
    // Sleeps for at most ms milliseconds; may return early when a window event arrives.
    virtual void wait_ms(double ms) = 0;
    // Handles pending window events; true when one asks to quit (a quit event or Escape key-down).
    virtual bool handle_events() = 0;
    virtual HeldKeys held_keys() = 0;
    virtual MouseReading read_mouse() = 0;

    // The screen's own pixels, width x height, rows top-down, 0x00RRGGBB, for a software renderer
    // to draw into and hand back to present_pixels, which then shows them without a copy. What an
    // earlier call gave may be released by this one; memory that is not kept holds no particular
    // picture.
    virtual ScreenPixels screen_pixels(int width, int height) {
        (void)width;
        (void)height;
        return ScreenPixels();
    }
    // Shows a software frame: width x height pixels, rows top-down, 0x00RRGGBB.
    virtual void present_pixels(const std::uint32_t* pixels, int width, int height) = 0;
    // Shows the OpenGL back buffer of the screen.
    virtual void present_gl() = 0;
    // Address of an OpenGL function in the screen's context; null without one.
    virtual void* gl_proc(const char* name) = 0;
};
