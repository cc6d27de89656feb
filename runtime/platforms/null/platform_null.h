// platform_null.h - the platform backend with no display and no SDL.
//
// Implemented features: a monotonic clock; waits that sleep; SIGTERM and SIGINT as quit
// requests (taken over only while at their default handling, as SDL does); the last software
// frame presented, kept for read-back. Not implemented: a screen to look at, keys, mouse motion,
// wheel and buttons (all read as idle), OpenGL. Relies on POSIX signals and the C++ clock only.
//
// The GP2X program runs its loop on it; tests and benchmarks run the runtime on it, scripting
// its clock and input through a wrapper of their own where they need to.
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/platforms/platform.h"

class NullPlatform final : public Platform {
  public:
    ~NullPlatform() override;

    // Refuses OpenGL; takes the quit signals.
    bool open(const ScreenRequest& request, std::string& error) override;
    // Gives the quit signals back. Safe to call twice.
    void close() override;
    double now_ms() override;
    void wait_ms(double ms) override;
    // True once SIGTERM or SIGINT has arrived since open.
    bool handle_events() override;
    HeldKeys held_keys() override { return HeldKeys(); }
    MouseReading read_mouse() override { return MouseReading(); }
    // Keeps a copy of the frame.
    void present_pixels(const std::uint32_t* pixels, int width, int height) override;
    void present_gl() override {}
    void* gl_proc(const char*) override { return nullptr; }

    // The last software frame presented, rows top-down, 0x00RRGGBB; empty before the first.
    const std::vector<std::uint32_t>& last_frame() const { return frame_; }

  private:
    struct TakenSignal {
        int number = 0;
        bool taken = false;
        struct sigaction before = {};
    };
    void take(TakenSignal& s);

    TakenSignal term_{SIGTERM};
    TakenSignal int_{SIGINT};
    std::vector<std::uint32_t> frame_;
};

std::unique_ptr<Platform> make_null_platform();
