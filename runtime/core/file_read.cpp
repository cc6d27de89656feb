// file_read.cpp - regular files opened without blocking and read whole up to a bound, on POSIX
// calls.
//
// 64-bit file offsets even in the 32-bit ARM builds, so that fstat gives the true size of a file
// over 2 GB and the refusal can name it; no offset crosses this file's interface.
#define _FILE_OFFSET_BITS 64

#include "runtime/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// A descriptor on the regular file at path, with its size; or -1 with the reason in problem.
int open_regular(const std::string& path, std::uint64_t& size, std::string& problem) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        problem = "not a regular file";
    } else {
        size = static_cast<std::uint64_t>(st.st_size);
        return fd;
    }
    close(fd);
    return -1;
}

std::string too_large(std::uint64_t size, std::size_t maxBytes) {
    return "the file holds " + std::to_string(size) + " bytes, more than the " +
           std::to_string(maxBytes) + " allowed";
}

// Reads fd to its end into contents, starting with room for sizeHint bytes and one more (to see
// the end), never holding more than maxBytes + 1. False with the reason in problem.
bool read_to_end(int fd, std::size_t sizeHint, std::size_t maxBytes, std::string& contents,
                 std::string& problem) {
    contents.resize(sizeHint + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == contents.size()) {  // the file grew since its size was taken
            if (got > maxBytes) {
                problem = too_large(got, maxBytes);
                return false;
            }
            contents.resize(std::min(std::max<std::size_t>(got * 2, 4096), maxBytes + 1));
        }
        const ssize_t n = read(fd, &contents[got], contents.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    contents.resize(got);
    return true;
}

}  // namespace

int rt_open_regular_file(const std::string& path) {
    std::uint64_t size;
    std::string problem;
    return open_regular(path, size, problem);
}

bool rt_read_whole_file(const std::string& path, std::size_t maxBytes, std::string& bytes,
                        std::string& problem) {
    std::uint64_t size = 0;
    const int fd = open_regular(path, size, problem);
    if (fd < 0) return false;
    std::string contents;
    bool ok = size <= maxBytes;
    if (!ok) problem = too_large(size, maxBytes);
    ok = ok && read_to_end(fd, static_cast<std::size_t>(size), maxBytes, contents, problem);
    close(fd);
    if (ok) bytes.swap(contents);
    return ok;
}
