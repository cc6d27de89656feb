// ini_file.h - the INI reader: the bytes of one whole file parsed into sections of keys.
//
// Pure: no files, no globals, no runtime state. INIOPEN (ini_commands.cpp) reads a file and
// hands its bytes here; the fuzz harness and the tests call it directly. Bytes are taken as they
// stand, with no character set; names compare ignoring ASCII case only.
//
// The format, byte for byte:
//  - A line ends at a line feed (LF); a CR just before the LF belongs to the line end, so LF and
//    CR LF files read alike. The last line needs no line end.
//  - Blanks are space, tab, CR and LF. Every line's leading blanks are skipped; a line that is
//    then empty, or whose first byte is ';', is a comment. ';' elsewhere is ordinary text.
//  - A line starting with '[' is a section header. Its name starts at the first non-blank byte
//    after the '[' and runs up to the first blank, '=' or the line's end; a ']' ending that run
//    is dropped and the rest of the line ignored: "[ OBJECT ]" and "[OBJECT] ; x" name OBJECT,
//    "[My shape]" names My. A name that comes out empty opens a new section under the name in
//    force before it. Key lines before the first header belong to a section with the empty name.
//  - Every other line is a key line: the key runs from the first non-blank byte up to the first
//    blank or '='; only blanks may follow before the '=' (else the line is ignored). The value
//    starts at the first non-blank byte after the '=' and runs to the line's end, verbatim, less
//    every byte below 0x20 or from 0x80 up at its end (a trailing tab or CR goes, a trailing
//    space stays). A line with nothing but blanks after the '=' is ignored.
//  - Two headers of the same name make two sections. Lookup takes the first section of the
//    wanted name that received a key line, and in it the first line of the wanted key.
//
// Choices where the format leaves the behaviour open:
//  - A line longer than 1023 bytes (a CR before its LF not counted) is read as its first 1023
//    bytes; the rest, up to its LF, is skipped. Nothing is ever written past any buffer.
//  - A value made only of bytes that the end cut removes (say "KEY = \x01" or a lone UTF-8
//    letter) reads as absent, like a line with nothing after the '='; such a line, as every
//    ignored line, does not make its section exist.
//  - NUL is a plain byte: it may stand in names and values (below 0x20, it is cut at a value's
//    end) and never ends a line or the file early.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One key line that gave a value.
struct IniEntry {
    std::string key;
    std::string value;  // never empty
};

// One section that received at least one key line, its entries in file order.
struct IniSection {
    std::string name;
    std::vector<IniEntry> entries;
};

class IniFile {
  public:
    // The longest line read whole; longer lines are cut to this many bytes.
    static constexpr std::size_t kMaxLineBytes = 1023;

    IniFile() = default;
    // Parses the whole text of a file; any bytes are accepted.
    static IniFile parse(const char* bytes, std::size_t length);

    // The value of key in the first section named section that has key lines, comparing both
    // names ignoring ASCII case; null when that section or the key in it is absent.
    const std::string* find(std::string_view section, std::string_view key) const;

    // The sections that exist for lookups, in file order.
    const std::vector<IniSection>& sections() const { return sections_; }

  private:
    std::vector<IniSection> sections_;
};
