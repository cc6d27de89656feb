// span_loops_test.cpp - every set of additive span loops this processor runs (portable, SSE2,
// AVX2, AVX-512 columns) draws exactly the pixels of the portable one, for every span length
// and position.
//
// Relies on: sw::additive_span_sets() (runtime/sw_spans.h), column-major tables 64 texels wide.
#include <gtest/gtest.h>

#include <random>

#include "runtime/renderers/software/sw_spans.h"

namespace {

constexpr int kRow = 48;  // each span on its own row of this many pixels

TEST(SpanLoops, EveryInstructionSetMatchesThePortableLoops) {
    const std::vector<sw::AdditiveSpans> sets = sw::additive_span_sets();
    ASSERT_GE(sets.size(), 1u);
    std::mt19937 random(5);
    std::vector<std::uint32_t> table(64 * 100);
    for (std::uint32_t& t : table) t = random() & 0xFFFFFF;
    for (int round = 0; round < 1500; ++round) {
        // Images 64 wide and 64, 40 or 100 high (columns that fit registers, or not).
        const int height = round % 3 == 0 ? 64 : round % 3 == 1 ? 40 : 100;
        std::uniform_int_distribution<std::int32_t> posU(0, (64 << 16) - 1);
        std::uniform_int_distribution<std::int32_t> posV(0, (height << 16) - 1);
        // A batch of spans of every length 1 .. 40 (every tail), steps that keep each texel
        // position inside the 64 x 64 image.
        const int count = 1 + round % 5;
        std::vector<std::uint32_t> frame(std::size_t(count) * kRow);
        for (std::uint32_t& p : frame) p = random() & 0xFFFFFF;
        sw::SpanSource source;
        source.colour = random() & 0xFFFFFF;
        source.stride = height;
        const int longest = 1 + (round * 7) % 40;
        const std::int32_t u0 = posU(random), v0 = posV(random);
        source.du = longest > 1 ? (posU(random) - u0) / (longest - 1) : 0;
        source.dv = longest > 1 ? (posV(random) - v0) / (longest - 1) : 0;
        std::vector<sw::Span> spans;
        std::vector<std::size_t> offsets;  // where each span starts in the frame
        for (int k = 0; k < count; ++k) {
            const int n = 1 + int(random() % std::uint32_t(longest));
            offsets.push_back(std::size_t(k * kRow) + random() % 8);
            spans.push_back({nullptr, n, u0, v0});
        }

        std::vector<std::vector<std::uint32_t>> out;
        for (const sw::AdditiveSpans& s : sets) {
            std::vector<std::uint32_t> result;
            for (int which = 0; which < 3; ++which) {
                std::vector<std::uint32_t> f = frame;
                std::vector<sw::Span> placed = spans;
                for (std::size_t k = 0; k < placed.size(); ++k)
                    placed[k].dst = f.data() + offsets[k];
                sw::SpanSource src = source;
                src.table = which == 2 ? table.data() + height * 17 : table.data();
                const sw::SpanLoop loop = which == 0   ? s.loops.fill
                                          : which == 1 ? s.loops.texture
                                                       : s.loops.column;
                loop(placed.data(), int(placed.size()), src);
                result.insert(result.end(), f.begin(), f.end());
            }
            out.push_back(result);
        }
        for (std::size_t k = 1; k < sets.size(); ++k) {
            ASSERT_EQ(out[k], out[0]) << sets[k].name << ", round " << round;
        }
    }
    // The portable additive fill saturates each channel on its own.
    std::uint32_t p = 0x10F080;
    sw::Span one{&p, 1, 0, 0};
    sw::SpanSource src;
    src.colour = 0x20207F;
    sets[0].loops.fill(&one, 1, src);
    EXPECT_EQ(p, 0x30FFFFu);
}

}  // namespace
