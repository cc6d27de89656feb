// ini_file.cpp - parsing an INI text into sections and looking keys up in it.
#include "runtime/core/ini_file.h"

#include <cstring>

#include "runtime/core/ascii_case.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes that a value's end loses: controls and everything from 0x80 up.
bool is_cut_byte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u >= 0x80;
}

// Builds the sections line by line. A header only names the section to come: the section is
// made when its first key line arrives, so sections without key lines never exist.
class Parser {
  public:
    explicit Parser(std::vector<IniSection>& sections) : sections_(sections) {}

    // Reads one line, its line end already removed.
    void line(const char* p, std::size_t n) {
        std::size_t i = skip_blanks(p, n, 0);
        if (i == n || p[i] == ';') return;
        if (p[i] == '[') {
            header(p, n, i + 1);
        } else {
            key_line(p, n, i);
        }
    }

  private:
    static std::size_t skip_blanks(const char* p, std::size_t n, std::size_t i) {
        while (i < n && is_blank(p[i])) ++i;
        return i;
    }

    void header(const char* p, std::size_t n, std::size_t i) {
        i = skip_blanks(p, n, i);
        const std::size_t start = i;
        while (i < n && !is_blank(p[i]) && p[i] != '=') ++i;
        std::size_t end = i;
        if (end > start && p[end - 1] == ']') --end;
        if (end > start) current_.assign(p + start, end - start);
        pending_ = true;  // an empty name opens a new section under the name in force
    }

    void key_line(const char* p, std::size_t n, std::size_t i) {
        const std::size_t keyStart = i;
        while (i < n && !is_blank(p[i]) && p[i] != '=') ++i;
        const std::size_t keyEnd = i;
        i = skip_blanks(p, n, i);
        if (i == n || p[i] != '=') return;
        i = skip_blanks(p, n, i + 1);
        std::size_t end = n;
        while (end > i && is_cut_byte(p[end - 1])) --end;
        if (end == i) return;  // nothing, or only cut bytes, after the '=': absent
        if (pending_) {
            sections_.push_back(IniSection{current_, {}});
            pending_ = false;
        }
        sections_.back().entries.push_back(
            IniEntry{std::string(p + keyStart, keyEnd - keyStart), std::string(p + i, end - i)});
    }

    std::vector<IniSection>& sections_;
    std::string current_;  // the section name in force; empty before the first header
    bool pending_ = true;  // the next key line opens a new section
};

}  // namespace

IniFile IniFile::parse(const char* bytes, std::size_t length) {
    IniFile file;
    Parser parser(file.sections_);
    std::size_t pos = 0;
    while (pos < length) {
        const void* lf = std::memchr(bytes + pos, '\n', length - pos);
        const std::size_t end =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) : length;
        std::size_t n = end - pos;
        if (lf && n > 0 && bytes[end - 1] == '\r') --n;
        if (n > kMaxLineBytes) n = kMaxLineBytes;
        parser.line(bytes + pos, n);
        pos = end + 1;
    }
    return file;
}

const std::string* IniFile::find(std::string_view section, std::string_view key) const {
    for (const IniSection& s : sections_) {
        if (!rt_equal_ignoring_ascii_case(s.name, section)) continue;
        for (const IniEntry& e : s.entries) {
            if (rt_equal_ignoring_ascii_case(e.key, key)) return &e.value;
        }
        return nullptr;  // later sections of the same name are never seen
    }
    return nullptr;
}
