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

struct ErrorCase {
    const char* what;
    void (*run)();
    const char* message;
};

void run_error_cases(const ErrorCase* begin, const ErrorCase* end) {
    for (const ErrorCase* k = begin; k != end; ++k) {
        SCOPED_TRACE(k->what);
        EXPECT_EXIT(k->run(), testing::ExitedWithCode(1), k->message);
    }
}

// Sizes whose element count or capacity exceeds the 32-bit fields are refused: error 7.
TEST(ArrayErrorsDeathTest, SizesBeyondThe32BitRangeAreError7) {
    const ErrorCase cases[] = {
        {"DIM 65536 x 65536",
         [] {
             DGArray<tCoord> p;
             DIM(p, 65536, 65536, 0, 0);
         },
         kError7},
        {"DIM INT32_MAX",
         [] {
             DGArray<tCoord> p;
             DIM(p, INT32_MAX, 0, 0, 0);
         },
         kError7},
        {"DIM 2^31 - 64 (capacity 2^31)",
         [] {
             DGArray<tCoord> p;
             DIM(p, INT32_MAX - 63, 0, 0, 0);
         },
         kError7},
        {"DIM 2 3 4 2^28",
         [] {
             DGArray<tCoord> p;
             DIM(p, 2, 3, 4, 1 << 28);
         },
         kError7},
        {"REDIM 65536 0 65536",
         [] {
             DGArray<tCoord> p;
             DIM(p, 4, 0, 0, 0);
             REDIM(p, 65536, 0, 65536, 0);
         },
         kError7},
        {"group DIM 65536 x 65536",
         [] {
             DGArray<tGroup> g;
             DIM(g, 65536, 65536, 0, 0);
         },
         kError7},
        {"group REDIM INT32_MAX",
         [] {
             DGArray<tGroup> g;
             DIMPUSH(g, tGroup());
             REDIM(g, INT32_MAX, 0, 0, 0);
         },
         kError7},
        {"text DIM 65536 x -1 x 65536",
         [] {
             DGArray<DGStr> t;
             DIM(t, 65536, -1, 65536, 0);
         },
         kError7},
    };
    run_error_cases(std::begin(cases), std::end(cases));
}

// Appending to an array whose second size is not 0.
TEST(ArrayErrorsDeathTest, AppendWithASecondSizeIsError8) {
    const ErrorCase cases[] = {
        {"points 3 x 2",
         [] {
             DGArray<tCoord> p;
             DIM(p, 3, 2, 0, 0);
             DIMPUSH(p, tCoord{});
         },
         kError8},
        {"points 0 x 4",
         [] {
             DGArray<tCoord> p;
             DIM(p, 0, 4, 0, 0);
             DIMPUSH(p, tCoord{});
         },
         kError8},
        {"points 3 x -2",
         [] {
             DGArray<tCoord> p;
             DIM(p, 3, -2, 0, 0);
             DIMPUSH(p, tCoord{});
         },
         kError8},
        {"groups 2 x 1",
         [] {
             DGArray<tGroup> g;
             DIM(g, 2, 1, 0, 0);
             DIMPUSH(g, tGroup());
         },
         kError8},
        {"texts 1 x -1",
         [] {
             DGArray<DGStr> t;
             DIM(t, 1, -1, 0, 0);
             DIMPUSH(t, DGStr("a"));
         },
         kError8},
    };
    run_error_cases(std::begin(cases), std::end(cases));
}

// A single index outside 0..dim0-1 after one wrap, or any index without storage.
TEST(ArrayErrorsDeathTest, IndexOutsideTheFirstDimensionIsError9) {
    static DGArray<tCoord> five;  // the cases below read it in the dying process
    DIM(five, 5, 0, 0, 0);
    const ErrorCase cases[] = {
        {"index dim0", [] { five(5); }, kError9},
        {"index -dim0 - 1", [] { five(-6); }, kError9},
        {"index INT32_MIN", [] { five(INT32_MIN); }, kError9},
        {"index INT32_MAX", [] { five(INT32_MAX); }, kError9},
        {"const access",
         [] {
             const DGArray<tCoord>& c = five;
             c(7);
         },
         kError9},
        {"never sized, 0",
         [] {
             DGArray<tCoord> p;
             p(0);
         },
         kError9},
        {"never sized, -1",
         [] {
             DGArray<tCoord> p;
             p(-1);
         },
         kError9},
        {"DIM 0, index 0",
         [] {
             DGArray<tCoord> p;
             DIM(p, 0, 0, 0, 0);
             p(0);
         },
         kError9},
        {"DIM 0, index -1",
         [] {
             DGArray<tCoord> p;
             DIM(p, 0, 0, 0, 0);
             p(-1);
         },
         kError9},
        {"DIM 0 x 4, index 0",
         [] {
             DGArray<tCoord> p;
             DIM(p, 0, 4, 0, 0);
             p(0);
         },
         kError9},
        {"DIM 3 x 2, index 3",
         [] {
             DGArray<tCoord> p;
             DIM(p, 3, 2, 0, 0);
             p(3);
         },
         kError9},
        {"REDIM 0, index 0",
         [] {
             DGArray<tCoord> p;
             DIM(p, 10, 0, 0, 0);
             REDIM(p, 0, 0, 0, 0);
             p(0);
         },
         kError9},
        {"groups REDIM 0, index 0",
         [] {
             DGArray<tGroup> g;
             DIMPUSH(g, tGroup());
             REDIM(g, 0, 0, 0, 0);
             g(0);
         },
         kError9},
        {"released storage",
         [] {
             DGArray<tCoord> p;
             DIM(p, 3, 0, 0, 0);
             p.release_storage();
             p(0);
         },
         kError9},
    };
    run_error_cases(std::begin(cases), std::end(cases));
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
    void (*run)(DGArray<Owner>&);
    const char* message;
};

TEST(ArrayErrorsDeathTest, TemporariesAreReleasedOnTheRoadToAnError) {
    const RoadCase cases[] = {
        {"REDIM: third kept copy fails", 0, 2, [](DGArray<Owner>& a) { REDIM(a, 5, 0, 0, 0); },
         "^runtime error 7: array without storage\nalive 3; dim0 3 dim1 0 capacity 64: 0 1 2\n$"},
        {"DIMPUSH: a kept copy fails", 0, 1, [](DGArray<Owner>& a) { DIMPUSH(a, Owner(9)); },
         "^runtime error 7: array without storage\nalive 3; dim0 3 dim1 0 capacity 64: 0 1 2\n$"},
        {"DIMPUSH: the argument's copy fails", 0, 3,
         [](DGArray<Owner>& a) { DIMPUSH(a, Owner(9)); },
         "^runtime error 7: array without storage\nalive 3; dim0 4 dim1 0 capacity 64: 0 1 2 "
         "-1\n$"},
        {"DIMPUSH onto two dimensions", 1, -1, [](DGArray<Owner>& a) { DIMPUSH(a, Owner(9)); },
         "^runtime error 8: append to an array with more than one dimension\n"
         "alive 3; dim0 3 dim1 1 capacity 64: 0 1 2\n$"},
        {"DIM beyond 32 bits", 0, -1, [](DGArray<Owner>& a) { DIM(a, 65536, 65536, 0, 0); },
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
                k.run(a);
            },
            testing::ExitedWithCode(1), k.message);
    }
}

}  // namespace
