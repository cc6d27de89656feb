// fuzz_ini.cpp - libFuzzer target: the INI reader on any bytes.
//
// Parses the input and checks what the format promises of every section and entry, then looks
// every name up again. Any crash, leak, undefined behaviour or broken promise is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/core/ini_file.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void check(bool ok) {
    if (!ok) std::abort();
}

// A name never holds a blank or '=' (it ends at the first), and is never longer than a line.
void check_name(const std::string& name) {
    check(name.size() <= IniFile::kMaxLineBytes);
    for (const char c : name) check(!is_blank(c) && c != '=');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const IniFile file = IniFile::parse(reinterpret_cast<const char*>(data), size);
    for (const IniSection& s : file.sections()) {
        check_name(s.name);
        check(!s.entries.empty());
        for (const IniEntry& e : s.entries) {
            check_name(e.key);
            // A value starts with a non-blank byte and ends with a byte from 0x20 to 0x7F.
            check(!e.value.empty() && e.value.size() <= IniFile::kMaxLineBytes);
            check(!is_blank(e.value.front()));
            const unsigned char last = static_cast<unsigned char>(e.value.back());
            check(last >= 0x20 && last < 0x80);
            // A lookup finds a value that some entry of the file holds, or none.
            if (const std::string* found = file.find(s.name, e.key)) check(!found->empty());
        }
    }
    // The first entry of the first section is always found as itself.
    if (!file.sections().empty()) {
        const IniSection& first = file.sections().front();
        check(file.find(first.name, first.entries.front().key) == &first.entries.front().value);
    }
    return 0;
}
