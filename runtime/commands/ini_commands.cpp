// ini_commands.cpp - INIOPEN and INIGET_Str: the runtime's one open INI file.
//
// INIOPEN reads the file whole (found as DOESFILEEXIST finds it, read through file_read.h) and
// parses it with the INI reader (ini_file.h); lookups then search memory only. One file at most
// is open at a time. A file over 64 MB is refused unread: a usable INI file is far smaller (the
// reader takes at most 1023 bytes a line), and reading a huge one whole would hold it all in
// memory.
#include <memory>

#include "runtime/core/file_lookup.h"
#include "runtime/core/file_read.h"
#include "runtime/core/ini_file.h"
#include "runtime/core/report.h"
#include "runtime/runtime.h"

namespace {

constexpr std::size_t kMaxIniFileBytes = std::size_t(64) * 1024 * 1024;

std::unique_ptr<IniFile> g_openIni;  // null while no INI file is open

}  // namespace

void INIOPEN(const DGStr& file) {
    // Whatever was open goes first: "" closes, and a file that cannot be read leaves none open.
    g_openIni.reset();
    if (file.empty()) return;
    std::string path;
    if (!rt_find_file(file, path)) return;
    std::string bytes;
    std::string problem;
    if (!rt_read_whole_file(path, kMaxIniFileBytes, bytes, problem)) {
        rt_report("%s: not read: %s", path.c_str(), problem.c_str());
        return;
    }
    g_openIni = std::make_unique<IniFile>(IniFile::parse(bytes.data(), bytes.size()));
}

DGStr INIGET_Str(const DGStr& section, const DGStr& key, DGStr defaultValue) {
    if (!g_openIni) return defaultValue;
    const std::string* value = g_openIni->find(std::string_view(section.c_str(), section.length()),
                                               std::string_view(key.c_str(), key.length()));
    if (!value) return defaultValue;
    return DGStr(value->data(), value->size());
}
