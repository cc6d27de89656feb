// text_commands.cpp - SPLITSTR and STDERR: splitting texts into string arrays, and writing to
// standard error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/runtime.h"

namespace {

// The delimiters of one split, as a table of all 256 byte values: the cost of looking a byte
// up does not grow with their number.
class Delimiters {
  public:
    explicit Delimiters(const DGStr& delimiters) {
        for (std::size_t k = 0; k < delimiters.length(); ++k)
            table_[static_cast<unsigned char>(delimiters[k])] = true;
    }
    bool operator()(char c) const { return table_[static_cast<unsigned char>(c)]; }

  private:
    bool table_[256] = {};
};

// Pieces are mostly a few bytes long, so a branch on each byte being a delimiter would guess
// wrong at almost every piece's start and end; the two walks below take no such branch.

// The number of non-empty runs of text's bytes that hold no delimiter: the bytes that are no
// delimiter and stand first or after one.
std::int32_t count_pieces(const DGStr& text, const Delimiters& isDelimiter) {
    const char* bytes = text.c_str();
    std::int32_t count = 0;
    bool inDelimiters = true;  // before the text, as after a delimiter
    for (std::size_t i = 0; i < text.length(); ++i) {
        const bool delimiter = isDelimiter(bytes[i]);
        count += static_cast<std::int32_t>(inDelimiters & !delimiter);
        inDelimiters = delimiter;
    }
    return count;
}

// Calls piece(start, length) for each of those runs, in order. Every change between delimiter
// and other byte is noted in a small buffer, and the pieces are read from it when it is full
// and at the end.
template <typename Piece>
void for_each_piece(const DGStr& text, const Delimiters& isDelimiter, Piece&& piece) {
    const char* bytes = text.c_str();
    const std::size_t n = text.length();
    // Changes alternate: a piece's start, then its end (one past its last byte). The buffer
    // holds an even number, so it is full only after an end.
    constexpr std::size_t kChanges = 128;
    std::size_t changes[kChanges];
    std::size_t noted = 0;
    const auto flush = [&] {
        for (std::size_t k = 0; k < noted; k += 2) piece(changes[k], changes[k + 1] - changes[k]);
        noted = 0;
    };
    bool inDelimiters = true;
    for (std::size_t i = 0; i < n; ++i) {
        const bool delimiter = isDelimiter(bytes[i]);
        changes[noted] = i;
        noted += delimiter != inDelimiters;
        inDelimiters = delimiter;
        if (noted == kChanges) flush();
    }
    if (!inDelimiters) changes[noted++] = n;  // the last piece runs to the end
    flush();
}

}  // namespace

// The list is emptied, then sized once for all the pieces (counted first) and filled in place:
// it ends as emptying it and appending each piece would leave it, without copying the pieces
// already held at every append.
std::int32_t SPLITSTR(const DGStr& text, DGArray<DGStr>& list, const DGStr& delimiters) {
    DIM(list, 0, 0, 0, 0);
    const Delimiters isDelimiter(delimiters);
    const std::int32_t count = count_pieces(text, isDelimiter);
    if (count == 0) return 0;
    DIM(list, count, 0, 0, 0);
    std::int32_t i = 0;
    for_each_piece(text, isDelimiter, [&](std::size_t start, std::size_t length) {
        list(i++).assign(text.c_str() + start, length);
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
