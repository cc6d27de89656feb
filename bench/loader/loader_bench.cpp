// loader_bench.cpp - time to load a shape file (TVector_Load) with the runtime's SPLITSTR beside
// the same load with a peer SPLITSTR that fills the list the way the runtime once did: emptied,
// then one DIMPUSH per piece, each append copying every string already in the list. Both run in
// this one process, on the shipped shape and on generated shapes of growing size, beside the
// time INIOPEN alone takes to read the file. A table prints the times, the speed-up, and the
// time per kilobyte of file, which stays level where load time grows in step with the file.
// The peer works on today's strings and arrays: its column shows what SPLITSTR's way of filling
// the list costs, not what the whole runtime once took (short texts, for one, no longer need a
// heap block, which makes the peer's copies cheaper than they were).
//
// The loader builds its outlines by appending: every point append moves the outline to a fresh
// block with copies of the points held, every outline append copies every outline held, points
// and all. Two more timings show what that costs within a load: the same points appended as the
// loader appends them, from memory (no file, no texts), beside the same arrays sized once and
// filled; their difference is the cost of copying on every append.
//
// The loader calls SPLITSTR directly, so the peer is put in its place at link time: GNU ld's
// --wrap (set in CMakeLists.txt) sends the loader's calls to __wrap_ below, which passes them on
// to the runtime's SPLITSTR (__real_) or to the peer.
// Pin it to one core: taskset -c 3 build/bin/loader_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shapes/vector_shape.h"

// The runtime's SPLITSTR and its stand-in at the loader's call sites (names as the linker sees
// SPLITSTR(const DGStr&, DGArray<DGStr>&, const DGStr&)).
extern "C" std::int32_t __real__Z8SPLITSTRRK5DGStrR7DGArrayIS_ES1_(const DGStr& text,
                                                                   DGArray<DGStr>& list,
                                                                   const DGStr& delimiters);

namespace {

bool g_peerSplit = false;  // the loader's SPLITSTR calls go to the peer

// The peer: the list emptied, then each non-empty piece appended on its own, each append moving
// the list to a fresh block with copies of the pieces it held.
std::int32_t peer_splitstr(const DGStr& text, DGArray<DGStr>& list, const DGStr& delimiters) {
    DIM(list, 0, 0, 0, 0);
    const char* bytes = text.c_str();
    const std::size_t n = text.length();
    std::int32_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        const bool cut =
            i == n || std::memchr(delimiters.c_str(), bytes[i], delimiters.length()) != nullptr;
        if (!cut) continue;
        if (i > start) {
            DIMPUSH(list, DGStr(bytes + start, i - start));
            ++count;
        }
        start = i + 1;
    }
    return count;
}

}  // namespace

extern "C" std::int32_t __wrap__Z8SPLITSTRRK5DGStrR7DGArrayIS_ES1_(const DGStr& text,
                                                                   DGArray<DGStr>& list,
                                                                   const DGStr& delimiters) {
    if (g_peerSplit) return peer_splitstr(text, list, delimiters);
    return __real__Z8SPLITSTRRK5DGStrR7DGArrayIS_ES1_(text, list, delimiters);
}

