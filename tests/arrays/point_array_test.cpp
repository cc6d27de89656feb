// point_array_test.cpp - the operations on point arrays (DGArray<tCoord>): the ten fields
// after each operation, reuse and replacement of storage, kept and cleared points, negative
// indices and copies. Relies on shapes/vector_shape.h and array_support.h.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "shapes/vector_shape.h"
#include "tests/arrays/array_support.h"

namespace {

using Points = DGArray<tCoord>;

// Writes point i = (i + 1, -(i + 1)) at every storage position, beyond dim0 too.
void mark_all(Points& p) {
    for (std::int32_t i = 0; i < p.capacity; ++i) p.data[i] = {Real(i + 1), Real(-(i + 1))};
}

bool is_zero(const tCoord& c) {
    return c.x == Real(0) && c.y == Real(0);
}
bool is_mark(const tCoord& c, std::int32_t i) {
    return c.x == Real(i + 1) && c.y == Real(-(i + 1));
}

// A one-dimensional array of n points numbered by mark_all.
Points numbered(std::int32_t n) {
    Points p;
    DIM(p, n, 0, 0, 0);
    mark_all(p);
    return p;
}

struct DimCase {
    std::int32_t a, b, c, d;
    Fields expected;
};

// DIM on a never-sized array: every field, and every point of the block zero.
TEST(PointArray, DimSetsFieldsFromSizesAsPassed) {
    const DimCase cases[] = {
        {-5, 0, 0, 0, {true, 0, 0, 0, 0, 0, 0, 0, 0, 64}},
        {0, 0, 0, 0, {true, 0, 0, 0, 0, 0, 0, 0, 0, 64}},
        {1, 0, 0, 0, {true, 1, 0, 0, 1, 0, 0, 0, 1, 64}},
        {63, 0, 0, 0, {true, 63, 0, 0, 63, 0, 0, 0, 1, 64}},
        {64, 0, 0, 0, {true, 64, 0, 0, 64, 0, 0, 0, 1, 128}},
        {100, 0, 0, 0, {true, 100, 0, 0, 100, 0, 0, 0, 1, 128}},
        {128, 0, 0, 0, {true, 128, 0, 0, 128, 0, 0, 0, 1, 192}},
        {3, 2, 0, 0, {true, 3, 6, 0, 3, 2, 0, 0, 2, 64}},
        {3, -2, 0, 0, {true, 3, -6, 0, 3, -2, 0, 0, 2, 64}},
        {0, 4, 0, 0, {true, 0, 0, 0, 0, 4, 0, 0, 2, 64}},
        {-3, 0, 0, -1, {true, 0, 0, 0, 0, 0, 0, -1, 4, 64}},
        {3, 0, 2, 0, {true, 3, 0, 0, 3, 0, 2, 0, 3, 64}},
        {2, 3, 4, 5, {true, 2, 6, 24, 2, 3, 4, 5, 4, 128}},
        {4, 4, 4, 0, {true, 4, 16, 64, 4, 4, 4, 0, 3, 128}},
        // Negative later sizes count 1 in the element count; the strides wrap to 32 bits.
        {3, INT32_MIN, INT32_MIN, 0, {true, 3, INT32_MIN, 0, 3, INT32_MIN, INT32_MIN, 0, 3, 64}},
    };
    for (const DimCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "DIM " << k.a << ' ' << k.b << ' ' << k.c << ' ' << k.d);
        Points p;
        DIM(p, k.a, k.b, k.c, k.d);
        EXPECT_EQ(fields_of(p), k.expected);
        for (std::int32_t i = 0; i < p.capacity; ++i) ASSERT_TRUE(is_zero(p.data[i])) << i;
        EXPECT_EQ(BOUNDS(p, 0), k.expected.dim0);
        EXPECT_EQ(BOUNDS(p, 1), k.b);
        EXPECT_EQ(BOUNDS(p, 2), k.c);
        EXPECT_EQ(BOUNDS(p, 3), k.d);
    }
}

