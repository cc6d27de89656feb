// sw_paths.cpp - which instruction-set path the software rasteriser draws with.
//
// Every path draws the same frames, so the choice is about speed alone, and the widest path is
// not always the fastest: where gathers are slow (AMD processors before Zen 4) the SSE2 loops,
// which fetch texels one by one, keep up with or beat the AVX2 ones. So the choice is measured,
// not assumed: once per process, every vector path the processor runs draws a small scene of
// strokes a few times, interleaved, and the one with the fastest best round is taken, a wider
// one only when it is clearly faster (about a fifth of a millisecond in all). The portable loops
// are timed only where no vector path runs: they do what the SSE2 loops do with plain integers, one
// or two pixels at a time. QM_SW_PATH names a path to take instead. Relies on sw_polygon.cpp for
// drawing and report.h for a setting it cannot follow.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/core/report.h"
#include "runtime/renderers/software/sw_raster.h"

namespace sw {

namespace {

constexpr const char* kNames[kPathCount] = {"portable", "sse2", "avx2", "avx512"};

// The stroke scene timed: 8 strokes (start cap, body, end cap) of 6 to 27 pixels in every
// direction, added from a 16 x 16 texture onto a 64 x 64 frame, as the program draws.
struct Scene {
    std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(64 * 64, 0u);
    Texture texture;
    std::vector<PolyVertex> quads;

    Scene() {
        texture.width = texture.height = 16;
        texture.id = 1;
        texture.pixels.resize(16 * 16);
        for (std::size_t k = 0; k < texture.pixels.size(); ++k) {
            texture.pixels[k] = std::uint32_t(k) * 2654435761u & 0xFFFFFFu;
        }
        quads.reserve(8 * 12);
        // The twelve corners of a stroke from S to E: the start or the end point, plus `across`
        // times (Q, -P) and `along` times (P, Q), with (P, Q) the vector of length 8 along it.
        const struct {
            bool end;
            double across, along, tx;
        } corners[12] = {{false, 1, -1, 0.5}, {false, -1, -1, 0.5}, {false, -1, 0, 7.5},
                         {false, 1, 0, 7.5},  {false, 1, 0, 7.5},   {false, -1, 0, 7.5},
                         {true, -1, 0, 7.5},  {true, 1, 0, 7.5},    {true, 1, 0, 7.5},
                         {true, -1, 0, 7.5},  {true, -1, 1, 15.5},  {true, 1, 1, 15.5}};
        for (int s = 0; s < 8; ++s) {
            const double a = s * 0.83, len = 6 + 3 * s;
            const double dx = std::cos(a) * len, dy = std::sin(a) * len;
            const double p = 8 * dx / len, q = 8 * dy / len;
            for (const auto& c : corners) {
                const double x = 32 + (c.end ? dx : -dx) / 2, y = 32 + (c.end ? dy : -dy) / 2;
                quads.push_back(PolyVertex{x + c.across * q + c.along * p,
                                           y - c.across * p + c.along * q, c.tx,
                                           c.across > 0 ? 0.5 : 15.5, 0xFFFFu});
            }
        }
    }

    // Seconds to draw the scene once on the path.
    double time(Path path, SourceTables& tables) {
        const Target target{frame.data(), 64, 64};
        BlendOp op;
        op.mode = BlendMode::Add;
        op.w8 = 179;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t k = 0; k + 4 <= quads.size(); k += 4) {
            draw_fan(target, &quads[k], 4, &texture, op, tables, path);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

Path time_paths() {
    Scene scene;
    SourceTables tables;
    double best[kPathCount];
    std::fill(best, best + kPathCount, 1e30);
    const bool vectors = path_available(Path::Sse2);
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < kPathCount; ++k) {
            if (!path_available(Path(k)) || (vectors && Path(k) == Path::Portable)) continue;
            const double t = scene.time(Path(k), tables);
            if (round > 0) best[k] = std::min(best[k], t);  // round 0 warms up
        }
    }
    // A wider path is taken only when it is clearly faster: timings this short differ by a few
    // per cent from run to run, and where two paths are that close the narrower one is kept.
    int chosen = 0;
    for (int k = 1; k < kPathCount; ++k) {
        if (best[k] < best[chosen] * 0.97) chosen = k;
    }
    return Path(chosen);
}

#if defined(__x86_64__)
bool cpu_has(Path path) {
    switch (path) {
        case Path::Sse2:
            return true;
        case Path::Avx2:
            return __builtin_cpu_supports("avx2");
        case Path::Avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
        default:
            return true;
    }
}
#else
bool cpu_has(Path path) {
    return path == Path::Portable;
}
#endif

// The additive loops of the path, when this build has them.
const RowLoops* built_loops(Path path) {
    switch (path) {
        case Path::Sse2:
            return sse2_loops();
        case Path::Avx2:
            return avx2_loops();
        case Path::Avx512:
            return avx512_loops();
        default:
            return portable_loops(BlendMode::Add);
    }
}

}  // namespace

const char* path_name(Path path) {
    return kNames[int(path)];
}

bool path_available(Path path) {
    return cpu_has(path) && built_loops(path);
}

const RowLoops& row_loops(Path path, BlendMode mode) {
    return mode == BlendMode::Add ? *built_loops(path) : *portable_loops(mode);
}

Path fastest_path() {
    static const Path fastest = time_paths();
    return fastest;
}

Path path_from_setting(const char* setting) {
    if (!setting || !*setting) return fastest_path();
    for (int k = 0; k < kPathCount; ++k) {
        if (std::strcmp(setting, kNames[k]) != 0) continue;
        if (path_available(Path(k))) return Path(k);
        const Path fastest = fastest_path();
        rt_report("QM_SW_PATH=%s: this processor cannot run the %s loops; drawing with %s", setting,
                  setting, path_name(fastest));
        return fastest;
    }
    const Path fastest = fastest_path();
    rt_report("QM_SW_PATH=%s names no path (portable, sse2, avx2 or avx512); drawing with %s",
              setting, path_name(fastest));
    return fastest;
}

Path chosen_path() {
    static const Path chosen = path_from_setting(std::getenv("QM_SW_PATH"));
    return chosen;
}

}  // namespace sw
