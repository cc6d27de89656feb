// loader_alloc_failure_test.cpp - TVector_Load when storage runs out part-way.
//
// This program replaces the global operator new so that the k-th allocation after arming
// throws std::bad_alloc. The load is repeated with k = 1, 2, 3 ... until it no longer reaches
// the k-th allocation. A failure either leaves the loader as std::bad_alloc, or, inside an
// array operation, ends the run with runtime error 7 (the end routine throws here instead of
// exiting). Either way no INI file may stay open and every allocation made during the attempt
// must have been given back (the sanitizer build's leak check covers the arrays' own blocks).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "runtime/commands/runtime_state.h"
#include "shapes/vector_shape.h"

namespace {

long g_failAt = 0;  // 0: never fail
long g_calls = 0;   // allocations since arming
long g_live = 0;    // allocations not yet given back

void* allocate(std::size_t n) {
    if (g_failAt > 0 && ++g_calls == g_failAt) throw std::bad_alloc();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    ++g_live;
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    --g_live;
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}

namespace {

struct RunEnded {
    int status;
};

[[noreturn]] void throw_run_ended(int status) {
    throw RunEnded{status};
}

class LoadWithFailingAllocation : public testing::TestWithParam<const char*> {};

TEST_P(LoadWithFailingAllocation, ReleasesEverythingAndClosesTheIniFile) {
    const std::string file =
        std::string(std::getenv("QM_SOURCE_DIR")) + "/tests/data/loader/" + GetParam();
    long failures = 0;
    rt_set_exit_hook(throw_run_ended);
    for (long k = 1;; ++k) {
        const long liveBefore = g_live;
        bool threw = false;
        long reached = 0;
        {
            TVector shape;
            const DGStr name(file.c_str());
            testing::internal::CaptureStderr();  // the runtime error's line, when there is one
            g_calls = 0;
            g_failAt = k;
            try {
                shape.TVector_Load(name);
            } catch (const std::bad_alloc&) {
                threw = true;
            } catch (const RunEnded& ended) {
                threw = true;
                EXPECT_EQ(ended.status, 1);
                EXPECT_EQ(__g_error, 7);
                rt_reset_for_next_run();
            }
            reached = g_calls;
            g_failAt = 0;
            testing::internal::GetCapturedStderr();
            // The shape stays whole: its outlines can be counted and walked.
            for (std::int32_t i = 0; i < BOUNDS(shape.groups, 0); ++i)
                (void)BOUNDS(shape.groups(i).coords, 0);
        }
        EXPECT_EQ(g_live, liveBefore) << "allocation " << k << " failing left blocks behind";
        EXPECT_EQ(INIGET_Str("OBJECT", "INUSE", "closed"), DGStr("closed")) << "allocation " << k;
        if (!threw) {
            ASSERT_LT(reached, k) << "a load that reached its failing allocation went on";
            break;
        }
        ++failures;
    }
    rt_set_exit_hook(nullptr);
    // The load allocates more than a handful of times: the loop really tried many ways out.
    EXPECT_GT(failures, 10);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadWithFailingAllocation,
                         testing::Values("example_lf.vec", "data_missing.vec",
                                         "inuse_only_commas.vec"));

}  // namespace
