// platform_nodisplay.cpp - the platform contract with no display, for builds without SDL.
//
// Lets the program run its real loop where SDL cannot be linked: the pacing sleeps on the
// steady clock, a termination signal ends the run through the runtime's quit path, and every
// frame is dropped. Relies on POSIX sigaction.
#include "runtime/platforms/null/platform_null.h"

#include <signal.h>

#include <csignal>

#include "runtime/core/real_clock.h"

namespace {

volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void note_quit_signal(int) {
    g_quitSignal = 1;
}

class NoDisplayPlatform final : public Platform {
  public:
    ~NoDisplayPlatform() override { close(); }

    bool open(const ScreenRequest& request, std::string& error) override {
        if (request.openGL) {
            error = "no OpenGL in a build without SDL";
            return false;
        }
        g_quitSignal = 0;
        take_signal(SIGTERM, oldTerm_, tookTerm_);
        take_signal(SIGINT, oldInt_, tookInt_);
        return true;
    }

    void close() override {
        if (tookTerm_) sigaction(SIGTERM, &oldTerm_, nullptr);
        if (tookInt_) sigaction(SIGINT, &oldInt_, nullptr);
        tookTerm_ = tookInt_ = false;
    }

    double now_ms() override { return rt_steady_now_ms(); }

    void wait_ms(double ms) override { rt_sleep_slice(ms); }

    bool handle_events() override { return g_quitSignal != 0; }
    HeldKeys held_keys() override { return HeldKeys(); }
    MouseReading read_mouse() override { return MouseReading(); }
    void present_pixels(const std::uint32_t*, int, int) override {}
    void present_gl() override {}
    void* gl_proc(const char*) override { return nullptr; }

  private:
    // Handles sig as a quit request, unless someone already handles or ignores it.
    static void take_signal(int sig, struct sigaction& old, bool& took) {
        took = false;
        if (sigaction(sig, nullptr, &old) != 0) return;
        if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return;
        struct sigaction quit = {};
        quit.sa_handler = note_quit_signal;
        sigemptyset(&quit.sa_mask);
        took = sigaction(sig, &quit, nullptr) == 0;
    }

    struct sigaction oldTerm_ = {};
    struct sigaction oldInt_ = {};
    bool tookTerm_ = false;
    bool tookInt_ = false;
};

}  // namespace

std::unique_ptr<Platform> make_nodisplay_platform() {
    return std::make_unique<NoDisplayPlatform>();
}