TEST(PointArray, BoundsIsZeroOutsideTheFourDimensions) {
    Points p;
    DIM(p, 3, 2, 5, 7);
    for (std::int32_t n : {-1, 4, 5, INT32_MIN, INT32_MAX}) EXPECT_EQ(BOUNDS(p, n), 0) << n;
    Points never;
    for (std::int32_t n : {-1, 0, 1, 2, 3, 4}) EXPECT_EQ(BOUNDS(never, n), 0) << n;
}

struct ReuseCase {
    std::int32_t before;    // points of the array before, every storage position marked
    std::int32_t a, b;      // DIM's first two sizes
    bool reused;            // the block stays
    std::int32_t capacity;  // capacity afterwards
    std::int32_t cleared;   // leading positions zero afterwards; the rest keep their marks
};

// DIM reuses the block when the new capacity fits and the first size is at least 1, clearing
// only the positions below the capacity that the sizes give; otherwise it gives a new block,
// all of it zero.
TEST(PointArray, DimReusesOrReplacesStorage) {
    const ReuseCase cases[] = {
        {100, 50, 0, true, 128, 64},    {100, 127, 0, true, 128, 128},
        {100, 128, 0, false, 192, 192}, {100, 200, 0, false, 256, 256},
        {100, 0, 0, false, 64, 64},     {100, -5, 0, false, 64, 64},
        {100, 0, 4, false, 64, 64},     {100, 3, 2, true, 128, 64},
        {10, 63, 0, true, 64, 64},      {10, 64, 0, false, 128, 128},
        {10, 1, 0, true, 64, 64},       {200, 10, 0, true, 256, 64},
        {200, 70, -2, true, 256, 128},
    };
    for (const ReuseCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.before << " points, DIM " << k.a << ' ' << k.b);
        Points p = numbered(k.before);
        const tCoord* old = p.data;
        DIM(p, k.a, k.b, 0, 0);
        EXPECT_EQ(p.capacity, k.capacity);
        if (k.reused) {
            EXPECT_EQ(p.data, old);
        }
        for (std::int32_t i = 0; i < p.capacity; ++i) {
            if (i < k.cleared) {
                ASSERT_TRUE(is_zero(p.data[i])) << i;
            } else {
                ASSERT_TRUE(is_mark(p.data[i], i)) << i;
            }
        }
    }
}

struct RedimCase {
    std::int32_t before;  // points before, numbered
    std::int32_t a, b;    // REDIM's first two sizes
    std::int32_t kept;    // leading points kept; the rest of the block is zero
    Fields expected;
};

// REDIM to a positive size always moves to a new block, keeping min(dim0, a) points.
TEST(PointArray, RedimKeepsLeadingPointsOnAFreshBlock) {
    const RedimCase cases[] = {
        {10, 4, 0, 4, {true, 4, 0, 0, 4, 0, 0, 0, 1, 64}},
        {4, 10, 0, 4, {true, 10, 0, 0, 10, 0, 0, 0, 1, 64}},
        {10, 10, 0, 10, {true, 10, 0, 0, 10, 0, 0, 0, 1, 64}},
        {100, 70, 0, 70, {true, 70, 0, 0, 70, 0, 0, 0, 1, 128}},
        {10, 200, 0, 10, {true, 200, 0, 0, 200, 0, 0, 0, 1, 256}},
        {10, 5, 2, 5, {true, 5, 10, 0, 5, 2, 0, 0, 2, 64}},
        {0, 5, 0, 0, {true, 5, 0, 0, 5, 0, 0, 0, 1, 64}},
    };
    for (const RedimCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.before << " points, REDIM " << k.a << ' ' << k.b);
        Points p = numbered(k.before);
        const tCoord* old = p.data;
        REDIM(p, k.a, k.b, 0, 0);
        EXPECT_EQ(fields_of(p), k.expected);
        EXPECT_NE(p.data, old);
        for (std::int32_t i = 0; i < p.capacity; ++i) {
            ASSERT_TRUE(i < k.kept ? is_mark(p.data[i], i) : is_zero(p.data[i])) << i;
        }
    }
}

