// frame_loop_bench.cpp - CPU time per frame of the real program loop, drawing the shipped shape,
// on the SDL platform: the frame drawn straight into the window surface and only the drawn box
// cleared, beside a peer that does what the program did before: SDL's default window surface
// (an accelerated texture behind it, where the driver has one), each frame copied into it and
// all of it cleared.
//
// Each run is the program's entry sequence (start-up, main routine, its 2 ms frames) in a child
// process of its own, forked fresh, as the real program starts with nothing allocated before it;
// the two take turns. They run on SDL's dummy video driver unless SDL_VIDEODRIVER names another
// (under Xvfb: SDL_VIDEODRIVER=x11 DISPLAY=:N). The shape is build/bin/Media/Quillmark.VEC, beside
// the bench, where the start-up looks. Prints wall and CPU time per frame for each, and the ratio
// of CPU per frame, new / peer, per round and its median.
//
// Usage: frame_loop_bench [frames per run, default 1500] [rounds, default 3]
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/commands/entry.h"
#include "runtime/commands/runtime_state.h"
#include "runtime/platforms/sdl/platform_sdl.h"
#include "runtime/runtime.h"

namespace {

constexpr int kWarmup = 100;

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double wall_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Timing {
    double wallMs = 0;  // per frame
    double cpuMs = 0;   // per frame
};

// The SDL platform, timing `frames` presents after a warm-up and asking to quit after them. As
// the peer it keeps the window surface from the renderer, which then draws into a frame of its
// own that the present copies, and blacks all of that frame after each present.
class TimedPlatform final : public Platform {
  public:
    TimedPlatform(int frames, bool peer) : frames_(frames), peer_(peer) {}
    Timing timing() const {
        return {(wall1_ - wall0_) / frames_ * 1e3, (cpu1_ - cpu0_) / frames_ * 1e3};
    }

    bool open(const ScreenRequest& r, std::string& e) override {
        if (peer_)
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1", SDL_HINT_OVERRIDE);
        return inner_->open(r, e);
    }
    void close() override { inner_->close(); }
    double now_ms() override { return inner_->now_ms(); }
    void wait_ms(double ms) override { inner_->wait_ms(ms); }
    bool handle_events() override {
        return inner_->handle_events() || presents_ > kWarmup + frames_;
    }
    HeldKeys held_keys() override { return inner_->held_keys(); }
    MouseReading read_mouse() override { return inner_->read_mouse(); }
    ScreenPixels screen_pixels(int w, int h) override {
        return peer_ ? ScreenPixels() : inner_->screen_pixels(w, h);
    }
    void present_pixels(const std::uint32_t* p, int w, int h) override {
        if (++presents_ == kWarmup) {
            wall0_ = wall_seconds();
            cpu0_ = cpu_seconds();
        } else if (presents_ == kWarmup + frames_) {
            wall1_ = wall_seconds();
            cpu1_ = cpu_seconds();
        }
        inner_->present_pixels(p, w, h);
        // The frame is the renderer's own (the peer gives it no screen pixels): clear it whole,
        // as each frame used to be cleared.
        if (peer_)
            std::fill(const_cast<std::uint32_t*>(p), const_cast<std::uint32_t*>(p) + w * h, 0u);
    }
    void present_gl() override { inner_->present_gl(); }
    void* gl_proc(const char* name) override { return inner_->gl_proc(name); }

  private:
    std::unique_ptr<Platform> inner_ = make_sdl_platform();
    int frames_;
    bool peer_;
    int presents_ = 0;
    double wall0_ = 0, wall1_ = 0, cpu0_ = 0, cpu1_ = 0;
};

struct Ended {
    int status;
};

// The run's end routine returns here instead of exiting, so the child can send its timing.

void throw_ended(int status) {
    throw Ended{status};
}

// Runs the program for kWarmup + frames frames in a child process; the timing of the last
// `frames`. Ends the bench when the program fails.
Timing run(int frames, bool peer) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(1);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) std::exit(1);
    if (child == 0) {
        close(pipeFds[0]);
        rt_set_exit_hook(throw_ended);
        auto platform = std::make_unique<TimedPlatform>(frames, peer);
        TimedPlatform* timed = platform.get();
        rt_install_backends(std::move(platform), make_software_renderer());
        int status = -1;
        try {
            rt_run_program(0, nullptr);
        } catch (const Ended& e) {
            status = e.status;
        }
        const Timing t = timed->timing();
        const bool sent = status == 0 && write(pipeFds[1], &t, sizeof t) == ssize_t(sizeof t);
        _exit(sent ? 0 : 1);
    }
    close(pipeFds[1]);
    Timing t;
    const bool got = read(pipeFds[0], &t, sizeof t) == ssize_t(sizeof t);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "frame_loop_bench: the program failed in its run\n");
        std::exit(1);
    }
    return t;
}

void print(const char* who, const Timing& t) {
    std::printf("  %-44s %7.1f frames/s  %8.4f ms CPU/frame  (%.1f%% of a core)\n", who,
                1e3 / t.wallMs, t.cpuMs, 100.0 * t.cpuMs / t.wallMs);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 1500;
    const int rounds = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 3;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::printf("frame loop, shipped shape, %d frames a run, video driver %s\n", frames,
                std::getenv("SDL_VIDEODRIVER"));
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        const Timing peer = run(frames, true);
        const Timing now = run(frames, false);
        std::printf("round %d\n", round);
        print("peer: default surface, frame copied, all cleared", peer);
        print("drawn in the window surface, drawn box cleared", now);
        ratios.push_back(now.cpuMs / peer.cpuMs);
        std::printf("  CPU per frame, new / peer: %.3f\n", ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("median CPU per frame, new / peer: %.3f (goal: at most 0.333)\n",
                ratios[ratios.size() / 2]);
    return 0;
}
