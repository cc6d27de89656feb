// ascii_case.h - names compared ignoring ASCII case only, as the runtime's INI keys and file
// names are: 'A' to 'Z' match 'a' to 'z', and every other byte (0x80 and up included) matches
// only itself, so no locale or character set enters.
#pragma once

#include <cstddef>
#include <string_view>

// c with 'A' to 'Z' made lower case; every other byte as it stands.
inline char rt_ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when a and b hold the same bytes, ignoring ASCII case.
inline bool rt_equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (rt_ascii_lower(a[i]) != rt_ascii_lower(b[i])) return false;
    }
    return true;
}
