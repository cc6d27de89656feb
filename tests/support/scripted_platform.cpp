// scripted_platform.cpp - the scripted clock and input over a display-free screen.
#include "tests/support/scripted_platform.h"

#include "runtime/platforms/null/platform_null.h"
#include "tests/support/display_free.h"

ScriptedPlatform::ScriptedPlatform(std::vector<ScriptFrame> s) : script(std::move(s)) {}

ScriptedPlatform::~ScriptedPlatform() {
    close();
}

bool ScriptedPlatform::open(const ScreenRequest& request, std::string& error) {
    opened = request;
    screen_ = make_display_free_platform(request.openGL);
    if (!screen_->open(request, error)) {
        screen_.reset();
        return false;
    }
    isOpen = true;
    return true;
}

// The screen stays, closed, so that its last frame can still be read.
void ScriptedPlatform::close() {
    if (screen_) screen_->close();
    isOpen = false;
}

std::vector<std::uint32_t> ScriptedPlatform::last_frame() const {
    const auto* null = dynamic_cast<const NullPlatform*>(screen_.get());
    return null ? null->last_frame() : std::vector<std::uint32_t>();
}

const ScriptFrame* ScriptedPlatform::current() const {
    if (frame_ < 1 || frame_ > static_cast<int>(script.size())) return nullptr;
    return &script[static_cast<std::size_t>(frame_ - 1)];
}

void ScriptedPlatform::wait_ms(double ms) {
    waits.push_back(ms);
    if (ms > 0) clockMs += ms;
}

// The frame begins: its drawing time passes, its events are pending again.
HeldKeys ScriptedPlatform::held_keys() {
    ++frame_;
    eventsTaken_ = false;
    waitsAtFrameStart_ = waits.size();
    const ScriptFrame* f = current();
    if (!f) return HeldKeys();
    clockMs += f->drawMs;
    return f->held;
}

bool ScriptedPlatform::handle_events() {
    const ScriptFrame* f = current();
    if (!f) return false;
    // The frame's pending events are handled by the first look; a quit arriving during the
    // wait shows at the first look after a wait has begun.
    bool quit = false;
    if (!eventsTaken_) {
        eventsTaken_ = true;
        quit = f->quitEvent || f->escapeKeyDown;
    }
    if (f->quitWhileWaiting && waits.size() > waitsAtFrameStart_) quit = true;
    return quit;
}

MouseReading ScriptedPlatform::read_mouse() {
    ++readings;
    const ScriptFrame* f = current();
    return f ? f->mouse : MouseReading();
}

ScreenPixels ScriptedPlatform::screen_pixels(int width, int height) {
    return screen_ ? screen_->screen_pixels(width, height) : ScreenPixels();
}

void ScriptedPlatform::present_pixels(const std::uint32_t* pixels, int width, int height) {
    ++presents;
    if (screen_) screen_->present_pixels(pixels, width, height);
}

void ScriptedPlatform::present_gl() {
    ++presents;
    if (screen_) screen_->present_gl();
}

void* ScriptedPlatform::gl_proc(const char* name) {
    return screen_ ? screen_->gl_proc(name) : nullptr;
}
