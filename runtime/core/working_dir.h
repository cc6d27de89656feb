// working_dir.h - the program's directory, which the start-up makes the working directory.
#pragma once

#include <string>

// The part of a path before its last slash or backslash; "/" for a name right under the root,
// "." when the path holds neither.
std::string rt_dir_part(const std::string& path);

// The Linux rule: the executable's path from the link /proc/<pid>/exe (procExe), failing that
// the variable _ (underscore) made absolute against cwd, failing that "./"; then its directory.
// Either input may be null when it could not be had.
std::string rt_linux_program_dir(const char* procExe, const char* underscore,
                                 const std::string& cwd);

// The Mac OS X rule: the executable's path cut after its last component ending in ".app", the
// application bundle's own directory; a path without such a component falls back to its
// directory.
std::string rt_mac_program_dir(const std::string& exePath);

// Applies the Linux rule to this process and changes into the result; false when it cannot.
bool rt_change_to_program_dir();
