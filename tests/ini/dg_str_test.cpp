// dg_str_test.cpp - the runtime string on both sides of the length up to which it keeps a text
// inside its record: contents with NUL bytes, deep copies, copy and move assignment between
// short and long texts (moves swap), joining, comparison and number reading.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/runtime.h"

namespace {

constexpr std::size_t kLocal = DGStr::kLocalBytes;

// A text of n bytes with a NUL and a high byte inside, different for each seed.
std::string text_of(std::size_t n, char seed) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = i % 5 == 2   ? '\0'
                       : i % 7 == 3 ? '\xe9'
                                    : static_cast<char>(seed + static_cast<char>(i % 20));
        s.push_back(c);
    }
    return s;
}

DGStr make(const std::string& s) {
    return DGStr(s.data(), s.size());
}

// The string holds exactly the bytes of s, followed by a NUL.
testing::AssertionResult holds(const DGStr& d, const std::string& s) {
    if (d.length() != s.size() || std::string(d.c_str(), d.length()) != s)
        return testing::AssertionFailure() << "holds " << d.length() << " other bytes";
    if (d.c_str()[d.length()] != '\0') return testing::AssertionFailure() << "no NUL after";
    return testing::AssertionSuccess();
}

const std::vector<std::size_t> kLengths{0, 1, kLocal - 1, kLocal, kLocal + 1, 100};

TEST(DGStr, CopiesAreDeepAndEqualOnBothSidesOfTheRecordsRoom) {
    for (const std::size_t n : kLengths) {
        SCOPED_TRACE(n);
        const std::string s = text_of(n, 'a');
        DGStr original = make(s);
        ASSERT_TRUE(holds(original, s));
        const DGStr copy(original);
        EXPECT_TRUE(holds(copy, s));
        EXPECT_NE(copy.c_str(), original.c_str());
        EXPECT_EQ(copy, original);
        original = DGStr("changed");
        EXPECT_TRUE(holds(copy, s));
    }
}

// Every pair of lengths, each way: copy assignment copies, move assignment and swap exchange,
// self-assignment keeps.
TEST(DGStr, AssignmentsBetweenShortAndLongTexts) {
    for (const std::size_t n : kLengths) {
        for (const std::size_t m : kLengths) {
            SCOPED_TRACE(std::to_string(n) + " <- " + std::to_string(m));
            const std::string s = text_of(n, 'a');
            const std::string t = text_of(m, 'A');

            DGStr target = make(s);
            const DGStr source = make(t);
            target = source;
            EXPECT_TRUE(holds(target, t));
            EXPECT_TRUE(holds(source, t));

            DGStr moved = make(s);
            DGStr from = make(t);
            moved = std::move(from);
            EXPECT_TRUE(holds(moved, t));
            EXPECT_TRUE(holds(from, s));  // NOLINT(bugprone-use-after-move): moves swap

            DGStr a = make(s);
            DGStr b = make(t);
            a.swap(b);
            EXPECT_TRUE(holds(a, t));
            EXPECT_TRUE(holds(b, s));
        }
        DGStr self = make(text_of(n, 'a'));
        const DGStr& same = self;
        self = same;
        EXPECT_TRUE(holds(self, text_of(n, 'a')));
        DGStr built(std::move(self));
        EXPECT_TRUE(holds(built, text_of(n, 'a')));
        EXPECT_TRUE(holds(self, ""));  // NOLINT(bugprone-use-after-move): left empty
    }
}

// assign takes bytes from elsewhere or from the string itself, in either direction across the
// record's room.
TEST(DGStr, AssignCopiesBytesThatMayLieInTheStringItself) {
    for (const std::size_t n : kLengths) {
        for (const std::size_t m : kLengths) {
            SCOPED_TRACE(std::to_string(n) + " <- " + std::to_string(m));
            DGStr target = make(text_of(n, 'a'));
            const std::string t = text_of(m, 'A');
            target.assign(t.data(), t.size());
            EXPECT_TRUE(holds(target, t));
        }
        const std::string s = text_of(n, 'a');
        for (const std::size_t from : {std::size_t(0), std::size_t(1), n / 2}) {
            if (from > n) continue;
            SCOPED_TRACE(std::to_string(n) + " from itself at " + std::to_string(from));
            DGStr self = make(s);
            self.assign(self.c_str() + from, n - from);
            EXPECT_TRUE(holds(self, s.substr(from)));
        }
    }
}

TEST(DGStr, JoiningAcrossTheRecordsRoom) {
    for (const std::size_t n : kLengths) {
        for (const std::size_t m : {std::size_t(0), kLocal - n % kLocal, std::size_t(20)}) {
            SCOPED_TRACE(std::to_string(n) + " + " + std::to_string(m));
            const std::string s = text_of(n, 'a');
            const std::string t = text_of(m, 'A');
            const DGStr a = make(s);
            const DGStr b = make(t);
            EXPECT_TRUE(holds(a + b, s + t));
            EXPECT_TRUE(holds(a, s));
            EXPECT_TRUE(holds(b, t));
        }
    }
    EXPECT_TRUE(holds(DGStr("DATA") + "12345678901", "DATA12345678901"));
    EXPECT_TRUE(holds(DGStr("DATA") + "123456789012", "DATA123456789012"));
}

// Equal means the same length and bytes, NULs and what follows them included.
TEST(DGStr, ComparesEveryByte) {
    struct Case {
        DGStr a;
        DGStr b;
        bool equal;
    };
    const Case cases[] = {
        {DGStr(), DGStr(""), true},
        {DGStr("a\0b", 3), DGStr("a\0b", 3), true},
        {DGStr("a\0b", 3), DGStr("a\0c", 3), false},
        {DGStr("a\0", 2), DGStr("a"), false},
        {make(text_of(40, 'a')), make(text_of(40, 'a')), true},
        {make(text_of(40, 'a')), make(text_of(40, 'a') + "x"), false},
        {make(text_of(kLocal, 'a')), make(text_of(kLocal + 1, 'a')), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.c_str() << " / " << c.b.c_str();
        EXPECT_EQ(c.a != c.b, !c.equal) << c.a.c_str() << " / " << c.b.c_str();
    }
}

// A NUL inside the text ends the number as any other byte would.
TEST(DGStr, NaturalReadsShortAndLongTexts) {
    struct Case {
        DGStr text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"-19", -19},
        {"+7", 7},
        {" \t\n\v\f\r-7.9", -7},
        {"x", 0},
        {"", 0},
        {"-", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"   ", 0},
        {"000000000000000000042", 42},
        {"            -2147483649 and more", INT32_MIN},
        {"               2147483647", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {DGStr("12\00034", 5), 12},
        {DGStr("\0007", 2), 0},
        {DGStr("-\0007", 3), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text.natural(), c.value) << c.text.c_str();
}

}  // namespace
