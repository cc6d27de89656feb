// platform_headless.cpp - the scripted, display-free platform.
#include "runtime/platforms/headless/platform_headless.h"

#include "runtime/platforms/sdl/sdl_window.h"

// Exists only while an OpenGL screen is open; without it gl_ stays null and no SDL call is made.
struct HeadlessPlatform::Gl {
    SdlWindow window;
};

HeadlessPlatform::HeadlessPlatform() = default;
HeadlessPlatform::~HeadlessPlatform() {
    close();
}

// The request is recorded before anything can fail, so tests see it even when the offscreen window
// cannot open; isOpen then stays as it was.
bool HeadlessPlatform::open(const ScreenRequest& request, std::string& error) {
    opened = request;
    if (request.openGL) {
        // SDL's offscreen driver gives a real OpenGL context (EGL) with no display.
        gl_ = std::make_unique<Gl>();
        if (!sdl_open_window(request, "offscreen", true, gl_->window, error)) {
            gl_.reset();
            return false;
        }
    }
    isOpen = true;
    return true;
}

// Safe to call twice: the window is closed only while gl_ exists.
void HeadlessPlatform::close() {
    if (gl_) sdl_close_window(gl_->window);
    gl_.reset();
    isOpen = false;
}

// frame_ counts begin_frame calls from 1, so frame k reads entry k-1; with 3 entries, frame_ 0 or
// 4 gives null.
const HeadlessFrame* HeadlessPlatform::current() const {
    if (frame_ < 1 || frame_ > static_cast<int>(script.size())) return nullptr;
    return &script[static_cast<std::size_t>(frame_ - 1)];
}

// Every wait is logged, zero and negative ones too; only positive waits advance the clock.
void HeadlessPlatform::wait_ms(double ms) {
    waits.push_back(ms);
    if (ms > 0) clockMs += ms;
}

bool HeadlessPlatform::handle_events() {
    const HeadlessFrame* f = current();
    if (!f) return false;
    // The frame's pending events are handled by the first look; a quit arriving during the
    // wait shows at the first look after a wait has begun.
    bool quit = false;
    if (!eventsTaken_) {
        eventsTaken_ = true;
        quit = f->quitEvent || f->escapeKeyDown;
    }
    // Counting waits since begin_frame makes the quit fire on this and every later look of the
    // frame once any wait has begun.
    if (f->quitWhileWaiting && waits.size() > waitsAtFrameStart_) quit = true;
    return quit;
}

HeldKeys HeadlessPlatform::held_keys() {
    const HeadlessFrame* f = current();
    return f ? f->held : HeldKeys();
}

MouseReading HeadlessPlatform::read_mouse() {
    // Counted even past the script's end, where the reading is idle.
    ++readings;
    const HeadlessFrame* f = current();
    return f ? f->mouse : MouseReading();
}

// Resets the per-frame event state and adds the entry's drawing time before anything looks at the
// frame.
void HeadlessPlatform::begin_frame() {
    ++frame_;
    eventsTaken_ = false;
    waitsAtFrameStart_ = waits.size();
    if (const HeadlessFrame* f = current()) clockMs += f->drawMs;
}

void HeadlessPlatform::frame_finished(int frameNumber) {
    if (onFrame) onFrame(frameNumber);
}

void HeadlessPlatform::present_pixels(const std::uint32_t* pixels, int width, int height) {
    ++presents;
    // The pixels are copied, so the caller's buffer need not outlive the call.
    lastFrame.assign(pixels, pixels + std::size_t(width) * std::size_t(height));
}

void HeadlessPlatform::present_gl() {
    ++presents;
    if (gl_) SDL_GL_SwapWindow(gl_->window.window);
}

// Null unless the hidden window holds an OpenGL context.
void* HeadlessPlatform::gl_proc(const char* name) {
    return gl_ && gl_->window.gl ? SDL_GL_GetProcAddress(name) : nullptr;
}
