// text_commands.cpp - SPLITSTR and STDERR: splitting texts into string arrays, and writing to
// standard error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/runtime.h"

std::int32_t SPLITSTR(const DGStr& text, DGArray<DGStr>& list, const DGStr& delimiters) {
    DIM(list, 0, 0, 0, 0);
    const char* bytes = text.c_str();
    const std::size_t n = text.length();
    std::int32_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        const bool cut =
            i == n || std::memchr(delimiters.c_str(), bytes[i], delimiters.length()) != nullptr;
        if (!cut) continue;
        if (i > start) {  // empty pieces are dropped
            DIMPUSH(list, DGStr(bytes + start, i - start));
            ++count;
        }
        start = i + 1;
    }
    return count;
}

void STDERR(const DGStr& text) {
    // Straight to the descriptor: one write for the whole text, nothing left in a buffer.
    std::fflush(stderr);
    const char* p = text.c_str();
    std::size_t left = text.length();
    while (left > 0) {
        const ssize_t written = write(STDERR_FILENO, p, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
}
