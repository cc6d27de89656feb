// file_lookup.cpp - the runtime's file-name rule (exact, else the last part ignoring case), on
// POSIX directory calls. Files are opened as file_read.h opens them: without blocking, regular
// files only.
#include "runtime/core/file_lookup.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "runtime/core/ascii_case.h"
#include "runtime/core/file_read.h"
#include "runtime/core/path_parts.h"

namespace {

// True when path opens for reading as a regular file.
bool opens_as_file(const std::string& path) {
    const int fd = rt_open_regular_file(path);
    if (fd < 0) return false;
    close(fd);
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
    const std::string last = rt_last_part(full, "/");
    if (last.empty()) return false;
    const std::string dir = rt_dir_part(full, "/");
    const std::string prefix = full.substr(0, full.size() - last.size());

    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(d)) {
        if (rt_equal_ignoring_ascii_case(entry->d_name, last)) matches.emplace_back(entry->d_name);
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
