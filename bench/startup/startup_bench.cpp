// startup_bench.cpp - from exec to the first frames of the real software program, beside the
// time that SDL itself needs to open the same window and show a frame in it, both measured in
// this run, in turns.
//
// Each program is started fresh (fork, then exec) with a preloaded library that notes the clock
// as each SDL_UpdateWindowSurface returns (present_clock_preload.cpp); the child notes the clock
// just before its exec. The peer is this bench started again with --sdl-window: SDL_Init, a
// 640x480 window titled "Quillmark" with the same window-surface setting as our SDL platform,
// the surface taken and shown, then the window's first events handled (as any program does
// before its first frame; on X11 that is where Xlib sets up the keyboard) and the surface shown
// again: the second present is SDL's open window. Ours is build/bin/quillmark-linux with its
// Media beside it: present 1 is the start-up's cleared frame, 2 the first frame with the shape,
// 3 the frame after.
// Both run on SDL's dummy video driver unless SDL_VIDEODRIVER names another (under Xvfb:
// SDL_VIDEODRIVER=x11 DISPLAY=:N).
//
// Usage: startup_bench [rounds, default 15]
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef QM_PRESENT_CLOCK_LIBRARY
#error "QM_PRESENT_CLOCK_LIBRARY names the preloaded library"
#endif

namespace {

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// The peer: SDL opens the window and shows one frame, then waits for the end.
int sdl_window() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as our SDL platform does
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("Quillmark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
    if (!window || !SDL_GetWindowSurface(window)) return 1;
    SDL_UpdateWindowSurface(window);
    SDL_PumpEvents();
    SDL_UpdateWindowSurface(window);
    SDL_Event e;
    while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// Milliseconds from exec to each present noted, for the program started with args; empty when
// it did not show `presents` frames within 10 s.
std::vector<double> presents_after_exec(const std::string& program, const char* arg,
                                        std::size_t presents) {
    char logPath[] = "/tmp/qm-startup-bench-XXXXXX";
    const int fd = mkstemp(logPath);
    if (fd < 0) return {};
    close(fd);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        setenv("LD_PRELOAD", QM_PRESENT_CLOCK_LIBRARY, 1);
        setenv("QM_PRESENT_LOG", logPath, 1);
        const int out = open("/dev/null", O_WRONLY);
        if (out >= 0) dup2(out, 1);
        if (std::FILE* log = std::fopen(logPath, "a")) {
            std::fprintf(log, "exec %lld\n", now_ns());
            std::fclose(log);
        }
        execl(program.c_str(), program.c_str(), arg, static_cast<char*>(nullptr));
        _exit(127);
    }
    std::vector<double> ms;
    long long exec = 0;
    for (int k = 0; k < 10000 && ms.size() < presents; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::ifstream log(logPath);
        std::string what;
        long long ns = 0;
        ms.clear();
        while (log >> what >> ns) {
            if (what == "exec") exec = ns;
            if (what == "present" && exec) ms.push_back(double(ns - exec) / 1e6);
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    unlink(logPath);
    if (ms.size() < presents) return {};
    ms.resize(presents);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double smallest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--sdl-window") == 0) return sdl_window();
    const int rounds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 15;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    std::string dir = self;
    dir = dir.substr(0, dir.rfind('/'));
    const std::string program = dir + "/quillmark-linux";

    std::printf("exec to frames shown, ms, video driver %s, %d rounds\n",
                std::getenv("SDL_VIDEODRIVER"), rounds);
    std::printf("  %-8s %12s %12s %12s %12s\n", "round", "SDL window", "our window", "shape frame",
                "next frame");
    std::vector<double> sdl, window, shape, next, beyond, gap;
    for (int round = 1; round <= rounds; ++round) {
        const std::vector<double> peer = presents_after_exec(self, "--sdl-window", 2);
        const std::vector<double> ours = presents_after_exec(program, nullptr, 3);
        if (peer.empty() || ours.empty()) {
            std::fprintf(stderr, "startup_bench: a program showed no frames (round %d)\n", round);
            return 1;
        }
        sdl.push_back(peer[1]);
        window.push_back(ours[0]);
        shape.push_back(ours[1]);
        next.push_back(ours[2]);
        beyond.push_back(ours[1] - ours[0]);
        gap.push_back(ours[2] - ours[1]);
        std::printf("  %-8d %12.2f %12.2f %12.2f %12.2f\n", round, peer[1], ours[0], ours[1],
                    ours[2]);
    }
    std::printf("  %-8s %12.2f %12.2f %12.2f %12.2f\n", "median", median(sdl), median(window),
                median(shape), median(next));
    std::printf("  %-8s %12.2f %12.2f %12.2f %12.2f\n", "fastest", smallest(sdl), smallest(window),
                smallest(shape), smallest(next));
    // Exec times of separate processes vary by several milliseconds on a busy machine; the
    // differences inside one process do not.
    std::printf(
        "first shape frame - SDL's own window: %.2f ms median, %.2f ms fastest (goal: at "
        "most 3 ms)\n",
        median(shape) - median(sdl), smallest(shape) - smallest(sdl));
    std::printf(
        "within our program, median of the rounds: first shape frame - its window %.2f "
        "ms, next frame - first shape frame %.2f ms (the frame period is 2 ms)\n",
        median(beyond), median(gap));
    return 0;
}
