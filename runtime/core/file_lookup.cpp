// file_lookup.cpp - the runtime's file-name rule (exact, else the last part ignoring case) and
// whole-file reads, on POSIX calls.
#include "runtime/core/file_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// True when path opens for reading as a regular file. O_NONBLOCK keeps a FIFO from blocking.
bool opens_as_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return regular;
}

bool equal_ignoring_ascii_case(const char* a, const std::string& b) {
    if (std::strlen(a) != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool rt_find_file(const DGStr& name, std::string& path) {
    const std::string full(name.c_str(), name.length());
    if (full.empty() || full.find('\0') != std::string::npos) return false;
    if (opens_as_file(full)) {
        path = full;
        return true;
    }
    const std::size_t cut = full.rfind('/');
    const std::string dir = cut == std::string::npos ? "." : cut == 0 ? "/" : full.substr(0, cut);
    const std::string prefix = cut == std::string::npos ? "" : full.substr(0, cut + 1);
    const std::string last = cut == std::string::npos ? full : full.substr(cut + 1);
    if (last.empty()) return false;

    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(d)) {
        if (equal_ignoring_ascii_case(entry->d_name, last)) matches.emplace_back(entry->d_name);
    }
    closedir(d);
    // Directory order is arbitrary: take the matches in byte order so the choice is stable.
    std::sort(matches.begin(), matches.end());
    for (const std::string& m : matches) {
        if (opens_as_file(prefix + m)) {
            path = prefix + m;
            return true;
        }
    }
    return false;
}

bool rt_read_whole_file(const std::string& path, std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string contents;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) contents.append(chunk, n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    if (ok) bytes.swap(contents);
    return ok;
}
