// array_errors_test.cpp - runtime errors 7, 8 and 9 of the array operations, as the process
// sees them: one line "runtime error N: <meaning>" on standard error and exit status 1. On the
// road to an error every temporary is released and no array points at released storage: an
// exit handler registered in the dying process reports the owners still alive and the array.
// Relies on shapes/vector_shape.h and array_support.h.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "shapes/vector_shape.h"
#include "tests/arrays/array_support.h"

namespace {

constexpr const char* kError7 = "^runtime error 7: array without storage\n$";
constexpr const char* kError8 =
    "^runtime error 8: append to an array with more than one dimension\n$";
constexpr const char* kError9 = "^runtime error 9: array index out of range\n$";

// The death of one case: exit status 1 and nothing on standard error but the error line.
#define EXPECT_RUNTIME_ERROR(statement, message) \
    EXPECT_EXIT(statement, testing::ExitedWithCode(1), message)

struct Sizes {
    std::int32_t a, b, c, d;
};

template <typename T>
void dim(const Sizes& s) {
    DGArray<T> x;
    DIM(x, s.a, s.b, s.c, s.d);
}

template <typename T>
void redim(const Sizes& s) {
    DGArray<T> x;
    DIMPUSH(x, T());
    REDIM(x, s.a, s.b, s.c, s.d);
}

// Sizes whose element count or capacity exceeds the 32-bit fields are refused: error 7.
TEST(ArrayErrorsDeathTest, SizesBeyondThe32BitRangeAreError7) {
    const Sizes cases[] = {
        {65536, 65536, 0, 0},       // element count 2^32
        {INT32_MAX, 0, 0, 0},       // capacity 2^31
        {INT32_MAX - 63, 0, 0, 0},  // capacity 2^31
        {2, 3, 4, 1 << 28},         // element count 3 * 2^31
        {65536, -1, 65536, 0},      // a negative size counts 1
    };
    for (const Sizes& s : cases) {
        SCOPED_TRACE(testing::Message() << s.a << ' ' << s.b << ' ' << s.c << ' ' << s.d);
        EXPECT_RUNTIME_ERROR(dim<tCoord>(s), kError7);
        EXPECT_RUNTIME_ERROR(dim<tGroup>(s), kError7);
        EXPECT_RUNTIME_ERROR(dim<DGStr>(s), kError7);
        EXPECT_RUNTIME_ERROR(redim<tCoord>(s), kError7);
        EXPECT_RUNTIME_ERROR(redim<tGroup>(s), kError7);
    }
}

template <typename T>
void push_after(const Sizes& s) {
    DGArray<T> x;
    DIM(x, s.a, s.b, s.c, s.d);
    DIMPUSH(x, T());
}

// Appending to an array whose second size is not 0, whatever the others.
TEST(ArrayErrorsDeathTest, AppendWithASecondSizeIsError8) {
    const Sizes cases[] = {{3, 2, 0, 0}, {0, 4, 0, 0}, {3, -2, 0, 0}, {2, 1, 5, 0}, {-1, -1, 0, 3}};
    for (const Sizes& s : cases) {
        SCOPED_TRACE(testing::Message() << s.a << ' ' << s.b << ' ' << s.c << ' ' << s.d);
        EXPECT_RUNTIME_ERROR(push_after<tCoord>(s), kError8);
        EXPECT_RUNTIME_ERROR(push_after<tGroup>(s), kError8);
        EXPECT_RUNTIME_ERROR(push_after<DGStr>(s), kError8);
    }
}

enum class Made { Never, Dim, DimThenRedim0, DimThenRelease };

struct IndexCase {
    Made made;
    std::int32_t a, b;  // DIM's first two sizes
    std::int32_t index;
};

// Reads one element: through the writable access, or through the read-only one.
template <typename T, bool kReadOnly>
void read(const IndexCase& k) {
    DGArray<T> x;
    if (k.made != Made::Never) DIM(x, k.a, k.b, 0, 0);
    if (k.made == Made::DimThenRedim0) REDIM(x, 0, 0, 0, 0);
    if (k.made == Made::DimThenRelease) x.release_storage();
    if (kReadOnly) {
        const DGArray<T>& view = x;
        view(k.index);
    } else {
        x(k.index);
    }
}

// A single index outside 0..dim0-1 after one wrap, or any index without storage.
TEST(ArrayErrorsDeathTest, IndexOutsideTheFirstDimensionIsError9) {
    const IndexCase cases[] = {
        {Made::Dim, 5, 0, 5},
        {Made::Dim, 5, 0, -6},
        {Made::Dim, 5, 0, INT32_MIN},
        {Made::Dim, 5, 0, INT32_MAX},
        {Made::Never, 0, 0, 0},
        {Made::Never, 0, 0, -1},
        {Made::Dim, 0, 0, 0},
        {Made::Dim, 0, 0, -1},
        {Made::Dim, 0, 4, 0},
        {Made::Dim, 3, 2, 3},
        {Made::Dim, 3, 2, -4},
        {Made::DimThenRedim0, 10, 0, 0},
        {Made::DimThenRelease, 3, 0, 0},
    };
    for (const IndexCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&k - cases));
        EXPECT_RUNTIME_ERROR((read<tCoord, false>(k)), kError9);
        EXPECT_RUNTIME_ERROR((read<tGroup, true>(k)), kError9);
    }
}

