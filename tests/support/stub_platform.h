// stub_platform.h - a platform that does nothing, for tests to override the one part they need.
//
// It opens, closes and presents without a screen; its clock stands at 0 and never waits; no
// input ever comes.
#pragma once

#include "runtime/platforms/platform.h"

class StubPlatform : public Platform {
  public:
    bool open(const ScreenRequest&, std::string&) override { return true; }
    void close() override {}
    double now_ms() override { return 0; }
    void wait_ms(double) override {}
    bool handle_events() override { return false; }
    HeldKeys held_keys() override { return HeldKeys(); }
    MouseReading read_mouse() override { return MouseReading(); }
    void present_pixels(const std::uint32_t*, int, int) override {}
    void present_gl() override {}
    void* gl_proc(const char*) override { return nullptr; }
};