// In an array of more than one dimension REDIM keeps the first min(dim0, a) storage positions.
TEST(PointArray, RedimOfSeveralDimensionsKeepsLeadingStoragePositions) {
    Points p;
    DIM(p, 3, 2, 0, 0);
    mark_all(p);
    REDIM(p, 4, 0, 0, 0);
    EXPECT_EQ(fields_of(p), (Fields{true, 4, 0, 0, 4, 0, 0, 0, 1, 64}));
    for (std::int32_t i = 0; i < 3; ++i) EXPECT_TRUE(is_mark(p(i), i)) << i;
    EXPECT_TRUE(is_zero(p(3)));
}

// REDIM with a first size below 1 zeroes the sizes only; a following append starts afresh.
TEST(PointArray, RedimBelowOneKeepsStorageThenAppendStartsAfresh) {
    for (std::int32_t a : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(a);
        Points p = numbered(10);
        DIM(p, 10, 3, 2, 1);
        mark_all(p);
        const tCoord* block = p.data;
        REDIM(p, a, 5, 5, 5);
        EXPECT_EQ(fields_of(p), (Fields{true, 0, 0, 0, 0, 0, 0, 0, 0, 64}));
        EXPECT_EQ(p.data, block);
        EXPECT_TRUE(is_mark(p.data[5], 5));  // still held, out of reach
        DIMPUSH(p, tCoord{Real(7), Real(8)});
        EXPECT_EQ(fields_of(p), (Fields{true, 1, 0, 0, 1, 0, 0, 0, 1, 64}));
        EXPECT_EQ(p(0).x, Real(7));
        EXPECT_EQ(p(0).y, Real(8));
        for (std::int32_t i = 1; i < p.capacity; ++i) ASSERT_TRUE(is_zero(p.data[i])) << i;
    }
}

// The first append to an array without elements gives one point on a block of 64, whatever
// made the array empty.
TEST(PointArray, AppendToAnEmptyArray) {
    struct Empty {
        const char* how;
        void (*make)(Points&);
    };
    const Empty cases[] = {
        {"never sized", [](Points&) {}},
        {"DIM 0", [](Points& p) { DIM(p, 0, 0, 0, 0); }},
        {"DIM 100 then DIM 0",
         [](Points& p) {
             DIM(p, 100, 0, 0, 0);
             mark_all(p);
             DIM(p, 0, 0, 0, 0);
         }},
        {"DIM 0 0 2 0", [](Points& p) { DIM(p, 0, 0, 2, 0); }},
    };
    for (const Empty& k : cases) {
        SCOPED_TRACE(k.how);
        Points p;
        k.make(p);
        DIMPUSH(p, tCoord{Real(-2), Real(3.5)});
        EXPECT_EQ(fields_of(p), (Fields{true, 1, 0, 0, 1, 0, 0, 0, 1, 64}));
        EXPECT_EQ(p(0).x, Real(-2));
        EXPECT_EQ(p(0).y, Real(3.5));
    }
}

// Appends one by one: each on a new block, the capacity the smallest multiple of 64 above the
// count (the 64th append moves to 128), every earlier point kept.
TEST(PointArray, AppendsGrowInStepsOf64) {
    Points p;
    for (std::int32_t n = 1; n <= 130; ++n) {
        const tCoord* old = p.data;
        DIMPUSH(p, tCoord{Real(n), Real(-n)});
        ASSERT_NE(p.data, old) << n;
        ASSERT_EQ(p.dim0, n);
        ASSERT_EQ(p.capacity, n < 64 ? 64 : n < 128 ? 128 : 192) << n;
    }
    for (std::int32_t i = 0; i < 130; ++i) ASSERT_TRUE(is_mark(p(i), i)) << i;
}

// Only the second size blocks an append; a third or fourth size is dropped by it.
TEST(PointArray, AppendAfterThirdSizeMakesOneDimension) {
    Points p;
    DIM(p, 3, 0, 2, 0);
    mark_all(p);
    DIMPUSH(p, tCoord{Real(9), Real(9)});
    EXPECT_EQ(fields_of(p), (Fields{true, 4, 0, 0, 4, 0, 0, 0, 1, 64}));
    for (std::int32_t i = 0; i < 3; ++i) EXPECT_TRUE(is_mark(p(i), i)) << i;
    EXPECT_EQ(p(3).x, Real(9));
}