namespace {

struct Shape {
    std::string label;
    std::string path;
    long bytes = 0;
};

// Writes a shape of the given size: outline i holds `points` points with coordinates from -450
// to 449. At 120 points a DATA line stays under the 1023 bytes the reader takes whole, and the
// INUSE list of up to 200 ids too.
Shape write_shape(const std::string& dir, int outlines, int points) {
    Shape s;
    s.label = std::to_string(outlines) + " x " + std::to_string(points);
    s.path = dir + "/" + std::to_string(outlines) + "x" + std::to_string(points) + ".vec";
    std::FILE* f = std::fopen(s.path.c_str(), "wb");
    if (!f) std::abort();
    std::fprintf(f, "[OBJECT]\nAUTHOR = bench\nNAME = generated\nHANDLE = 0,0\nINUSE = ");
    for (int i = 1; i <= outlines; ++i) std::fprintf(f, i > 1 ? ",%d" : "%d", i);
    std::fprintf(f, "\n");
    for (int i = 1; i <= outlines; ++i) {
        std::fprintf(f, "DATA%d = ", i);
        for (int k = 0; k < points; ++k) {
            std::fprintf(f, k ? ",%d,%d" : "%d,%d", (k * 37 + i) % 900 - 450,
                         (k * 53 + i * 7) % 900 - 450);
        }
        std::fprintf(f, "\n");
    }
    s.bytes = std::ftell(f);
    std::fclose(f);
    return s;
}

Shape shipped_shape() {
    Shape s;
    s.label = "shipped";
    s.path = std::string(QM_SOURCE_DIR) + "/Media/Quillmark.VEC";
    if (std::FILE* f = std::fopen(s.path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        s.bytes = std::ftell(f);
        std::fclose(f);
    }
    return s;
}

void ini_open(benchmark::State& state, const std::string& path) {
    const DGStr file(path.c_str());
    for (auto _ : state) {
        INIOPEN(file);
        benchmark::DoNotOptimize(INIGET_Str("OBJECT", "INUSE", DGStr()));
        INIOPEN(DGStr());
    }
}

// The points of every outline of a shape file, as the loader reads them.
std::vector<std::vector<tCoord>> outlines_of(const std::string& path) {
    TVector shape;
    std::vector<std::vector<tCoord>> outlines;
    if (shape.TVector_Load(DGStr(path.c_str())) != 1) return outlines;
    for (std::int32_t i = 0; i < BOUNDS(shape.groups, 0); ++i) {
        DGArray<tCoord>& points = shape.groups(i).coords;
        outlines.emplace_back(points.data, points.data + BOUNDS(points, 0));
    }
    return outlines;
}

// Builds a shape's outlines as the loader does, one append at a time, or (once) with each
// array sized for all its elements and filled: the arrays end alike either way.
void build_outlines(benchmark::State& state, const std::string& path, bool once) {
    const std::vector<std::vector<tCoord>> outlines = outlines_of(path);
    if (outlines.empty()) {
        state.SkipWithError("the shape did not load");
        return;
    }
    for (auto _ : state) {
        DGArray<tGroup> groups;
        DGArray<tCoord> points;
        const auto count = static_cast<std::int32_t>(outlines.size());
        DIM(groups, once ? count : 0, 0, 0, 0);
        for (std::int32_t i = 0; i < count; ++i) {
            const std::vector<tCoord>& source = outlines[static_cast<std::size_t>(i)];
            const auto n = static_cast<std::int32_t>(source.size());
            DIM(points, once ? n : 0, 0, 0, 0);
            for (std::int32_t k = 0; k < n; ++k) {
                if (once) {
                    points(k) = source[static_cast<std::size_t>(k)];
                } else {
                    DIMPUSH(points, source[static_cast<std::size_t>(k)]);
                }
            }
            tGroup outline;
            outline.coords = points;
            if (once) {
                groups(i) = outline;
            } else {
                DIMPUSH(groups, outline);
            }
        }
        benchmark::DoNotOptimize(groups.data);
    }
}

void load(benchmark::State& state, const std::string& path, bool peer) {
    g_peerSplit = peer;
    const DGStr file(path.c_str());
    TVector shape;
    if (shape.TVector_Load(file) != 1 || BOUNDS(shape.groups, 0) < 1) {
        state.SkipWithError("the shape did not load");
        return;
    }
    for (auto _ : state) {
        if (shape.TVector_Load(file) != 1) {
            state.SkipWithError("the shape did not load");
            break;
        }
    }
    g_peerSplit = false;
}

// Prints as the console does and keeps each benchmark's time per iteration, in nanoseconds.
class KeepingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (!r.error_occurred && r.iterations > 0) {
                nanoseconds[r.benchmark_name()] =
                    r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
            }
        }
    }
    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    char dir[] = "/tmp/qm-loader-bench-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    std::vector<Shape> shapes{shipped_shape()};
    for (const auto& [outlines, points] : std::vector<std::pair<int, int>>{
             {25, 120}, {50, 120}, {100, 120}, {200, 120}, {200, 60}, {200, 30}}) {
        shapes.push_back(write_shape(dir, outlines, points));
    }
    for (const Shape& s : shapes) {
        for (const bool peer : {true, false}) {
            benchmark::RegisterBenchmark(
                (std::string(peer ? "before/" : "now/") + s.label).c_str(),
                [path = s.path, peer](benchmark::State& st) { load(st, path, peer); })
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("read/" + s.label).c_str(), [path = s.path](
                                                                      benchmark::State& st) {
            ini_open(st, path);
        })->Unit(benchmark::kMillisecond);
        for (const bool once : {false, true}) {
            benchmark::RegisterBenchmark(
                (std::string(once ? "once/" : "appends/") + s.label).c_str(),
                [path = s.path, once](benchmark::State& st) { build_outlines(st, path, once); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf(
        "\nTVector_Load, SPLITSTR before (peer) and now, in the same run; the loader's\n"
        "appends alone from memory, and the same arrays sized once: their difference is\n"
        "the cost of copying on every append, shown as a share of the load (now)\n");
    std::printf("%-10s %8s %10s %8s %9s %12s %10s %10s %10s %8s %10s\n", "shape", "file KB",
                "before ms", "now ms", "speed-up", "before us/KB", "now us/KB", "INIOPEN ms",
                "appends ms", "once ms", "copy share");
    const auto ms = [&](const std::string& name) {
        const auto found = reporter.nanoseconds.find(name);
        return found == reporter.nanoseconds.end() ? -1.0 : found->second / 1e6;
    };
    for (const Shape& s : shapes) {
        const double before = ms("before/" + s.label);
        const double now = ms("now/" + s.label);
        const double read = ms("read/" + s.label);
        const double appends = ms("appends/" + s.label);
        const double once = ms("once/" + s.label);
        if (before < 0 || now < 0 || read < 0 || appends < 0 || once < 0) continue;
        const double kb = static_cast<double>(s.bytes) / 1024.0;
        std::printf("%-10s %8.1f %10.3f %8.3f %8.1fx %12.1f %10.1f %10.3f %10.3f %8.3f %9.0f%%\n",
                    s.label.c_str(), kb, before, now, before / now, before * 1e3 / kb,
                    now * 1e3 / kb, read, appends, once, (appends - once) / now * 100.0);
    }
    for (const Shape& s : shapes) {
        if (s.label != "shipped") std::remove(s.path.c_str());
    }
    rmdir(dir);
    benchmark::Shutdown();
    return 0;
}
