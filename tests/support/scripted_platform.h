// scripted_platform.h - a platform for in-process runs: a display-free screen, with the clock and
// the input taken from a script, and a record of what the runtime asked of it.
//
// The screen is a real backend (display_free.h): the null platform, or for OpenGL the SDL
// platform on SDL's offscreen driver. Input comes from a script with one entry per SHOWSCREEN:
// entry k is what the (k+1)-th SHOWSCREEN finds (keys held, pending events, time spent drawing
// before it) and what the mouse reading after it returns. SHOWSCREEN asks for the held keys
// first thing in every frame (its quit check), so the script moves to its next entry there.
// Frames past the end of the script see no input. The clock moves only when the script spends
// time or the runtime waits.
#pragma once

#include <memory>
#include <vector>

#include "runtime/platforms/platform.h"

struct ScriptFrame {
    double drawMs = 0.0;            // clock advance before the frame's SHOWSCREEN looks at anything
    HeldKeys held;                  // keys held during the frame's SHOWSCREEN
    bool quitEvent = false;         // a quit event pending at the frame's SHOWSCREEN
    bool escapeKeyDown = false;     // an Escape key-down event pending at the frame's SHOWSCREEN
    bool quitWhileWaiting = false;  // a quit event arriving while the frame's SHOWSCREEN waits
    MouseReading mouse;             // the reading taken after the frame's SHOWSCREEN
};

class ScriptedPlatform final : public Platform {
  public:
    explicit ScriptedPlatform(std::vector<ScriptFrame> script = {});
    ~ScriptedPlatform() override;

    std::vector<ScriptFrame> script;

    // What the runtime did.
    ScreenRequest opened;  // the request of the last open
    bool isOpen = false;
    int presents = 0;           // frames presented, the start-up's cleared frame included
    std::vector<double> waits;  // every wait, in milliseconds
    int readings = 0;           // mouse readings taken
    double clockMs = 1000.0;

    // The last software frame presented, as the null platform keeps it; empty for OpenGL.
    std::vector<std::uint32_t> last_frame() const;

    bool open(const ScreenRequest& request, std::string& error) override;
    void close() override;
    double now_ms() override { return clockMs; }
    void wait_ms(double ms) override;
    bool handle_events() override;
    HeldKeys held_keys() override;
    MouseReading read_mouse() override;
    ScreenPixels screen_pixels(int width, int height) override;
    void present_pixels(const std::uint32_t* pixels, int width, int height) override;
    void present_gl() override;
    void* gl_proc(const char* name) override;

  private:
    const ScriptFrame* current() const;
    std::unique_ptr<Platform> screen_;
    int frame_ = 0;  // SHOWSCREENs begun
    bool eventsTaken_ = false;
    std::size_t waitsAtFrameStart_ = 0;
};
