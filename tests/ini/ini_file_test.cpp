// ini_file_test.cpp - the INI reader alone: texts and the sections, keys and values they give.
#include "runtime/core/ini_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Bytes outside printable ASCII, and the backslash, as \xNN.
std::string escaped(const std::string& s) {
    std::string out;
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // The backslash is escaped too, so an input byte sequence like "\x41" cannot be mistaken
        // for an escaped byte; NUL, CR and bytes from 0x7F up become visible, e.g. 0x0D prints as
        // "\x0D", as CrInsideValueStays expects.
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            char hex[8];
            // The byte is at most 0xFF, so the text is always four characters plus the NUL, well
            // inside the 8-byte buffer.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

// Every section as "[name]" and every entry as "key=value|", one per line.
std::string dump(const IniFile& file) {
    std::string out;
    // Sections come out in the order sections() holds them. A section with no entries would still
    // print its header line, so the SectionsWithoutKeysDoNotExist expectation shows that parse
    // keeps no such section.
    for (const IniSection& s : file.sections()) {
        out += "[" + escaped(s.name) + "]\n";
        // The closing "|" makes trailing blanks in a value visible, e.g. "k1=v |" in ValueEndCut.
        for (const IniEntry& e : s.entries) out += escaped(e.key) + "=" + escaped(e.value) + "|\n";
    }
    return out;
}

// A string of all the bytes of a literal, NULs included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    // N counts the literal's terminating NUL, so N - 1 drops only that one and keeps the NULs
    // inside: bytes("a\0b") has N = 4 and gives 3 bytes.
    return std::string(literal, N - 1);
}

std::string parsed(const std::string& text) {
    // The text is passed as pointer and size, so NUL bytes inside it reach the reader.
    return dump(IniFile::parse(text.data(), text.size()));
}

struct ParseCase {
    const char* name;
    std::string text;
    std::string expected;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

// "k=" plus 1021 bytes is 1023 bytes. The cases below put lines of exactly this length and longer
// on both sides of the limit.
const std::string kLong1023 = "k=" + std::string(1021, 'v');  // exactly the longest whole line

const ParseCase kParseCases[] = {
    {"Empty", "", ""},
    {"OnlyLineEnds", "\n\r\n\n", ""},
    {"LfLines", "[A]\nk=v\nj=w\n", "[A]\nk=v|\nj=w|\n"},
    {"CrLfLines", "[A]\r\nk=v\r\nj=w\r\n", "[A]\nk=v|\nj=w|\n"},
    {"NoLastLineEnd", "[A]\nk=v", "[A]\nk=v|\n"},
    {"CrInsideValueStays", "[A]\nk=a\rb\n", "[A]\nk=a\\x0Db|\n"},
    {"LoneCrAtTheEndIsCut", "[A]\nk=v\r", "[A]\nk=v|\n"},
    {"BlanksAndComments", "  ; c\n\t\n   [A]\n  k = v\n;x=y\n\t;z=1\n", "[A]\nk=v|\n"},
    {"SemicolonInValueIsText", "[A]\nk = a;b ; c\n", "[A]\nk=a;b ; c|\n"},
    {"HeaderForms",
     "[ B ]\nk=1\n[C] ; the shape\nk=2\n[My shape]\nk=3\n[D]]\nk=4\n[E=F]\nk=5\n[G]x\nk=6\n",
     "[B]\nk=1|\n[C]\nk=2|\n[My]\nk=3|\n[D]]\nk=4|\n[E]\nk=5|\n[G]x]\nk=6|\n"},
    {"EmptyHeaderKeepsTheNameInForce", "[A]\na=1\n[]\nb=2\n[ ]\nc=3\n[\nd=4\n",
     "[A]\na=1|\n[A]\nb=2|\n[A]\nc=3|\n[A]\nd=4|\n"},
    {"KeysBeforeTheFirstHeader", "k=v\n[A]\nj=w\n", "[]\nk=v|\n[A]\nj=w|\n"},
    {"EmptyHeaderBeforeAnyOther", "[]\nk=v\n", "[]\nk=v|\n"},
    {"SectionsWithoutKeysDoNotExist", "[A]\n[B]\nk=v\n[C]\n; nothing\n", "[B]\nk=v|\n"},
    {"RepeatedSectionsStaySeparate", "[A]\nk=1\n[a]\nk=2\n", "[A]\nk=1|\n[a]\nk=2|\n"},
    {"KeyLineForms",
     "[A]\nk1=v\nk2 = v\nk3\t=\tv\nk4 x = v\nk5\nk6 =\nk7 =  \t \n=v8\nk9==v\nk10 = \"q\", 1\n",
     "[A]\nk1=v|\nk2=v|\nk3=v|\n=v8|\nk9==v|\nk10=\"q\", 1|\n"},
    {"ValueEndCut",
     "[A]\nk1 = v \t\r\nk2 = v\x80\xff\nk3 = a\x01"
     "b\x01\nk4 = a \nk5 = \x7f\n",
     "[A]\nk1=v |\nk2=v|\nk3=a\\x01b|\nk4=a |\nk5=\\x7F|\n"},
    {"ValueOfCutBytesOnlyIsAbsent", "[A]\nk = \x01\x02\nj = \xc3\xa9\n", ""},
    {"NulIsAPlainByte", bytes("[A\0B]\nk\0x = v\0w\0\n\0\0\nj=1\n"),
     "[A\\x00B]\nk\\x00x=v\\x00w|\nj=1|\n"},
    {"LineOf1023BytesReadsWhole", "[A]\n" + kLong1023 + "\nj=w\n",
     "[A]\n" + kLong1023 + "|\nj=w|\n"},
    {"CrLfLineOf1023BytesReadsWhole", "[A]\r\n" + kLong1023 + "\r\nj=w\r\n",
     "[A]\n" + kLong1023 + "|\nj=w|\n"},
    {"LongerLineIsCutAfter1023Bytes", "[A]\n" + kLong1023 + "TAIL\nj=w\n",
     "[A]\n" + kLong1023 + "|\nj=w|\n"},
    {"RestOfALongLineIsNotALine", "[A]\n" + std::string(1030, 'x') + "j=1\nk=2\n", "[A]\nk=2|\n"},
    {"LongLineWithoutLineEnd", "[A]\n" + kLong1023 + "TAIL", "[A]\n" + kLong1023 + "|\n"},
};

class IniParse : public testing::TestWithParam<ParseCase> {};

TEST_P(IniParse, GivesSectionsKeysAndValues) {
    EXPECT_EQ(parsed(GetParam().text), GetParam().expected);
}

// Each case's name becomes the test's name, so the names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, IniParse, testing::ValuesIn(kParseCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct LookupCase {
    const char* section;
    const char* key;
    const char* expected;  // null: absent
};

