// fuzz_loader.cpp - libFuzzer target: TVector_Load on any file.
//
// Writes the input to a scratch file and loads it twice into one shape (the second load must
// replace the first). Checks the result, that the outline count follows the INUSE list on
// success, and that no INI file stays open. Runtime errors abort (fuzz_runtime_error.cpp).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/core/file_read.h"
#include "runtime/core/ini_file.h"
#include "shapes/vector_shape.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The number of non-empty comma-separated pieces of the INUSE value, as the loader reads it.
std::int32_t listed_ids(const std::string& path) {
    std::string bytes;
    std::string problem;
    check(rt_read_whole_file(path, 1 << 20, bytes, problem));
    const IniFile file = IniFile::parse(bytes.data(), bytes.size());
    const std::string* inUse = file.find("OBJECT", "INUSE");
    if (!inUse) return 0;
    std::int32_t n = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= inUse->size(); ++i) {
        if (i == inUse->size() || (*inUse)[i] == ',') {
            if (i > start) ++n;
            start = i + 1;
        }
    }
    return n;
}

const std::string& scratch_file() {
    static const std::string path = [] {
        char dir[] = "/tmp/qm-fuzz-XXXXXX";
        check(mkdtemp(dir) != nullptr);
        return std::string(dir) + "/shape.vec";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratch_file();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr);
    check(std::fwrite(data, 1, size, f) == size);
    check(std::fclose(f) == 0);

    TVector shape;
    for (int round = 0; round < 2; ++round) {
        const std::int32_t result = shape.TVector_Load(DGStr(path.c_str()));
        check(result == 0 || result == 1);
        if (result == 1) check(BOUNDS(shape.groups, 0) == listed_ids(path));
        check(BOUNDS(shape.groups, 0) <= listed_ids(path));
        check(INIGET_Str("OBJECT", "INUSE", "\x01") == DGStr("\x01"));
    }
    return 0;
}
