// file_lookup.h - finding a file by the runtime's rule. Not for the program.
//
// The rule that DOESFILEEXIST and INIOPEN share: the name exactly, else a file in the named
// directory whose name equals the name's last part ignoring ASCII case. Only regular files (or
// links to them) that can be opened for reading count; a directory never does.
#pragma once

#include <string>

#include "runtime/core/dg_str.h"

// The path that opens the named file by the rule above; false when there is none. A name that
// holds a NUL byte names no file.
bool rt_find_file(const DGStr& name, std::string& path);
