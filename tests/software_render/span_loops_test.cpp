// span_loops_test.cpp - every set of additive span loops this processor runs (portable, SSE2,
// AVX2) draws exactly the pixels of the portable one, for every span length and position.
//
// Relies on: sw::additive_span_sets() (runtime/sw_spans.h), a column-major table of 64 x 64.
#include <gtest/gtest.h>

#include <random>

#include "runtime/sw_spans.h"

namespace {

TEST(SpanLoops, EveryInstructionSetMatchesThePortableLoops) {
    const std::vector<sw::AdditiveSpans> sets = sw::additive_span_sets();
    ASSERT_GE(sets.size(), 1u);
    std::mt19937 random(5);
    std::vector<std::uint32_t> table(64 * 64);
    for (std::uint32_t& t : table) t = random() & 0xFFFFFF;
    for (int round = 0; round < 3000; ++round) {
        const int n = round % 41;  // 0 .. 40 pixels, every tail length
        // Steps that keep every texel position of the span inside the 64 x 64 image.
        std::uniform_int_distribution<std::int32_t> pos(0, (64 << 16) - 1);
        const std::int32_t uEnd = pos(random), vEnd = pos(random);
        const std::int32_t u = pos(random), v = pos(random);
        const std::int32_t du = n > 1 ? (uEnd - u) / (n - 1) : 0;
        const std::int32_t dv = n > 1 ? (vEnd - v) / (n - 1) : 0;
        const std::uint32_t src = random() & 0xFFFFFF;
        std::vector<std::uint32_t> frame(48);
        for (std::uint32_t& p : frame) p = random() & 0xFFFFFF;
        const int at = int(random() % 8);

        std::vector<std::vector<std::uint32_t>> out;
        for (const sw::AdditiveSpans& s : sets) {
            std::vector<std::uint32_t> f = frame, g = frame, h = frame;
            s.fill(f.data() + at, n, src, 255);
            s.texture(g.data() + at, n, table.data(), 64, u, du, v, dv, 255);
            s.column(h.data() + at, n, table.data() + 64 * 17, v, dv, 255);
            f.insert(f.end(), g.begin(), g.end());
            f.insert(f.end(), h.begin(), h.end());
            out.push_back(f);
        }
        for (std::size_t k = 1; k < sets.size(); ++k) {
            ASSERT_EQ(out[k], out[0]) << sets[k].name << ", span of " << n << " at " << at;
        }
    }
    // The portable additive fill saturates each channel on its own.
    std::uint32_t p = 0x10F080;
    sets[0].fill(&p, 1, 0x20207F, 255);
    EXPECT_EQ(p, 0x30FFFFu);
}

}  // namespace
