// group_array_test.cpp - the operations on group arrays (DGArray<tGroup>): the counted block,
// empty and emptied groups, deep copies (no two groups share points, the self-append included)
// and what stays held after REDIM to no elements. Leaks show under the sanitizer and valgrind
// runs. Relies on shapes/vector_shape.h and array_support.h.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "shapes/vector_shape.h"
#include "tests/arrays/array_support.h"

namespace {

using Groups = DGArray<tGroup>;

// A group of n points (base + i, -(base + i)).
tGroup group_of(std::int32_t n, std::int32_t base) {
    tGroup g;
    for (std::int32_t i = 0; i < n; ++i)
        DIMPUSH(g.coords, tCoord{Real(base + i), Real(-(base + i))});
    return g;
}

// True when g holds exactly the n points that group_of(n, base) makes.
bool holds(const tGroup& g, std::int32_t n, std::int32_t base) {
    if (g.coords.dim0 != n || g.coords.dimCount != (n > 0 ? 1 : 0)) return false;
    for (std::int32_t i = 0; i < n; ++i) {
        if (g.coords(i).x != Real(base + i) || g.coords(i).y != Real(-(base + i))) return false;
    }
    return true;
}

// An emptied group: no points, a fresh block of 64 zero points.
bool is_emptied(const tGroup& g) {
    if (!(fields_of(g.coords) == Fields{true, 0, 0, 0, 0, 0, 0, 0, 0, 64})) return false;
    for (std::int32_t i = 0; i < 64; ++i) {
        if (g.coords.data[i].x != Real(0) || g.coords.data[i].y != Real(0)) return false;
    }
    return true;
}

bool is_empty_record(const tGroup& g) {
    return fields_of(g.coords) == empty_record();
}

// Group i of the array made by numbered_groups: i % 5 points from 100 * i.
std::int32_t points_of(std::int32_t i) {
    return i % 5;
}

// An array of n groups appended one by one, group i holding points_of(i) points.
Groups numbered_groups(std::int32_t n) {
    Groups a;
    for (std::int32_t i = 0; i < n; ++i) DIMPUSH(a, group_of(points_of(i), 100 * i));
    return a;
}

// True when no two groups among the first n hold the same point block.
bool blocks_distinct(const Groups& a, std::int32_t n) {
    std::set<const tCoord*> seen;
    for (std::int32_t i = 0; i < n; ++i) {
        const tCoord* block = a.data[i].coords.data;
        if (block && !seen.insert(block).second) return false;
    }
    return true;
}

// The first append to a group array without elements: one group copied from the argument on
// its own points, 63 empty groups behind it, a block whose count word is 64.
TEST(GroupArray, AppendToAnEmptyArray) {
    struct Empty {
        const char* how;
        void (*make)(Groups&);
    };
    const Empty cases[] = {
        {"never sized", [](Groups&) {}},
        {"DIM 0", [](Groups& a) { DIM(a, 0, 0, 0, 0); }},
        {"groups, then DIM 0",
         [](Groups& a) {
             a = numbered_groups(70);
             DIM(a, 0, 0, 0, 0);
         }},
        {"groups, then REDIM 0",
         [](Groups& a) {
             a = numbered_groups(70);
             REDIM(a, 0, 0, 0, 0);
         }},
    };
    const tGroup source = group_of(3, 7);
    for (const Empty& k : cases) {
        SCOPED_TRACE(k.how);
        Groups a;
        k.make(a);
        DIMPUSH(a, source);
        EXPECT_EQ(fields_of(a), (Fields{true, 1, 0, 0, 1, 0, 0, 0, 1, 64}));
        EXPECT_EQ(block_count_word(a), 64);
        EXPECT_TRUE(holds(a(0), 3, 7));
        EXPECT_NE(a(0).coords.data, source.coords.data);
        EXPECT_EQ(a(0).coords.capacity, 64);
        for (std::int32_t i = 1; i < 64; ++i) ASSERT_TRUE(is_empty_record(a.data[i])) << i;
    }
    EXPECT_TRUE(holds(source, 3, 7));
}

// Appends one by one: the count word follows the capacity (64, then 128 from the 64th group,
// 192 from the 128th), every group held is copied across with its points.
TEST(GroupArray, AppendsMoveEveryGroupToABlockOfTheNewCapacity) {
    Groups a;
    for (std::int32_t n = 1; n <= 129; ++n) {
        DIMPUSH(a, group_of(points_of(n - 1), 100 * (n - 1)));
        ASSERT_EQ(a.dim0, n);
        ASSERT_EQ(a.capacity, n < 64 ? 64 : n < 128 ? 128 : 192) << n;
        ASSERT_EQ(block_count_word(a), a.capacity) << n;
    }
    for (std::int32_t i = 0; i < 129; ++i) ASSERT_TRUE(holds(a(i), points_of(i), 100 * i)) << i;
    EXPECT_TRUE(blocks_distinct(a, a.capacity));
}

// A group without points is still copied onto a 64-point block of its own.
TEST(GroupArray, AppendOfAGroupWithoutPoints) {
    tGroup never;  // coords an empty record
    tGroup emptied;
    DIM(emptied.coords, 0, 0, 0, 0);
    Groups a;
    DIMPUSH(a, never);
    DIMPUSH(a, emptied);
    for (std::int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(fields_of(a(i).coords), (Fields{true, 0, 0, 0, 0, 0, 0, 0, 0, 64})) << i;
        for (std::int32_t n = 0; n < 4; ++n) EXPECT_EQ(BOUNDS(a(i).coords, n), 0);
    }
    EXPECT_NE(a(1).coords.data, emptied.coords.data);
    EXPECT_EQ(fields_of(never.coords), empty_record());
}

// The same group appended twice, and arrays copied whole: three separate point blocks, and a
// change to one point shows nowhere else.
TEST(GroupArray, CopiesNeverSharePoints) {
    tGroup g = group_of(4, 1);
    Groups a;
    DIMPUSH(a, g);
    DIMPUSH(a, g);
    EXPECT_TRUE(blocks_distinct(a, 2));
    EXPECT_NE(a(0).coords.data, g.coords.data);
    EXPECT_NE(a(1).coords.data, g.coords.data);
    a(0).coords(2).x = Real(-50);
    g.coords(1).y = Real(-60);
    EXPECT_TRUE(holds(a(1), 4, 1));
    EXPECT_EQ(a(0).coords(1).y, Real(-2));
    EXPECT_EQ(g.coords(2).x, Real(3));

    Groups b = numbered_groups(12);
    Groups copy(b);
    Groups assigned;
    assigned = b;
    for (const Groups* c : {&copy, &assigned}) {
        EXPECT_EQ(fields_of(*c), fields_of(b));
        for (std::int32_t i = 0; i < 12; ++i) {
            EXPECT_TRUE(holds((*c)(i), points_of(i), 100 * i)) << i;
            EXPECT_NE((*c)(i).coords.data, b(i).coords.data) << i;
        }
    }
    b(1).coords(0).x = Real(-1);
    copy(2).coords(0).x = Real(-1);
    EXPECT_TRUE(holds(assigned(1), 1, 100));
    EXPECT_TRUE(holds(b(2), 2, 200));
}

// Appending a group of the same array: the argument is taken before the append frees the block
// that held it, so the new last group equals it, on points of its own.
TEST(GroupArray, AppendOfAGroupFromTheSameArray) {
    for (std::int32_t index : {4, -1, 0}) {
        SCOPED_TRACE(index);
        Groups a = numbered_groups(63);
        const std::int32_t source = index < 0 ? 63 + index : index;
        DIMPUSH(a, a(index));  // the 64th group: the block of 64 goes, one of 128 comes
        ASSERT_EQ(a.dim0, 64);
        EXPECT_EQ(a.capacity, 128);
        EXPECT_TRUE(holds(a(63), points_of(source), 100 * source));
        for (std::int32_t i = 0; i < 63; ++i) ASSERT_TRUE(holds(a(i), points_of(i), 100 * i)) << i;
        EXPECT_TRUE(blocks_distinct(a, 64));
    }
}

// Self-assignment keeps every group and its points where they are.
TEST(GroupArray, SelfAssignmentKeepsContents) {
    Groups a = numbered_groups(10);
    const tGroup* block = a.data;
    const tCoord* points = a(3).coords.data;
    Groups& same = a;
    a = same;
    EXPECT_EQ(a.data, block);
    EXPECT_EQ(a(3).coords.data, points);
    for (std::int32_t i = 0; i < 10; ++i) EXPECT_TRUE(holds(a(i), points_of(i), 100 * i)) << i;
}

// REDIM to fewer and to more groups: the kept groups copied, the others empty records.
TEST(GroupArray, RedimCopiesKeptGroupsAndLeavesTheRestEmpty) {
    struct Case {
        std::int32_t before, a, capacity;
    };
    for (const Case& k :
         {Case{10, 4, 64}, Case{10, 70, 128}, Case{70, 10, 64}, Case{70, 70, 128}}) {
        SCOPED_TRACE(testing::Message() << k.before << " groups, REDIM " << k.a);
        Groups a = numbered_groups(k.before);
        const tGroup* old = a.data;
        REDIM(a, k.a, 0, 0, 0);
        EXPECT_NE(a.data, old);
        EXPECT_EQ(fields_of(a), (Fields{true, k.a, 0, 0, k.a, 0, 0, 0, 1, k.capacity}));
        EXPECT_EQ(block_count_word(a), k.capacity);
        const std::int32_t kept = k.a < k.before ? k.a : k.before;
        for (std::int32_t i = 0; i < k.capacity; ++i) {
            if (i < kept) {
                ASSERT_TRUE(holds(a(i), points_of(i), 100 * i)) << i;
            } else {
                ASSERT_TRUE(is_empty_record(a.data[i])) << i;
            }
        }
    }
}

// REDIM to no elements keeps the block and every group's points out of reach; what follows
// copies none of them and releases or empties them.
TEST(GroupArray, RedimToNoElementsThenSizeAgain) {
    struct Then {
        const char* what;
        void (*run)(Groups&);
        Fields expected;
        bool sameBlock;
        std::int32_t emptied;  // leading groups emptied in place (a fresh 64-point block each)
    };
    const Then cases[] = {
        {"DIMPUSH",
         [](Groups& a) { DIMPUSH(a, tGroup()); },
         {true, 1, 0, 0, 1, 0, 0, 0, 1, 64},
         false,
         1},
        {"REDIM 3",
         [](Groups& a) { REDIM(a, 3, 0, 0, 0); },
         {true, 3, 0, 0, 3, 0, 0, 0, 1, 64},
         false,
         0},
        {"DIM 10",
         [](Groups& a) { DIM(a, 10, 0, 0, 0); },
         {true, 10, 0, 0, 10, 0, 0, 0, 1, 64},
         true,
         64},
        {"DIM 0",
         [](Groups& a) { DIM(a, 0, 0, 0, 0); },
         {true, 0, 0, 0, 0, 0, 0, 0, 0, 64},
         false,
         0},
    };
    for (const Then& k : cases) {
        SCOPED_TRACE(k.what);
        Groups a = numbered_groups(40);
        const tGroup* block = a.data;
        REDIM(a, 0, 0, 0, 0);
        EXPECT_EQ(fields_of(a), (Fields{true, 0, 0, 0, 0, 0, 0, 0, 0, 64}));
        EXPECT_EQ(a.data, block);
        EXPECT_TRUE(holds(a.data[39], points_of(39), 3900));
        k.run(a);
        EXPECT_EQ(fields_of(a), k.expected);
        if (k.sameBlock) {
            EXPECT_EQ(a.data, block);
        }
        for (std::int32_t i = 0; i < 64; ++i) {
            ASSERT_TRUE(i < k.emptied ? is_emptied(a.data[i]) : is_empty_record(a.data[i])) << i;
        }
    }
}

// DIM whose capacity fits the block keeps it: groups 0 to 63 are emptied, each on a fresh block
// of 64 zero points, while groups 64 to 127 keep their points.
TEST(GroupArray, DimReuseEmptiesOnlyTheFirstGroups) {
    Groups a;
    DIM(a, 100, 0, 0, 0);
    for (std::int32_t i = 0; i < a.capacity; ++i) a.data[i] = group_of(3, 1000 * i);
    const tGroup* block = a.data;
    const tCoord* beyond = a.data[64].coords.data;
    DIM(a, 10, 0, 0, 0);
    EXPECT_EQ(fields_of(a), (Fields{true, 10, 0, 0, 10, 0, 0, 0, 1, 128}));
    EXPECT_EQ(a.data, block);
    EXPECT_EQ(block_count_word(a), 128);
    for (std::int32_t i = 0; i < 64; ++i) ASSERT_TRUE(is_emptied(a.data[i])) << i;
    for (std::int32_t i = 64; i < 128; ++i) ASSERT_TRUE(holds(a.data[i], 3, 1000 * i)) << i;
    EXPECT_EQ(a.data[64].coords.data, beyond);

    // A first size of 0 replaces the block: 64 new empty groups, the 128 old ones released.
    DIM(a, 0, 0, 0, 0);
    EXPECT_EQ(fields_of(a), (Fields{true, 0, 0, 0, 0, 0, 0, 0, 0, 64}));
    EXPECT_EQ(block_count_word(a), 64);
    for (std::int32_t i = 0; i < 64; ++i) ASSERT_TRUE(is_empty_record(a.data[i])) << i;
}

// The shape's own group array: empty after construction, a block of 64 empty groups after
// TVector_Initialise, released with the shape.
TEST(GroupArray, ShapeGroups) {
    TVector shape;
    EXPECT_EQ(fields_of(shape.groups), empty_record());
    DIMPUSH(shape.groups, group_of(5, 0));
    EXPECT_EQ(shape.TVector_Initialise(), 0);
    EXPECT_EQ(fields_of(shape.groups), (Fields{true, 0, 0, 0, 0, 0, 0, 0, 0, 64}));
    EXPECT_EQ(block_count_word(shape.groups), 64);
    for (std::int32_t i = 0; i < 64; ++i) ASSERT_TRUE(is_empty_record(shape.groups.data[i])) << i;
    DIMPUSH(shape.groups, group_of(2, 0));
}

}  // namespace
