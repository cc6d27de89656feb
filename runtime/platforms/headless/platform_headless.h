// platform_headless.h - the headless platform backend: frames in memory, everything scripted.
//
// Tests and tools drive the real main routine with it frame by frame. Input comes from a
// script with one entry per SHOWSCREEN: entry k is what the (k+1)-th SHOWSCREEN finds (keys
// held, pending events, time spent drawing before it) and what the mouse reading after it
// returns. Frames past the end of the script see no input. The clock moves only when the
// script spends time or the runtime waits. With openGL requested, a hidden window on SDL's
// offscreen driver provides the context; otherwise no SDL is touched at all.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/platforms/platform.h"

struct HeadlessFrame {
    double drawMs = 0.0;            // clock advance before the frame's SHOWSCREEN looks at anything
    HeldKeys held;                  // keys held during the frame's SHOWSCREEN
    bool quitEvent = false;         // a quit event pending at the frame's SHOWSCREEN
    bool escapeKeyDown = false;     // an Escape key-down event pending at the frame's SHOWSCREEN
    bool quitWhileWaiting = false;  // a quit event arriving while the frame's SHOWSCREEN waits
    MouseReading mouse;             // the reading taken after the frame's SHOWSCREEN
};

class HeadlessPlatform final : public Platform {
  public:
    HeadlessPlatform();
    ~HeadlessPlatform() override;

    std::vector<HeadlessFrame> script;
    // Called with the frame number (from 1) once the frame is finished, before it is presented.
    std::function<void(int frame)> onFrame;

    // What the runtime did, for tests to read.
    ScreenRequest opened;  // the request of the last open
    bool isOpen = false;
    int presents = 0;           // frames presented, the start-up's cleared frame included
    std::vector<double> waits;  // every wait, in milliseconds
    int readings = 0;           // mouse readings taken
    std::vector<std::uint32_t> lastFrame;  // the last software frame presented
    double clockMs = 1000.0;

    bool open(const ScreenRequest& request, std::string& error) override;
    void close() override;
    double now_ms() override { return clockMs; }
    void wait_ms(double ms) override;
    bool handle_events() override;
    HeldKeys held_keys() override;
    MouseReading read_mouse() override;
    void begin_frame() override;
    void frame_finished(int frameNumber) override;
    void present_pixels(const std::uint32_t* pixels, int width, int height) override;
    void present_gl() override;
    void* gl_proc(const char* name) override;

  private:
    const HeadlessFrame* current() const;
    int frame_ = 0;  // SHOWSCREENs begun
    bool eventsTaken_ = false;
    std::size_t waitsAtFrameStart_ = 0;
    struct Gl;
    std::unique_ptr<Gl> gl_;
};