// A negative index is wrapped once by dim0: -1 is the last point, -dim0 the first.
TEST(PointArray, NegativeIndicesWrapOnce) {
    Points p = numbered(5);
    for (std::int32_t i = -5; i < 5; ++i) {
        const std::int32_t position = i < 0 ? i + 5 : i;
        EXPECT_EQ(&p(i), p.data + position) << i;
    }
    const Points& view = p;
    EXPECT_EQ(&view(-1), p.data + 4);
    // The bound is dim0 in a two-dimensional array too.
    DIM(p, 3, 2, 0, 0);
    EXPECT_EQ(&p(-3), p.data);
    EXPECT_EQ(&p(2), p.data + 2);
}

struct CopyCase {
    const char* what;
    std::int32_t a, b;  // sizes of the source; a < 0: never sized
    std::int32_t targetBefore;
    Fields expected;
};

// Copy assignment: the target takes the source's sizes, strides and points on storage of its
// own (reused or replaced as DIM decides); the two share nothing afterwards.
TEST(PointArray, CopyAssignmentMakesAnIndependentEqualArray) {
    const CopyCase cases[] = {
        {"never-sized source", -1, 0, 0, {true, 0, 0, 0, 0, 0, 0, 0, 0, 64}},
        {"emptied source", 0, 0, 0, {true, 0, 0, 0, 0, 0, 0, 0, 0, 64}},
        {"emptied source onto 100", 0, 0, 100, {true, 0, 0, 0, 0, 0, 0, 0, 0, 64}},
        {"10 points", 10, 0, 0, {true, 10, 0, 0, 10, 0, 0, 0, 1, 64}},
        {"10 points onto 100", 10, 0, 100, {true, 10, 0, 0, 10, 0, 0, 0, 1, 128}},
        {"3 x 2 points", 3, 2, 0, {true, 3, 6, 0, 3, 2, 0, 0, 2, 64}},
        {"70 points onto 10", 70, 0, 10, {true, 70, 0, 0, 70, 0, 0, 0, 1, 128}},
    };
    for (const CopyCase& k : cases) {
        SCOPED_TRACE(k.what);
        Points source;
        if (k.a >= 0) {
            DIM(source, k.a, k.b, 0, 0);
            mark_all(source);
        }
        const Fields sourceBefore = fields_of(source);
        const std::int32_t count = k.a > 0 ? k.a * (k.b > 1 ? k.b : 1) : 0;
        Points target = numbered(k.targetBefore);
        target = source;
        EXPECT_EQ(fields_of(target), k.expected);
        EXPECT_EQ(fields_of(source), sourceBefore);
        EXPECT_NE(target.data, source.data);
        for (std::int32_t i = 0; i < count; ++i) ASSERT_TRUE(is_mark(target.data[i], i)) << i;
        for (std::int32_t i = count; i < 64; ++i) ASSERT_TRUE(is_zero(target.data[i])) << i;
        if (count > 0) {
            target(0).x = Real(100);
            source(-1).y = Real(200);
            EXPECT_TRUE(is_mark(source(0), 0));
            EXPECT_TRUE(is_mark(target.data[count - 1], count - 1));
        }
    }
}

TEST(PointArray, CopyConstructionAndSelfAssignment) {
    Points p = numbered(10);
    Points copy(p);
    EXPECT_EQ(fields_of(copy), fields_of(p));
    EXPECT_NE(copy.data, p.data);
    for (std::int32_t i = 0; i < 10; ++i) EXPECT_TRUE(is_mark(copy(i), i)) << i;

    const tCoord* block = p.data;
    Points& same = p;
    p = same;
    EXPECT_EQ(fields_of(p), (Fields{true, 10, 0, 0, 10, 0, 0, 0, 1, 64}));
    EXPECT_EQ(p.data, block);
    for (std::int32_t i = 0; i < 10; ++i) EXPECT_TRUE(is_mark(p(i), i)) << i;
}

}  // namespace
