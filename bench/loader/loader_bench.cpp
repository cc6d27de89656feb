// loader_bench.cpp - time to load a shape file (TVector_Load) with the runtime's SPLITSTR beside
// the same load with a peer SPLITSTR that fills the list the way the runtime once did: emptied,
// then one DIMPUSH per piece, each append copying every string already in the list. Both run in
// this one process, on the shipped shape and on generated shapes of growing size, beside the
// time INIOPEN alone takes to read the file. A table prints the times, the speed-up, and the
// time per kilobyte of file, which stays level where load time grows in step with the file.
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
    }
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nTVector_Load, SPLITSTR before (peer) and now, in the same run\n");
    std::printf("%-10s %8s %11s %10s %9s %13s %11s %11s\n", "shape", "file KB", "before ms",
                "now ms", "speed-up", "before us/KB", "now us/KB", "INIOPEN ms");
    for (const Shape& s : shapes) {
        const auto before = reporter.nanoseconds.find("before/" + s.label);
        const auto now = reporter.nanoseconds.find("now/" + s.label);
        const auto read = reporter.nanoseconds.find("read/" + s.label);
        if (before == reporter.nanoseconds.end() || now == reporter.nanoseconds.end() ||
            read == reporter.nanoseconds.end())
            continue;
        const double kb = static_cast<double>(s.bytes) / 1024.0;
        std::printf("%-10s %8.1f %11.3f %10.3f %8.1fx %13.1f %11.1f %11.3f\n", s.label.c_str(), kb,
                    before->second / 1e6, now->second / 1e6, before->second / now->second,
                    before->second / 1e3 / kb, now->second / 1e3 / kb, read->second / 1e6);
    }
    for (const Shape& s : shapes) {
        if (s.label != "shipped") std::remove(s.path.c_str());
    }
    rmdir(dir);
    benchmark::Shutdown();
    return 0;
}
