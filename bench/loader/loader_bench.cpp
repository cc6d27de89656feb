// loader_bench.cpp - time to load a shape file (TVector_Load) beside the time the runtime takes
// to read the same file as INI alone (INIOPEN), for the shipped shape and for a large generated
// one: 200 outlines of 120 points, about as many as a line of at most 1023 bytes can hold. The
// ratio shows what the loader adds to the file read: the lookups, the splitting and the appends
// that copy what each array already holds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "shapes/vector_shape.h"

namespace {

const int kLargeOutlines = 200;
const int kLargePoints = 120;

// Writes the large shape: outline i holds kLargePoints points with coordinates from -99 to 99,
// every line short enough to be read whole.
std::string write_large_shape() {
    char dir[] = "/tmp/qm-loader-bench-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    const std::string path = std::string(dir) + "/large.vec";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fprintf(f, "[OBJECT]\nAUTHOR = bench\nNAME = large\nHANDLE = 0,0\nINUSE = ");
    for (int i = 1; i <= kLargeOutlines; ++i) std::fprintf(f, i > 1 ? ",%d" : "%d", i);
    std::fprintf(f, "\n");
    for (int i = 1; i <= kLargeOutlines; ++i) {
        std::fprintf(f, "DATA%d = ", i);
        for (int k = 0; k < kLargePoints; ++k) {
            std::fprintf(f, k ? ",%d,%d" : "%d,%d", (k * 37 + i) % 900 - 450,
                         (k * 53 + i * 7) % 900 - 450);
        }
        std::fprintf(f, "\n");
    }
    std::fclose(f);
    return path;
}

const std::string& shipped_shape() {
    static const std::string path = std::string(QM_SOURCE_DIR) + "/Media/Quillmark.VEC";
    return path;
}

const std::string& large_shape() {
    static const std::string path = write_large_shape();
    return path;
}

void load(benchmark::State& state, const std::string& path) {
    const DGStr file(path.c_str());
    TVector shape;
    if (shape.TVector_Load(file) != 1 || BOUNDS(shape.groups, 0) < 1 ||
        BOUNDS(shape.groups(BOUNDS(shape.groups, 0) - 1).coords, 0) < 3) {
        state.SkipWithError("the shape did not load whole");
        return;
    }
    for (auto _ : state) {
        if (shape.TVector_Load(file) != 1) {
            state.SkipWithError("the shape did not load");
            break;
        }
    }
}

void ini_open(benchmark::State& state, const std::string& path) {
    const DGStr file(path.c_str());
    for (auto _ : state) {
        INIOPEN(file);
        benchmark::DoNotOptimize(INIGET_Str("OBJECT", "INUSE", DGStr()));
        INIOPEN(DGStr());
    }
}

void BM_Load_Shipped(benchmark::State& s) {
    load(s, shipped_shape());
}
void BM_IniOpen_Shipped(benchmark::State& s) {
    ini_open(s, shipped_shape());
}
void BM_Load_Large(benchmark::State& s) {
    load(s, large_shape());
}
void BM_IniOpen_Large(benchmark::State& s) {
    ini_open(s, large_shape());
}

BENCHMARK(BM_Load_Shipped);
BENCHMARK(BM_IniOpen_Shipped);
BENCHMARK(BM_Load_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniOpen_Large)->Unit(benchmark::kMillisecond);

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
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* which : {"Shipped", "Large"}) {
        const auto load = reporter.nanoseconds.find(std::string("BM_Load_") + which);
        const auto ini = reporter.nanoseconds.find(std::string("BM_IniOpen_") + which);
        if (load == reporter.nanoseconds.end() || ini == reporter.nanoseconds.end()) continue;
        std::printf(
            "%s shape: TVector_Load %.3f ms, INIOPEN alone %.3f ms, ratio load/INIOPEN %.1f\n",
            which, load->second / 1e6, ini->second / 1e6, load->second / ini->second);
    }
    benchmark::Shutdown();
    return 0;
}
