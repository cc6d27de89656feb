// path_parts.h - a path cut at its last separator into its directory and its last part.
//
// The separators are the caller's: the program-directory rule cuts at a slash or a backslash,
// the file-name rule at a slash alone (on Linux a backslash is part of a file name).
#pragma once

#include <string>
#include <string_view>

// The part of path before its last separator; "/" for a name right under the root, "." when
// path holds no separator.
inline std::string rt_dir_part(const std::string& path, std::string_view separators) {
    const std::size_t cut = path.find_last_of(separators);
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return path.substr(0, cut);
}

// The part of path after its last separator; the whole path when it holds none.
inline std::string rt_last_part(const std::string& path, std::string_view separators) {
    const std::size_t cut = path.find_last_of(separators);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
