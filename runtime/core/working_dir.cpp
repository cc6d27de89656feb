// working_dir.cpp - finding the program's directory by the Linux and Mac OS X rules, and making
// it the working directory. A failed change is reported (report.h) and the program goes on:
// its files may still resolve from where it was started.
#include "runtime/core/working_dir.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/path_parts.h"
#include "runtime/core/report.h"

namespace {

// The program-directory rules cut a path at its last slash or backslash.
constexpr const char* kSeparators = "/\\";

}  // namespace

std::string rt_linux_program_dir(const char* procExe, const char* underscore,
                                 const std::string& cwd) {
    std::string path;
    if (procExe && *procExe) {
        path = procExe;
    } else if (underscore && *underscore) {
        path = underscore;
        if (path[0] != '/') path = cwd + (cwd.empty() || cwd.back() == '/' ? "" : "/") + path;
    } else {
        path = "./";
    }
    return rt_dir_part(path, kSeparators);
}

std::string rt_mac_program_dir(const std::string& exePath) {
    // Walk the components; remember where the last one ending in ".app" ends.
    std::size_t bundleEnd = std::string::npos;
    std::size_t start = 0;
    while (start <= exePath.size()) {
        std::size_t end = exePath.find('/', start);
        if (end == std::string::npos) end = exePath.size();
        const std::size_t len = end - start;
        if (len > 4 && exePath.compare(end - 4, 4, ".app") == 0) bundleEnd = end;
        start = end + 1;
    }
    if (bundleEnd == std::string::npos) return rt_dir_part(exePath, kSeparators);
    return exePath.substr(0, bundleEnd);
}

bool rt_change_to_dir(const std::string& dir) {
    if (chdir(dir.c_str()) == 0) return true;
    rt_report(
        "cannot change to the program's directory %s: %s; relative file names resolve from "
        "the directory it was started in",
        dir.c_str(), std::strerror(errno));
    return false;
}

bool rt_change_to_program_dir() {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(getpid()));
    std::vector<char> exe(PATH_MAX + 1, '\0');
    const ssize_t n = readlink(link, exe.data(), PATH_MAX);
    const char* procExe = n > 0 ? exe.data() : nullptr;

    std::string cwd;
    std::vector<char> buf(PATH_MAX + 1, '\0');
    if (getcwd(buf.data(), buf.size())) cwd = buf.data();

    return rt_change_to_dir(rt_linux_program_dir(procExe, std::getenv("_"), cwd));
}
