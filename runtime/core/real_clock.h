// real_clock.h - the wall clock and the sleep of the platforms that run in real time.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

// Milliseconds on a monotonic clock.
inline double rt_steady_now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Sleeps for ms milliseconds, at most 4 at a time, so that a caller waiting in a loop sees window
// events and quit signals within a few milliseconds without spinning.
inline void rt_sleep_slice(double ms) {
    const double slice = std::min(ms, 4.0);
    if (slice > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(slice));
}
