// text_commands.cpp - SPLITSTR and STDERR: splitting texts into string arrays, and writing to
// standard error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/runtime.h"

namespace {

// Calls piece(start, length) for each non-empty run of text's bytes that holds no delimiter, in
// order, and returns how many there were. The delimiters are looked up in a table of all 256
// byte values, so the cost does not grow with their number.
template <typename Piece>
std::int32_t for_each_piece(const DGStr& text, const DGStr& delimiters, Piece&& piece) {
    bool isDelimiter[256] = {};
    for (std::size_t k = 0; k < delimiters.length(); ++k)
        isDelimiter[static_cast<unsigned char>(delimiters[k])] = true;
    const char* bytes = text.c_str();
    const std::size_t n = text.length();
    std::int32_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        if (i < n && !isDelimiter[static_cast<unsigned char>(bytes[i])]) continue;
        if (i > start) {  // empty pieces are dropped
            piece(start, i - start);
            ++count;
        }
        start = i + 1;
    }
    return count;
}

}  // namespace

// The list is emptied, then sized once for all the pieces (counted first) and filled in place:
// it ends as emptying it and appending each piece would leave it, without copying the pieces
// already held at every append.
std::int32_t SPLITSTR(const DGStr& text, DGArray<DGStr>& list, const DGStr& delimiters) {
    DIM(list, 0, 0, 0, 0);
    const std::int32_t count = for_each_piece(text, delimiters, [](std::size_t, std::size_t) {});
    if (count == 0) return 0;
    DIM(list, count, 0, 0, 0);
    std::int32_t i = 0;
    for_each_piece(text, delimiters, [&](std::size_t start, std::size_t length) {
        list(i++) = DGStr(text.c_str() + start, length);
    });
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
