// frame_loop_bench.cpp - frames per second and CPU time per frame of the real program loop.
//
// Runs the program's start-up and main routine on the SDL platform (dummy video driver, real
// clock, real sleeps) with a shape that has no points, so a frame costs only the loop itself.
// Prints wall time and CPU time per frame beside the 2 ms frame period that LIMITFPS(-1) asks
// for: the loop should reach 500 frames a second without spinning a core while it waits.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/commands/runtime_state.h"
#include "runtime/platforms/sdl/platform_sdl.h"
#include "runtime/runtime.h"

void __ProjectDefaults();
std::int32_t __MainGameSub_();

namespace {

constexpr int kWarmup = 100;
int g_frames = 1500;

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

// The SDL platform, counting frames, timing them after the warm-up, and asking to quit at the end.
class CountingPlatform final : public Platform {
  public:
    explicit CountingPlatform(std::unique_ptr<Platform> inner) : inner_(std::move(inner)) {}
    bool open(const ScreenRequest& r, std::string& e) override { return inner_->open(r, e); }
    void close() override { inner_->close(); }
    double now_ms() override { return inner_->now_ms(); }
    void wait_ms(double ms) override { inner_->wait_ms(ms); }
    bool handle_events() override {
        return inner_->handle_events() || frames_ > g_frames + kWarmup;
    }
    HeldKeys held_keys() override { return inner_->held_keys(); }
    MouseReading read_mouse() override { return inner_->read_mouse(); }
    void begin_frame() override {
        if (++frames_ == kWarmup) {
            wall0 = wall_seconds();
            cpu0 = cpu_seconds();
        } else if (frames_ == kWarmup + g_frames) {
            wall1 = wall_seconds();
            cpu1 = cpu_seconds();
        }
    }
    void present_pixels(const std::uint32_t* p, int w, int h) override {
        inner_->present_pixels(p, w, h);
    }
    void present_gl() override { inner_->present_gl(); }
    void* gl_proc(const char* name) override { return inner_->gl_proc(name); }

    double wall0 = 0, wall1 = 0, cpu0 = 0, cpu1 = 0;

  private:
    std::unique_ptr<Platform> inner_;
    int frames_ = 0;
};

CountingPlatform* g_platform = nullptr;
std::string g_dir;  // the bench's scratch folder, removed at the end

void report(int status) {
    const CountingPlatform& p = *g_platform;
    const double wall = (p.wall1 - p.wall0) / g_frames * 1e3;
    const double cpu = (p.cpu1 - p.cpu0) / g_frames * 1e3;
    std::printf("frame loop, empty shape, %d frames (status %d)\n", g_frames, status);
    std::printf("  frames per second     %8.1f   (2 ms period allows 500: ratio %.3f)\n",
                1e3 / wall, (1e3 / wall) / 500.0);
    std::printf("  wall time per frame   %8.4f ms\n", wall);
    std::printf(
        "  CPU time per frame    %8.4f ms  (%.1f%% of the wall time: a spinning wait would be "
        "~100%%)\n",
        cpu, 100.0 * cpu / wall);
    std::fflush(stdout);
    const std::string cmd = "rm -rf '" + g_dir + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", g_dir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_frames = std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : g_frames;
    setenv("SDL_VIDEODRIVER", "dummy", 0);

    // A shape file whose only outline has no points.
    char dir[] = "/tmp/qm-frame-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    g_dir = dir;
    const std::string media = std::string(dir) + "/Media";
    std::string cmd = "mkdir -p " + media;
    if (std::system(cmd.c_str()) != 0) return 1;
    std::ofstream(media + "/Quillmark.VEC") << "[OBJECT]\nINUSE = 1\nDATA1 = 0\n";

    auto platform = std::make_unique<CountingPlatform>(make_sdl_platform());
    g_platform = platform.get();
    rt_install_backends(std::move(platform), make_software_renderer());
    rt_set_exit_hook(report);

    __ProjectDefaults();
    __GlobalInit(__g_AppName);
    if (chdir(dir) != 0)
        return 1;  // the start-up moved to the program's folder; use the bench shape
    __g_error = 0;
    __MainGameSub_();
    __EndProgram();
}
