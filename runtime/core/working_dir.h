// working_dir.h - the program's directory, which the start-up makes the working directory.
#pragma once

#include <string>

// The Linux rule: the executable's path from the link /proc/<pid>/exe (procExe), failing that
// the variable _ (underscore) made absolute against cwd, failing that "./"; then the part before
// its last slash or backslash. Either input may be null when it could not be had.
std::string rt_linux_program_dir(const char* procExe, const char* underscore,
                                 const std::string& cwd);

// The Mac OS X rule: the executable's path cut after its last component ending in ".app", the
// application bundle's own directory; a path without such a component falls back to the part
// before its last slash or backslash.
std::string rt_mac_program_dir(const std::string& exePath);

// Makes dir the working directory. False, reported through rt_report with the reason, when it
// cannot; the working directory then stays as it was.
bool rt_change_to_dir(const std::string& dir);

// Applies the Linux rule to this process and changes into the result as rt_change_to_dir does.
bool rt_change_to_program_dir();
