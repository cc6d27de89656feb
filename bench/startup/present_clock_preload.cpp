// present_clock_preload.cpp - a bench-only library preloaded into a program: it notes the
// monotonic clock each time SDL_UpdateWindowSurface returns, so the start-up bench can tell when
// each of the program's first frames reached the window without any help from the program.
//
// QM_PRESENT_LOG names the file; each present appends "present <nanoseconds>\n", the first
// kMaxPresents only. Relies on the dynamic linker (RTLD_NEXT) finding SDL's own function.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxPresents = 8;

using UpdateFn = int (*)(void*);

void note_present() {
    static int presents = 0;
    const char* path = std::getenv("QM_PRESENT_LOG");
    if (!path || ++presents > kMaxPresents) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int n = std::snprintf(line, sizeof line, "present %lld\n",
                                (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return;
    if (write(fd, line, std::size_t(n)) != n) std::perror("present_clock_preload");
    close(fd);
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(void* window) {
    static const auto real =
        reinterpret_cast<UpdateFn>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    const int result = real ? real(window) : -1;
    note_present();
    return result;
}
