// file_exists.cpp - DOESFILEEXIST: the runtime's file test, with its line on standard output.
#include <cstdio>

#include "runtime/core/file_lookup.h"
#include "runtime/runtime.h"

std::int32_t DOESFILEEXIST(const DGStr& file) {
    std::string path;
    if (rt_find_file(file, path)) return 1;
    std::printf("request: fopen(\"%s\", \"%s\") failed\n", file.c_str(), "rb");
    return 0;
}
