// platform_null.cpp - the platform contract with no display and no SDL.
//
// Lets the program run its real loop where SDL cannot be linked or no display is wanted: the
// pacing sleeps on the steady clock, a termination signal ends the run through the runtime's
// quit path, and each software frame is kept until the next. Relies on POSIX sigaction.
#include "runtime/platforms/null/platform_null.h"

#include <signal.h>

#include "runtime/core/real_clock.h"

namespace {

volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void note_quit_signal(int) {
    g_quitSignal = 1;
}

}  // namespace

NullPlatform::~NullPlatform() {
    close();
}

bool NullPlatform::open(const ScreenRequest& request, std::string& error) {
    if (request.openGL) {
        error = "the null platform has no OpenGL";
        return false;
    }
    frame_.clear();
    g_quitSignal = 0;
    take(term_);
    take(int_);
    return true;
}

void NullPlatform::close() {
    for (TakenSignal* s : {&term_, &int_}) {
        if (s->taken) sigaction(s->number, &s->before, nullptr);
        s->taken = false;
    }
}

// Handles the signal as a quit request, unless someone already handles or ignores it.
void NullPlatform::take(TakenSignal& s) {
    if (s.taken || sigaction(s.number, nullptr, &s.before) != 0) return;
    if ((s.before.sa_flags & SA_SIGINFO) || s.before.sa_handler != SIG_DFL) return;
    struct sigaction quit = {};
    quit.sa_handler = note_quit_signal;
    sigemptyset(&quit.sa_mask);
    s.taken = sigaction(s.number, &quit, nullptr) == 0;
}

double NullPlatform::now_ms() {
    return rt_steady_now_ms();
}

void NullPlatform::wait_ms(double ms) {
    rt_sleep_slice(ms);
}

bool NullPlatform::handle_events() {
    return g_quitSignal != 0;
}

void NullPlatform::present_pixels(const std::uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return;
    frame_.assign(pixels, pixels + std::size_t(width) * std::size_t(height));
}

std::unique_ptr<Platform> make_null_platform() {
    return std::make_unique<NullPlatform>();
}