// Lookups in one text: names ignore ASCII case, the first section of a name that has key lines
// and the first line of a key win, and nothing is found across sections.
TEST(IniLookup, FindsTheFirstSectionAndTheFirstKey) {
    // "top" comes before any header and so belongs to the section with the empty name. The first
    // [Empty] has no key lines, so Empty/k is found in the later one. [SHAPE] matches Shape, but
    // the earlier section wins, so Extra is never found.
    const std::string text =
        "top = before\n"
        "[Empty]\n"
        "[Shape]\n"
        "Name = first\n"
        "name = second\n"
        "[SHAPE]\n"
        "Extra = later section\n"
        "[Other]\n"
        "Data1 = 1,2\n"
        "[Empty]\n"
        "k = v\n";
    const IniFile file = IniFile::parse(text.data(), text.size());
    const LookupCase cases[] = {
        {"shape", "NAME", "first"},  {"SHAPE", "name", "first"},   {"Shape", "Extra", nullptr},
        {"Shape", "Data1", nullptr}, {"other", "DATA1", "1,2"},    {"", "top", "before"},
        {"Shape", "top", nullptr},   {"Empty", "k", "v"},          {"Missing", "k", nullptr},
        {"Other", "Data", nullptr},  {"Other", "Data12", nullptr}, {"Shap", "Name", nullptr},
    };
    for (const LookupCase& c : cases) {
        // find returns a pointer into file, or null when the pair is absent.
        const std::string* value = file.find(c.section, c.key);
        if (c.expected) {
            // Asserting first stops the case before a null value could be dereferenced.
            ASSERT_NE(value, nullptr) << c.section << "/" << c.key;
            EXPECT_EQ(*value, c.expected) << c.section << "/" << c.key;
        } else {
            EXPECT_EQ(value, nullptr) << c.section << "/" << c.key;
        }
    }
}

// Case folding is ASCII only: bytes from 0x80 up must match exactly, and a NUL inside a name
// is compared like any other byte.
TEST(IniLookup, ComparesNamesAsAsciiBytes) {
    // bytes keeps the NUL, so the first key is the three bytes k, NUL, a; the section name is two
    // bytes above 0x7F.
    const std::string text = bytes("[\xc3\x84]\nk\0a = 1\nk = 2\n");
    const IniFile file = IniFile::parse(text.data(), text.size());
    // "K" matches the key "k" by ASCII folding, while the section name matches byte for byte.
    ASSERT_NE(file.find("\xc3\x84", "K"), nullptr);
    EXPECT_EQ(*file.find("\xc3\x84", "K"), "2");
    // This name differs from the section's only by 0x20 in a byte above 0x7F, which ASCII folding
    // leaves as it is.
    EXPECT_EQ(file.find("\xc3\xa4", "k"), nullptr);
    // The string_view carries the NUL, so "K\0A" folds to the stored "k\0a".
    ASSERT_NE(file.find("\xc3\x84", std::string_view("K\0A", 3)), nullptr);
    EXPECT_EQ(*file.find("\xc3\x84", std::string_view("K\0A", 3)), "1");
    // "k\0" matches neither "k" nor "k\0a": the NUL counts as a byte and the lengths must agree.
    EXPECT_EQ(file.find("\xc3\x84", std::string_view("k\0", 2)), nullptr);
}

}  // namespace
