// working_dir.cpp - finding the program's directory by the Linux and Mac OS X rules.
#include "runtime/core/working_dir.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string rt_dir_part(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return path.substr(0, cut);
}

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
    return rt_dir_part(path);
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
    if (bundleEnd == std::string::npos) return rt_dir_part(exePath);
    return exePath.substr(0, bundleEnd);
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

    const std::string dir = rt_linux_program_dir(procExe, std::getenv("_"), cwd);
    return chdir(dir.c_str()) == 0;
}
