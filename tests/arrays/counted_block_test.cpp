// counted_block_test.cpp - the counted block of elements that own storage, seen through an
// element of the test's own that logs its releases (Owner), and arrays of texts (DGStr): every
// element of a block released from the last to the first whatever dim0 says, elements emptied
// on reuse, no owner left alive. Relies on array_support.h.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/runtime.h"
#include "tests/arrays/array_support.h"

namespace {

using Owners = DGArray<Owner>;

// The values hi, hi - 1, ..., lo.
std::vector<int> down(int hi, int lo) {
    std::vector<int> v;
    for (int i = hi; i >= lo; --i) v.push_back(i);
    return v;
}
std::vector<int> up(int lo, int hi) {
    std::vector<int> v;
    for (int i = lo; i <= hi; ++i) v.push_back(i);
    return v;
}

struct ReleaseCase {
    const char* what;
    void (*run)(Owners&);
    std::vector<int> released;  // values released by the operation, in order
};

// An array of 3 elements whose 64 block positions all hold owners 0 to 63: each operation below
// releases what its rules say, and nothing is left alive once the array is gone.
TEST(CountedBlock, ReleasesFollowTheCountWordFromLastToFirst) {
    const ReleaseCase cases[] = {
        {"destruction",
         [](Owners& a) {
             a.~Owners();
             new (&a) Owners();
         },
         down(63, 0)},
        {"release_storage", [](Owners& a) { a.release_storage(); }, down(63, 0)},
        {"DIM 0", [](Owners& a) { DIM(a, 0, 0, 0, 0); }, down(63, 0)},
        {"DIM -1 2", [](Owners& a) { DIM(a, -1, 2, 0, 0); }, down(63, 0)},
        {"DIM 64 (too small)", [](Owners& a) { DIM(a, 64, 0, 0, 0); }, down(63, 0)},
        {"DIM 10 (reuse: all 64 emptied, in order)", [](Owners& a) { DIM(a, 10, 0, 0, 0); },
         up(0, 63)},
        {"REDIM 2", [](Owners& a) { REDIM(a, 2, 0, 0, 0); }, down(63, 0)},
        {"REDIM 0 (nothing released)", [](Owners& a) { REDIM(a, 0, 0, 0, 0); }, {}},
        {"DIMPUSH", [](Owners& a) { DIMPUSH(a, Owner()); }, down(63, 0)},
        {"assignment of 70",
         [](Owners& a) {
             Owners b;
             DIM(b, 70, 0, 0, 0);
             a = b;
         },
         down(63, 0)},
    };
    for (const ReleaseCase& k : cases) {
        SCOPED_TRACE(k.what);
        {
            Owners a;
            DIM(a, 3, 0, 0, 0);
            ASSERT_EQ(block_count_word(a), 64);
            for (int i = 0; i < 64; ++i) a.data[i] = Owner(i);
            Owner::released().clear();
            k.run(a);
            EXPECT_EQ(Owner::released(), k.released);
        }
        EXPECT_EQ(Owner::alive(), 0);
    }
}

// Kept elements are copied deeply; a counted block beyond 64 elements carries its own count.
TEST(CountedBlock, KeptElementsAreDeepCopies) {
    Owners a;
    for (int i = 0; i < 64; ++i) DIMPUSH(a, Owner(i));
    EXPECT_EQ(block_count_word(a), 128);
    DIMPUSH(a, a(-1));
    EXPECT_EQ(a(64).get(), 63);
    EXPECT_NE(a(64).value, a(63).value);
    Owners b(a);
    for (int i = 0; i < 65; ++i) {
        ASSERT_EQ(b(i).get(), a(i).get()) << i;
        ASSERT_NE(b(i).value, a(i).value) << i;
    }
    EXPECT_EQ(Owner::alive(), 130);
    a.release_storage();
    b.release_storage();
    EXPECT_EQ(Owner::alive(), 0);
}

// Arrays of texts follow the same rules: empty texts in a new block, texts emptied on reuse,
// those beyond the cleared ones kept, copies deep, the self-append sound.
TEST(CountedBlock, TextArrays) {
    DGArray<DGStr> list;
    DIMPUSH(list, DGStr("alpha"));
    DIMPUSH(list, DGStr("beta"));
    DIMPUSH(list, list(0));
    ASSERT_EQ(list.dim0, 3);
    EXPECT_EQ(list(2), DGStr("alpha"));
    EXPECT_NE(list(2).c_str(), list(0).c_str());
    for (std::int32_t i = 3; i < 64; ++i) ASSERT_TRUE(list.data[i].empty()) << i;

    DGArray<DGStr> copy;
    copy = list;
    EXPECT_EQ(copy(1), DGStr("beta"));
    EXPECT_NE(copy(1).c_str(), list(1).c_str());
    copy(1) = DGStr("gamma");
    EXPECT_EQ(list(1), DGStr("beta"));

    DIM(list, 100, 0, 0, 0);
    for (std::int32_t i = 0; i < 128; ++i) list.data[i] = DGStr("x");
    DIM(list, 5, 0, 0, 0);
    for (std::int32_t i = 0; i < 64; ++i) ASSERT_TRUE(list.data[i].empty()) << i;
    for (std::int32_t i = 64; i < 128; ++i) ASSERT_EQ(list.data[i], DGStr("x")) << i;
    REDIM(list, 0, 0, 0, 0);
    DIMPUSH(list, DGStr("last"));
    EXPECT_EQ(list.dim0, 1);
    EXPECT_EQ(list(-1), DGStr("last"));
}

}  // namespace