// --- the road to the error ---

const DGArray<Owner>* g_watched = nullptr;

// Exit handler: the owners alive, then the watched array's storage, sizes and values.
void report_at_exit() {
    std::fprintf(stderr, "alive %d;", Owner::alive());
    const DGArray<Owner>& a = *g_watched;
    if (!a.data) {
        std::fprintf(stderr, " no storage, dim0 %d\n", a.dim0);
        return;
    }
    std::fprintf(stderr, " dim0 %d dim1 %d capacity %d:", a.dim0, a.dim1, a.capacity);
    for (std::int32_t i = 0; i < a.dim0; ++i) std::fprintf(stderr, " %d", a.data[i].get());
    std::fprintf(stderr, "\n");
}

struct RoadCase {
    const char* what;
    std::int32_t secondSize;  // of the array of owners 0, 1, 2
    int copiesBeforeFailure;  // copies that succeed before one fails
    enum { Redim5, Push9, DimBeyond32Bits } op;
    const char* message;
};

// A copy that fails as a failed allocation would, inside REDIM or DIMPUSH, or an append that
// error 8 refuses: the fresh block and the argument are released before the program ends, and
// the array still holds a block of its own (read by the exit handler).
TEST(ArrayErrorsDeathTest, TemporariesAreReleasedOnTheRoadToAnError) {
    const RoadCase cases[] = {
        {"REDIM: third kept copy fails", 0, 2, RoadCase::Redim5,
         "^runtime error 7: array without storage\nalive 3; dim0 3 dim1 0 capacity 64: 0 1 2\n$"},
        {"DIMPUSH: a kept copy fails", 0, 1, RoadCase::Push9,
         "^runtime error 7: array without storage\nalive 3; dim0 3 dim1 0 capacity 64: 0 1 2\n$"},
        {"DIMPUSH: the argument's copy fails", 0, 3, RoadCase::Push9,
         "^runtime error 7: array without storage\nalive 3; dim0 4 dim1 0 capacity 64: 0 1 2 "
         "-1\n$"},
        {"DIMPUSH onto two dimensions", 1, -1, RoadCase::Push9,
         "^runtime error 8: append to an array with more than one dimension\n"
         "alive 3; dim0 3 dim1 1 capacity 64: 0 1 2\n$"},
        {"DIM beyond 32 bits", 0, -1, RoadCase::DimBeyond32Bits,
         "^runtime error 7: array without storage\nalive 0; no storage, dim0 0\n$"},
    };
    for (const RoadCase& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EXIT(
            {
                DGArray<Owner> a;
                DIM(a, 3, k.secondSize, 0, 0);
                for (int i = 0; i < 3; ++i) a.data[i] = Owner(i);
                g_watched = &a;
                std::atexit(report_at_exit);
                Owner::copiesBeforeFailure() = k.copiesBeforeFailure;
                switch (k.op) {
                    case RoadCase::Redim5:
                        REDIM(a, 5, 0, 0, 0);
                        break;
                    case RoadCase::Push9:
                        DIMPUSH(a, Owner(9));
                        break;
                    case RoadCase::DimBeyond32Bits:
                        DIM(a, 65536, 65536, 0, 0);
                        break;
                }
            },
            testing::ExitedWithCode(1), k.message);
    }
}

}  // namespace
